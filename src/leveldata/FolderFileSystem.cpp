/*
 * Keeps data files as text on disk and records in a map that lasts as long as the object.
 */
#include "leveldata/FolderFileSystem.h"

#include <filesystem>
#include <fstream>

#include "leveldata/TextFile.h"
#include "runtime/Log.h"

namespace Data {

std::optional<std::string> FolderFileSystem::Read(const std::string& path) { return ReadTextFile(FilePath(path)); }

bool FolderFileSystem::Write(const std::string& path, const std::string& content) {
  std::error_code ec;
  // Creates folder_ only; a path with its own subfolder needs that subfolder to exist already.
  std::filesystem::create_directories(folder_, ec);
  std::ofstream out(FilePath(path), std::ios::binary | std::ios::trunc);
  if (!out) {
    rt::Log::Error("FolderFileSystem.Write : cannot write " + FilePath(path));
    return false;
  }
  out << content;
  return static_cast<bool>(out);
}

// An unknown key and a stored empty text give the same answer.
std::string FolderFileSystem::LoadContext(const std::string& key) {
  auto it = records_.find(key);
  return it == records_.end() ? std::string() : it->second;
}

void FolderFileSystem::SaveContext(const std::string& key, const std::string& content) { records_[key] = content; }

}  // namespace Data
