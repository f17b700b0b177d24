/*
 * Declares the disk-backed form of the JSON storage interface, for tools that need real files but
 * no lasting records.
 */
#pragma once
// Data files "<folder>/<path>.txt" read and written on disk; records in memory (authoring tools).
#include <map>
#include <string>

#include "leveldata/IJsonFileSystem.h"

namespace Data {

class FolderFileSystem : public IJsonFileSystem {
 public:
  explicit FolderFileSystem(std::string folder) : folder_(std::move(folder)) {}
  const std::string& Folder() const { return folder_; }
  // Folder "data" and path "Data.Root" give "data/Data.Root.txt"; Read() and Write() both use
  // this, so they agree on the place.
  std::string FilePath(const std::string& path) const { return folder_ + "/" + path + ".txt"; }

  std::optional<std::string> Read(const std::string& path) override;
  bool Write(const std::string& path, const std::string& content) override;
  std::string LoadContext(const std::string& key) override;
  void SaveContext(const std::string& key, const std::string& content) override;

 private:
  std::string folder_;
  // Never written to disk, so records vanish with the object.
  std::map<std::string, std::string> records_;
};

}  // namespace Data
