#include <fstream>
#include <sstream>

#include "leveldata/ContextStore.h"
#include "runtime/Prefs.h"

namespace Data {

std::optional<std::string> ResourceFileSystem::Read(const std::string& path) {
  std::ifstream in(dataPath + "/Data/text/" + subPath + "/" + path + ".txt", std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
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
