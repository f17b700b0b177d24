/*
 * Keeps files and saved records in two separate maps, so equal names do not collide; a write
 * replaces the earlier content.
 */
#include "leveldata/MemoryFileSystem.h"

namespace Data {

std::optional<std::string> MemoryFileSystem::Read(const std::string& path) {
  auto it = files.find(path);
  if (it == files.end()) return std::nullopt;
  return it->second;
}

bool MemoryFileSystem::Write(const std::string& path, const std::string& content) {
  files[path] = content;
  return true;
}

// An unknown key gives empty text, whereas Read reports a missing file as nullopt.
std::string MemoryFileSystem::LoadContext(const std::string& key) {
  auto it = records.find(key);
  return it == records.end() ? std::string() : it->second;
}

void MemoryFileSystem::SaveContext(const std::string& key, const std::string& content) {
  records[key] = content;
  ++recordWrites;
}

}  // namespace Data
