/*
 * Routes JSON text to one installed storage backend and keeps the list of live record holders.
 * JsonFileSystem calls reach the backend through Require; the folder and memory backends here both
 * keep record texts in a map that lasts only as long as the object. The load and save passes of
 * ContextPool call each listed holder, which goes back to JsonFileSystem with its own key, so a
 * backend must be installed before a pass can move any text.
 */
#include "leveldata/ContextStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Data {
namespace {

std::shared_ptr<IJsonFileSystem>& Installed() {
  static std::shared_ptr<IJsonFileSystem> fs;
  return fs;
}

// Never destroyed: holders owned by other statics leave the list during exit, after this would be gone.
std::vector<IContextHolder*>& Instances() {
  static auto* instances = new std::vector<IContextHolder*>();
  return *instances;
}

IJsonFileSystem* Require(const char* op) {
  IJsonFileSystem* fs = Installed().get();
  if (!fs) rt::Log::Error(std::string("JsonFileSystem.") + op + " : no file system installed");
  return fs;
}

std::optional<std::string> ReadWholeFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened gives none, while an empty file gives an empty text.
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string ResourceFileSystem::subPath;
std::string ResourceFileSystem::dataPath;

bool JsonFileSystem::HasVaileFileSystem() { return Installed() != nullptr; }
// A null fs uninstalls the backend. Holders that already loaded keep their records after a swap,
// since record() loads only once; LoadAllContext rereads the listed ones from the new backend.
void JsonFileSystem::SetFileSystem(std::shared_ptr<IJsonFileSystem> fs) { Installed() = std::move(fs); }
IJsonFileSystem* JsonFileSystem::Get() { return Installed().get(); }

std::optional<std::string> JsonFileSystem::Read(const std::string& path) {
  auto* fs = Require("Read");
  return fs ? fs->Read(path) : std::nullopt;
}
bool JsonFileSystem::Write(const std::string& path, const std::string& content) {
  auto* fs = Require("Write");
  return fs ? fs->Write(path, content) : false;
}
std::string JsonFileSystem::LoadContext(const std::string& key) {
  auto* fs = Require("LoadContext");
  return fs ? fs->LoadContext(key) : std::string();
}
void JsonFileSystem::SaveContext(const std::string& key, const std::string& content) {
  if (auto* fs = Require("SaveContext")) fs->SaveContext(key, content);
}

// Holders still alive are only forgotten: later passes skip them, and their Remove finds nothing
// to erase.
void ContextPool::Reset() { Instances().clear(); }
void ContextPool::Add(IContextHolder* one) { Instances().push_back(one); }
void ContextPool::Remove(IContextHolder* one) {
  // Trees are destroyed front to back, so the holder is usually found at once.
  auto& list = Instances();
  auto it = std::find(list.begin(), list.end(), one);
  if (it != list.end()) list.erase(it);
}
void ContextPool::LoadAllContext() {
  rt::Log::Info("LoadAllContext");
  // Walks a copy, since a holder created during the pass would grow the list and invalidate the
  // iterators; such a newcomer is not visited. Loading replaces each record, including changes not
  // yet saved.
  for (auto* one : std::vector<IContextHolder*>(Instances())) one->LoadContext();
}
void ContextPool::SaveAllContext() {
  rt::Log::Info("SaveAllContext");
  for (auto* one : std::vector<IContextHolder*>(Instances())) one->SaveContext();
}
const std::vector<IContextHolder*>& ContextPool::list() { return Instances(); }

std::optional<std::string> FolderFileSystem::Read(const std::string& path) { return ReadWholeFile(FilePath(path)); }

bool FolderFileSystem::Write(const std::string& path, const std::string& content) {
  std::error_code ec;
  // The error code only keeps this from throwing; a folder that could not be made shows up when
  // the open below fails.
  std::filesystem::create_directories(folder_, ec);
  std::ofstream out(FilePath(path), std::ios::binary | std::ios::trunc);
  if (!out) {
    rt::Log::Error("FolderFileSystem.Write : cannot write " + FilePath(path));
    return false;
  }
  out << content;
  return static_cast<bool>(out);
}

std::string FolderFileSystem::LoadContext(const std::string& key) {
  auto it = records_.find(key);
  return it == records_.end() ? std::string() : it->second;
}
void FolderFileSystem::SaveContext(const std::string& key, const std::string& content) { records_[key] = content; }

std::optional<std::string> MemoryFileSystem::Read(const std::string& path) {
  auto it = files.find(path);
  if (it == files.end()) return std::nullopt;
  return it->second;
}
bool MemoryFileSystem::Write(const std::string& path, const std::string& content) {
  files[path] = content;
  return true;
}
std::string MemoryFileSystem::LoadContext(const std::string& key) {
  auto it = records.find(key);
  return it == records.end() ? std::string() : it->second;
}
void MemoryFileSystem::SaveContext(const std::string& key, const std::string& content) {
  records[key] = content;
  ++recordWrites;
}

}  // namespace Data
