#pragma once
// The game's file system: records in the preference store, data files under the data folder's text tree
// ("<data path>/Data/text/<set>/<path>.txt").
#include <string>

#include "leveldata/IJsonFileSystem.h"

namespace Data {

class ResourceFileSystem : public IJsonFileSystem {
 public:
  static std::string subPath;  // the data set's text folder, set with the data-set postfix
  static std::string dataPath;  // the application's data folder; the resource folder while unset

  // The data folder in use: dataPath, or the runtime's resource folder when dataPath is empty.
  static std::string DataPath();

  std::optional<std::string> Read(const std::string& path) override;
  // Writes nothing: the game never changes its level sources.
  bool Write(const std::string& path, const std::string& content) override;
  std::string LoadContext(const std::string& key) override;
  void SaveContext(const std::string& key, const std::string& content) override;
};

}  // namespace Data
