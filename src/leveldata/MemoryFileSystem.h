#pragma once
// A JSON file system held wholly in memory (tests, benchmarks).
#include <map>
#include <string>

#include "leveldata/IJsonFileSystem.h"

namespace Data {

class MemoryFileSystem : public IJsonFileSystem {
 public:
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> records;
  int recordWrites = 0;

  std::optional<std::string> Read(const std::string& path) override;
  bool Write(const std::string& path, const std::string& content) override;
  std::string LoadContext(const std::string& key) override;
  void SaveContext(const std::string& key, const std::string& content) override;
};

}  // namespace Data
