/*
 * Holds the one installed file system and passes reads, writes and record calls on to it. The
 * forwarders fetch it through Require(), which logs the failed operation by name;
 * HasVaileFileSystem() and Get() look at it without logging.
 */
#include "leveldata/JsonFileSystem.h"

#include "runtime/Log.h"
#include "runtime/Reset.h"

namespace Data {
namespace {

// A function-local static is built on first use, so it is ready even if another file's static
// initialiser asks for it.
std::shared_ptr<IJsonFileSystem>& Installed() {
  static std::shared_ptr<IJsonFileSystem> fs;
  return fs;
}

IJsonFileSystem* Require(const char* op) {
  IJsonFileSystem* fs = Installed().get();
  if (!fs) rt::Log::Error(std::string("JsonFileSystem.") + op + " : no file system installed");
  return fs;
}

void Uninstall() { Installed().reset(); }
const bool kReset = rt::RegisterReset(rt::Layer::LevelData, "JsonFileSystem", &Uninstall);

}  // namespace

bool JsonFileSystem::HasVaileFileSystem() { return Installed() != nullptr; }
// Replaces the earlier file system; null uninstalls it.
void JsonFileSystem::SetFileSystem(std::shared_ptr<IJsonFileSystem> fs) { Installed() = std::move(fs); }
// Lent pointer, null when none is installed; keep it no longer than the installation lasts.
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

}  // namespace Data
