#pragma once
// Loading of the level tree by data set. Each set is one encoded resource "Data.Root.<set>.bin"; the master
// set "MASTER" carries every level, a named set replaces master levels theme by theme and index by index.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "leveldata/LevelJson.h"
#include "leveldata/LevelTree.h"

// The holder of the live tree (`Root::Data()` is the tree everywhere in the game). Not to be confused
// with `Data::Root` (LevelTree.h), the tree itself, which this class loads and hands out.
class Root {
 public:
  static constexpr const char* kTypeName = "Data.Root";

  // The loaded tree, loading it first when there is none; none while loading fails (the next read retries).
  static ::Data::Root* Data();
  // The tree if one is held; never loads (for what is built before the loader has chosen a data set).
  static ::Data::Root* Held() { return instance_.get(); }
  static void SetPostfix(const std::string& pf);
  static const std::string& GetPostfix();
  static void Reload();
  static std::unique_ptr<::Data::Root> LoadBinary();
  // The bytes of a resource as a checked tree; none, with the reason logged as an error, when they are
  // refused (too large, malformed, or not a Data.Root). Every problem of a level is logged and repaired.
  static std::unique_ptr<::Data::Root> DecodeResource(const std::string& name, const std::uint8_t* data, size_t size);
  // DecodeResource with each theme's levels left encoded until first looked at (the game's loading: a
  // start needs a theme or two of a thousand levels). What DecodeResource refuses is refused now, with
  // the same logged reason; the episode counts are checked now, and each level is checked, logged and
  // repaired as DecodeResource would when its theme is decoded.
  static std::unique_ptr<::Data::Root> DecodeResourceDeferred(const std::string& name, std::shared_ptr<const std::string> bytes);
  // Replaces the live tree (the loader after a merge; tests).
  static void SetData(std::unique_ptr<::Data::Root> root);
  static void Clear();  // forget the tree and the postfix

  // The resource name for a postfix: "Data.Root.<pf>.bin", or "Data.Root.bin" without one.
  static std::string ResourceName(const std::string& pf);
  // The analytics suffix: "." and the postfix (the analytics services read it when they are wired).
  static const std::string& AnalyticsPrefix();
  // Told whenever the postfix changes (the analytics helpers register here).
  static std::function<void(const std::string& prefix)> onPrefixChanged;

  // Authoring. The JSON tree "Data.Root" (and its linked files) through the installed JSON file system.
  static std::unique_ptr<::Data::Root> Load(::Data::JsonSourceError* error = nullptr,
                                            std::vector<::Data::JsonSourceError>* unknown = nullptr);
  static bool Save(::Data::Root* target);
  // Writes the tree with every scalar (zeros included) to "<folder>/Data.Root.<postfix>.bin"; false on failure.
  static bool SaveBinary(::Data::Root* target, const std::string& folder);
  // Reads a downloaded file only to log its presence, then forgets the tree so the next read reloads.
  static void LoadBinaryFromFile(const std::string& fn);
  // The file system the authoring operations install when none is (the game's, once its loader ran).
  static std::function<std::shared_ptr<::Data::IJsonFileSystem>()> defaultFileSystem;

 private:
  static std::unique_ptr<::Data::Root> instance_;
  static std::string postfix_;
  static std::string prefix_;
};

class DataSetLoader {
 public:
  static constexpr const char* MASTER_NAME = "MASTER";
  static constexpr int UNIQUE_INDEX_RANGE = 10;
  static constexpr const char* DATA_SET_KEY = "DataSet";

  static std::vector<std::string> dataSetNames;  // {"A"}
  static std::vector<int> dataSetRatios;  // {10}, parallel to the names
  // The merge of a set's root over the master root, registered by the application root.
  static std::function<void(::Data::Root* setRoot, ::Data::Root* masterRoot)> OnMergeLevels;
  // The device-stable index in 0 .. range − 1; `QVTool.GetUniqueIndex` unless replaced (tests).
  static std::function<int(int range)> uniqueIndex;

  // Chooses the data set once (stored under "DataSet") and loads it over the master.
  static void Load();
  // Switches to the next listed set (wrapping), or to the master when the current one is not listed.
  static void Toggle(const std::function<void()>& onCompleteReload = {});
  // The standard merge: every level of the set's theme i replaces the master's level at the same position,
  // then the master tree is initialised. Positions the master does not have are logged and skipped.
  static void MergeLevels(::Data::Root* setRoot, ::Data::Root* masterRoot);
  // The set a device index chooses: the first listed name whose ratio is above the index, else MASTER.
  static std::string ChooseDataSet(int index);

 private:
  static void LoadInternal(const std::string& dataSetName);
};
