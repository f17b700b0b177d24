#pragma once
// Storage of the JSON layer: data files by path (authoring) and record texts by key (progress).
#include <optional>
#include <string>

namespace Data {

class IJsonFileSystem {
 public:
  virtual ~IJsonFileSystem() = default;
  // The text of a data file, or none when it does not exist.
  virtual std::optional<std::string> Read(const std::string& path) = 0;
  // Stores a data file; false when refused or failed.
  virtual bool Write(const std::string& path, const std::string& content) = 0;
  // The stored record text of key, empty when none.
  virtual std::string LoadContext(const std::string& key) = 0;
  virtual void SaveContext(const std::string& key, const std::string& content) = 0;
};

}  // namespace Data
