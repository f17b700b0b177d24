#pragma once
// Assets by name from the resource folder (next to the program, or where --resources says).
// A name is a path relative to the folder, with or without its extension.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/data/Json.h"

namespace rt {

struct TextAsset {
  std::string name;
  std::string text;  // the file's bytes as they are (a byte-order mark is kept)
  const std::string& bytes() const { return text; }
};

class Resources {
 public:
  static void SetRoot(std::string folder);
  static const std::string& Root();

  // The full path of the file a name resolves to, or "" (tries the name, then common extensions).
  static std::string Resolve(std::string_view name);

  static std::optional<std::string> LoadText(std::string_view name);
  static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view name);
  static std::shared_ptr<TextAsset> LoadTextAsset(std::string_view name);

  // A settings asset: a JSON file read by T::FromJson(const nlohmann::json&). Missing or unreadable
  // files give a default-constructed instance (a missing one silently, an unreadable one with an error).
  template <class T>
  static std::shared_ptr<T> LoadSettings(std::string_view name) {
    auto text = LoadText(name);
    auto result = std::make_shared<T>();
    if (!text) return result;
    auto parsed = data::ReadJson<T>(*text, [](const nlohmann::json& j) { return T::FromJson(j); });
    if (parsed)
      *result = std::move(parsed).value();
    else
      ReportBadAsset(name, parsed.error());
    return result;
  }

  // Typed loaders registered by the modules that own a resource kind (sprite collections, audio clips,
  // fonts); Load<T> caches by name. A loader returns null when the asset is missing (and logs why).
  template <class T>
  static void RegisterLoader(std::function<std::shared_ptr<T>(std::string_view name)> loader) {
    std::lock_guard lock(Mutex());
    Loaders()[std::type_index(typeid(T))] = [loader](std::string_view n) -> std::shared_ptr<void> { return loader(n); };
  }
  template <class T>
  static std::shared_ptr<T> Load(std::string_view name) {
    return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), name));
  }
  // Drops cached typed assets (tests, or after the folder changed).
  static void UnloadUnused();

 private:
  static void ReportBadAsset(std::string_view name, std::string_view why);
  using ErasedLoader = std::function<std::shared_ptr<void>(std::string_view)>;
  static std::unordered_map<std::type_index, ErasedLoader>& Loaders();
  static std::mutex& Mutex();
  static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view name);
};

}  // namespace rt
