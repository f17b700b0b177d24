/*
 * Turns asset names into files under one root folder and reads them, raw or through typed loaders.
 * Text and byte loads go through Resolve and read the disk on each call. Typed loads go through
 * LoadErased, which looks in a cache and then runs the loader registered for the type. One mutex
 * guards both the cache and the loader table.
 */
#include "runtime/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "runtime/Log.h"
#include "runtime/Reset.h"

namespace fs = std::filesystem;

namespace rt {
namespace {

std::string& RootFolder() {
  static std::string root = "resources";
  return root;
}

// Keyed by type and by the name as the caller wrote it, so "a" and "a.json" take separate entries
// even when they resolve to one file.
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Cache() {
  static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
  return cache;
}

// The default folder and nothing loaded; the loaders stay (types register them once).
const bool kReset = RegisterReset(Layer::Runtime, "Resources", [] { Resources::SetRoot("resources"); });

bool IsInside(const fs::path& root, const fs::path& p) {
  // The weak form also accepts paths that don't exist, as a name still lacking its extension may
  // not, and it folds ".." before the comparison.
  auto r = fs::weakly_canonical(root);
  auto c = fs::weakly_canonical(p);
  auto rs = r.native(), cs = c.native();
  return cs.size() >= rs.size() && cs.compare(0, rs.size(), rs) == 0;
}

}  // namespace

void Resources::SetRoot(std::string folder) {
  RootFolder() = std::move(folder);
  // Cache keys don't include the folder, so old entries would otherwise answer for the new root.
  UnloadUnused();
}

const std::string& Resources::Root() { return RootFolder(); }

std::string Resources::Resolve(std::string_view name) {
  if (name.empty()) return {};
  fs::path root(RootFolder());
  fs::path base = root / fs::path(std::string(name));
  // Names come from data too: never resolve outside the resource folder.
  if (!IsInside(root, base)) return {};
  // The first match wins: with both "a.json" and "a.txt" present, "a" gives the JSON file. The
  // extension is appended, not swapped, so "level.1" can find "level.1.json".
  static const char* const kExtensions[] = {"", ".json", ".txt", ".csv", ".bytes", ".bin", ".xml", ".png", ".wav", ".asset"};
  std::error_code ec;
  for (const char* ext : kExtensions) {
    fs::path p = base;
    p += ext;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

namespace {

// The whole file in one read into a buffer of its size (level resources run to megabytes: no copies).
template <class Buffer>
std::optional<Buffer> ReadWhole(const std::string& path) {
  // Opening at the end makes tellg give the file's size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  Buffer out(static_cast<size_t>(size), typename Buffer::value_type{});
  in.seekg(0);
  in.read(reinterpret_cast<char*>(out.data()), size);
  out.resize(static_cast<size_t>(in.gcount()));  // a file cut short meanwhile gives what it holds
  return out;
}

}  // namespace

std::optional<std::string> Resources::LoadText(std::string_view name) {
  std::string path = Resolve(name);
  if (path.empty()) return std::nullopt;
  return ReadWhole<std::string>(path);
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view name) {
  std::string path = Resolve(name);
  if (path.empty()) return std::nullopt;
  return ReadWhole<std::vector<std::uint8_t>>(path);
}

std::shared_ptr<TextAsset> Resources::LoadTextAsset(std::string_view name) {
  auto text = LoadText(name);
  if (!text) return nullptr;
  auto asset = std::make_shared<TextAsset>();
  asset->name = std::string(name);
  asset->text = std::move(*text);
  return asset;
}

void Resources::ReportBadAsset(std::string_view name, std::string_view why) {
  Log::Error("Resources.LoadSettings : '" + std::string(name) + "' is not readable: " + std::string(why));
}

std::unordered_map<std::type_index, Resources::ErasedLoader>& Resources::Loaders() {
  static std::unordered_map<std::type_index, ErasedLoader> loaders;
  return loaders;
}

std::mutex& Resources::Mutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view name) {
  ErasedLoader loader;
  {
    std::lock_guard lock(Mutex());
    auto key = std::make_pair(type, std::string(name));
    auto it = Cache().find(key);
    if (it != Cache().end()) return it->second;
    auto l = Loaders().find(type);
    if (l == Loaders().end()) {
      Log::Error("Resources.Load : no loader for the type of '" + std::string(name) + "'");
      return nullptr;
    }
    // Copied so the loader runs after the lock is released; the mutex isn't recursive, and a
    // loader that calls Load itself would otherwise lock it twice.
    loader = l->second;
  }
  auto value = loader(name);
  // A null result isn't cached, so the next call tries the loader again.
  if (value) {
    std::lock_guard lock(Mutex());
    Cache()[std::make_pair(type, std::string(name))] = value;
  }
  return value;
}

void Resources::UnloadUnused() {
  std::lock_guard lock(Mutex());
  // Drops only the cache's references: assets held elsewhere live on, but a later Load makes a new
  // instance.
  Cache().clear();
}

}  // namespace rt
