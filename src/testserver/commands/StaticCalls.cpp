// The table of static operations CallStatic may call: questions a test driver asks about the game.
#include <charconv>

#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "framework/platform/Profile.h"
#include "framework/store/Wallet.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "runtime/GameObject.h"
#include "runtime/Time.h"
#include "runtime/data/NumberFormat.h"
#include "screens/scene/Scene.h"
#include "testserver/commands/CallStatic.h"
#include "testserver/server/ReplyText.h"

namespace QXH::Requests {
namespace {

// There is no default case, so a compiler that warns about unhandled enumerators can point out a
// newly added state. A value outside the list ends at the empty text below.
const char* StateName(QKV_GAMESTATE s) {
  switch (s) {
    case QKV_GAMESTATE::PENDING: return "PENDING";
    case QKV_GAMESTATE::PLAY: return "PLAY";
    case QKV_GAMESTATE::PAUSE: return "PAUSE";
    case QKV_GAMESTATE::SHUFFLE: return "SHUFFLE";
    case QKV_GAMESTATE::FINAL: return "FINAL";
    case QKV_GAMESTATE::BONUS: return "BONUS";
    case QKV_GAMESTATE::OVER: return "OVER";
  }
  return "";
}

std::string Name(rt::GameObject* go) { return go ? go->name() : std::string(); }

// Parses the text strictly, then compares GlobalIndex() level by level through the themes. The
// pointer returned is borrowed from the level tree, so callers must not delete it. Null stands
// alike for unreadable text, for no level data and for no match.
Data::Level* LevelByGlobalIndex(const std::string& text) {
  int index = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
  // The whole text must be one decimal integer: "12" passes, "12a" stops before the end, " 12" and
  // "+12" fail at the first character, and a number too large for int comes back as an error.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return nullptr;
  Data::Root* root = ::Root::Data();
  if (!root) return nullptr;
  for (const auto& theme : root->themes)
    for (const auto& level : theme->levels)
      if (level->GlobalIndex() == index) return level.get();
  return nullptr;
}

// The level's progress record as compact JSON; "null" for a level that does not exist.
std::string Progress(const std::string& index) {
  Data::Level* level = LevelByGlobalIndex(index);
  if (!level) return "null";
  const Data::LevelRecord& r = level->record();
  // The ordered type keeps the keys as they are added, Grade first; the plain json type would sort
  // them by name and put Cleared in front.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["Grade"] = r.Grade;
  j["Score"] = r.Score;
  j["Cleared"] = r.Cleared;
  j["StraightFailCount"] = r.StraightFailCount;
  return CompactText(j);
}

// The level of the running game wins over the one marked current in the level data. With neither,
// the reply is an empty text.
std::string CurrentLevel() {
  if (GameManager* gm = QKVUtils::GM; gm && gm->CurrentLevel()) return std::to_string(gm->CurrentLevel()->GlobalIndex());
  Data::Root* root = ::Root::Data();
  return root && root->currentLevel ? std::to_string(root->currentLevel->GlobalIndex()) : std::string();
}

using Args = std::vector<std::string>;

}  // namespace

// Each row holds a type name, a method name, an argument count and the function that makes the
// reply text. The functions read a[0] without testing the size, so the count in a row must cover
// what its function reads.
void StaticCalls::RegisterAll() {
  // Captured by copy in the rows that use it, so a stored function holds no reference to this
  // local after RegisterAll returns.
  auto text = [](bool b) { return std::string(rt::data::BoolText(b)); };
  Add({"Scene", "CurrentSceneName", 0, [](const Args&) { return Name(Scene::CurrentScene()); }});
  Add({"Scene", "CurrentPopupName", 0, [](const Args&) { return Name(Scene::CurrentPopup()); }});
  Add({"Scene", "IsPopupOpen", 1, [text](const Args& a) { return text(Scene::IsPopupOpen(a[0])); }});
  Add({"Scene", "IsChangingScene", 0, [text](const Args&) { return text(Scene::IsChangingScene()); }});
  Add({"QKVUtils", "GameState", 0, [](const Args&) {
         return QKVUtils::GM ? std::string(StateName(QKVUtils::GM->State())) : std::string();
       }});
  // Whether the board takes a link now: play under way, the turn loop idle, every cell at rest.
  Add({"QKVUtils", "TakesALink", 0, [text](const Args&) {
         // The null test must stay in front, as the later calls go through gm. Without a game
         // manager the answer is false, and so it is while SelectedBoard() still holds something.
         GameManager* gm = QKVUtils::GM;
         return text(gm && gm->CanMove() && gm->IsIdlePump() && gm->IsStable() && gm->SelectedBoard().empty());
       }});
  // Without a game manager the reply is empty, which a driver can tell from a real score of 0.
  Add({"QKVUtils", "Score", 0, [](const Args&) { return QKVUtils::GM ? std::to_string(QKVUtils::GM->Score()) : std::string(); }});
  Add({"QKVUtils", "StarGrade", 0,
       [](const Args&) { return QKVUtils::GM ? std::to_string(QKVUtils::GM->GetStarGrade()) : std::string(); }});
  Add({"Data.Level", "CurrentLevel", 0, [](const Args&) { return CurrentLevel(); }});
  Add({"Data.Level", "Progress", 1, [](const Args& a) { return Progress(a[0]); }});
  Add({"Pallomir.Wallet", "GetCount", 1, [](const Args& a) {
         // An item the wallet returns no entry for is reported as 0, the same as an entry whose
         // count is 0.
         const Pallomir::InventoryItem* item = Pallomir::Wallet::Get(a[0]);
         return std::to_string(item ? item->count : 0);
       }});
  Add({"Pallomir.Profile", "UserLv", 0, [](const Args&) { return std::to_string(Pallomir::Profile::UserLv()); }});
  Add({"Pallomir.Profile", "IsAdTest", 0, [text](const Args&) { return text(Pallomir::Profile::IsAdTest()); }});
  Add({"Time", "frameCount", 0, [](const Args&) { return std::to_string(rt::Time::frameCount()); }});
}

}  // namespace QXH::Requests
