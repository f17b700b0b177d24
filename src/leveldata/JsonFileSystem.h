#pragma once
// The file system installed in the JSON layer; every record and data file goes through it.
#include <memory>
#include <optional>
#include <string>

#include "leveldata/IJsonFileSystem.h"

namespace Data {

class JsonFileSystem {
 public:
  static bool HasVaileFileSystem();
  static void SetFileSystem(std::shared_ptr<IJsonFileSystem> fs);
  static IJsonFileSystem* Get();
  // Forwarders; without an installed file system they log an error and answer the neutral value.
  static std::optional<std::string> Read(const std::string& path);
  static bool Write(const std::string& path, const std::string& content);
  static std::string LoadContext(const std::string& key);
  static void SaveContext(const std::string& key, const std::string& content);
};

}  // namespace Data
