/*
 * Reads data files from the text tree and keeps records in the preference store. The file path is
 * built from two static strings on every Read, so a change to either affects the next one. All
 * instances share those strings, and the registered reset empties both.
 */
#include "leveldata/ResourceFileSystem.h"

#include "leveldata/TextFile.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"

namespace Data {
namespace {

void ClearPaths() {
  ResourceFileSystem::subPath.clear();
  ResourceFileSystem::dataPath.clear();
}
const bool kReset = rt::RegisterReset(rt::Layer::LevelData, "ResourceFileSystem", &ClearPaths);

}  // namespace

std::string ResourceFileSystem::subPath;
std::string ResourceFileSystem::dataPath;

// Evaluated on each call, so a root set later is still picked up while dataPath is empty.
std::string ResourceFileSystem::DataPath() { return dataPath.empty() ? rt::Resources::Root() : dataPath; }

std::optional<std::string> ResourceFileSystem::Read(const std::string& path) {
  return ReadTextFile(DataPath() + "/Data/text/" + subPath + "/" + path + ".txt");
}

bool ResourceFileSystem::Write(const std::string& path, const std::string&) {
  rt::Log::Error("ResourceFileSystem.Write is not implemented while writing " + path);
  return false;
}

std::string ResourceFileSystem::LoadContext(const std::string& key) { return rt::Prefs::GetString(key); }

void ResourceFileSystem::SaveContext(const std::string& key, const std::string& content) {
  rt::Prefs::SetString(key, content);
}

}  // namespace Data
