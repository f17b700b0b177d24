/*
 * Picks the data set a device plays and builds the live tree from it. Load() keeps a stored choice
 * that is still listed, or else derives one from the device index and stores it; Toggle() steps
 * through the list without storing anything. Both end in LoadInternal(), which loads the set and
 * the master and joins them through OnMergeLevels, so that hook has to be registered first. The
 * chosen name stays behind as Root's postfix, where Toggle() finds its place again.
 */
#include <algorithm>

#include "framework/diagnostics/Debugger.h"
#include "framework/util/QVTool.h"
#include "leveldata/DataContainer.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"

std::vector<std::string> DataSetLoader::dataSetNames = {"A"};
std::vector<int> DataSetLoader::dataSetRatios = {10};
std::function<void(::Data::Root*, ::Data::Root*)> DataSetLoader::OnMergeLevels;
std::function<int(int)> DataSetLoader::uniqueIndex;

namespace {
// The shipped table and no hooks.
void ResetLoader() {
  DataSetLoader::dataSetNames = {"A"};
  DataSetLoader::dataSetRatios = {10};
  DataSetLoader::OnMergeLevels = nullptr;
  DataSetLoader::uniqueIndex = nullptr;
}
const bool kReset = rt::RegisterReset(rt::Layer::LevelData, "DataSetLoader", &ResetLoader);
}  // namespace

// The ratios work as rising upper bounds, not as shares: with {3, 10}, indexes 0 to 2 give the
// first name and 3 to 9 the second. With the shipped {10}, every index from 0 to 9 gives "A". The
// scan ends with the shorter of the two lists.
std::string DataSetLoader::ChooseDataSet(int index) {
  for (size_t i = 0; i < dataSetNames.size() && i < dataSetRatios.size(); ++i)
    if (dataSetRatios[i] > index) return dataSetNames[i];
  return MASTER_NAME;
}

void DataSetLoader::Load() {
  Pallomir::Diagnostics::Debugger::Assert(static_cast<bool>(OnMergeLevels), "you must set OnMergeLevels");
  std::string name = rt::Prefs::GetString(DATA_SET_KEY);
  // A stored name that has since left the list is replaced by a new choice.
  bool listed = std::find(dataSetNames.begin(), dataSetNames.end(), name) != dataSetNames.end();
  if (name.empty() || !listed) {
    int u = uniqueIndex ? uniqueIndex(UNIQUE_INDEX_RANGE) : QVCommon::QVTool::GetUniqueIndex(UNIQUE_INDEX_RANGE);
    name = ChooseDataSet(u);
    rt::Prefs::SetString(DATA_SET_KEY, name);
  }
  LoadInternal(name);
}

void DataSetLoader::LoadInternal(const std::string& dataSetName) {
  Root::SetPostfix(dataSetName);
  // LoadBinary() only returns the set's tree; Reload() below then makes the master the live one.
  // Each load needs its own postfix set just before it.
  std::unique_ptr<::Data::Root> setRoot = Root::LoadBinary();
  Root::SetPostfix(MASTER_NAME);
  Root::Reload();
  ::Data::Root* master = Root::Data();
  if (!master) {
    // Without the master there is nothing to play; an empty tree keeps every reader safe.
    rt::Log::Error("DataSetLoader : the master level data could not be loaded; the game starts with no levels");
    Root::SetData(std::make_unique<::Data::Root>());
    master = Root::Data();
  } else if (!setRoot) {
    rt::Log::Error("DataSetLoader : the data set " + dataSetName + " could not be loaded; the master levels are used");
    master->Initialize();
  } else if (OnMergeLevels) {
    OnMergeLevels(setRoot.get(), master);
  } else {
    // The merge is skipped, but the master tree is still linked so its levels know their themes.
    master->Initialize();
  }
  // The live tree is the master's, but the postfix names the set again for Toggle() and the prefix
  // listeners.
  Root::SetPostfix(dataSetName);
}

void DataSetLoader::Toggle(const std::function<void()>& onCompleteReload) {
  auto it = std::find(dataSetNames.begin(), dataSetNames.end(), Root::GetPostfix());
  std::string target = MASTER_NAME;
  // With {"A", "B"}, A leads to B and B wraps round to A.
  if (it != dataSetNames.end()) {
    ++it;
    target = it == dataSetNames.end() ? dataSetNames.front() : *it;
  }
  LoadInternal(target);
  if (onCompleteReload) onCompleteReload();
}

void DataSetLoader::MergeLevels(::Data::Root* setRoot, ::Data::Root* masterRoot) {
  if (!masterRoot) return;
  if (setRoot) {
    for (size_t i = 0; i < setRoot->themes.size(); ++i) {
      if (i >= masterRoot->themes.size()) {
        rt::Log::Error("DataSetLoader.MergeLevels : the master has no theme " + std::to_string(i));
        break;
      }
      auto& from = setRoot->themes[i]->levels;
      auto& into = masterRoot->themes[i]->levels;
      for (size_t j = 0; j < from.size(); ++j) {
        if (j >= into.size()) {
          rt::Log::Error("DataSetLoader.MergeLevels : the master theme " + std::to_string(i) + " has no level " +
                         std::to_string(j));
          break;
        }
        // The set's entry is moved from, so setRoot is spent after the merge; LoadInternal()
        // discards it on return.
        into[j] = std::move(from[j]);
      }
    }
  }
  // Runs after the moves so that the levels brought in are linked too, and also when there is no
  // set tree.
  masterRoot->Initialize();
}
