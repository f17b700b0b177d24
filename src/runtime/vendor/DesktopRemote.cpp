/*
 * Turns outside text into values the desktop clients can use: settings with two URLs and a
 * timeout, a flat map of remote values, and the final URL of a stored file. A bad settings field
 * quietly falls back to its default, while a bad document or file reference comes back as a failed
 * Result with its reason. The settings are loaded on first use, kept behind one mutex and handed
 * out by copy, so a caller's copy outlives a later Set or reset.
 */
#include "runtime/vendor/DesktopRemote.h"

#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/data/Json.h"

namespace rt::vendor {
namespace {

struct Loaded {
  std::mutex mutex;
  std::optional<RemoteServicesSettings> settings;
};
// Built on the first call, so the reset registration below can run during static initialization
// whatever the order of the source files.
Loaded& L() {
  static Loaded loaded;
  return loaded;
}
const bool kReset = RegisterReset(Layer::Runtime, "RemoteServicesSettings", [] {
  std::lock_guard lock(L().mutex);
  L().settings.reset();
});

// A key that is missing, not a string, over the length bound or of another scheme gives an empty
// URL, which the clients read as "not set". The prefix test is case-sensitive.
std::string Url(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return {};
  const auto& s = it->get_ref<const std::string&>();
  if (s.size() > RemoteServicesSettings::kMaxUrlBytes) return {};
  if (!s.empty() && s.rfind("http://", 0) != 0 && s.rfind("https://", 0) != 0) return {};
  return s;
}

}  // namespace

RemoteServicesSettings RemoteServicesSettings::FromJson(const nlohmann::json& json) {
  RemoteServicesSettings s;
  if (!json.is_object()) return s;
  s.configURL = Url(json, "configURL");
  s.storageURL = Url(json, "storageURL");
  if (auto it = json.find("timeoutSeconds"); it != json.end() && it->is_number()) {
    double t = it->get<double>();
    if (t > 0 && t <= 600) s.timeoutSeconds = t;
  }
  return s;
}

RemoteServicesSettings RemoteServicesSettings::Current() {
  {
    std::lock_guard lock(L().mutex);
    if (L().settings) return *L().settings;
  }
  // Loaded without the lock held, so two threads may both read the asset. The first to store wins,
  // and a Set made meanwhile is kept too.
  RemoteServicesSettings read = *Resources::LoadSettings<RemoteServicesSettings>("RemoteServices");
  std::lock_guard lock(L().mutex);
  if (!L().settings) L().settings = std::move(read);
  return *L().settings;
}

void RemoteServicesSettings::Set(RemoteServicesSettings settings) {
  std::lock_guard lock(L().mutex);
  L().settings = std::move(settings);
}

data::Result<StringMap> ParseRemoteValues(std::string_view text) {
  using Out = data::Result<StringMap>;
  data::JsonLimits limits;
  limits.maxBytes = kMaxRemoteConfigBytes;
  limits.maxDepth = 2;
  auto parsed = data::ParseJson(text, limits);
  if (!parsed) return Out::Fail("not JSON: " + parsed.error().Text());
  const nlohmann::json& doc = *parsed;
  if (!doc.is_object()) return Out::Fail("the remote values are not one JSON object");
  if (doc.size() > kMaxRemoteValues) return Out::Fail("more than " + std::to_string(kMaxRemoteValues) + " remote values");
  StringMap values;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key().empty() || it.key().size() > kMaxRemoteKeyBytes) return Out::Fail("a remote key is empty or too long");
    std::string value;
    // Numbers and booleans become their JSON text: 12 gives "12", true gives "true".
    if (it->is_string())
      value = it->get<std::string>();
    else if (it->is_number() || it->is_boolean())
      value = it->dump();
    else
      return Out::Fail("the remote value of a key is neither a text, a number nor a boolean");
    if (value.size() > kMaxRemoteValueBytes) return Out::Fail("a remote value is longer than the bound");
    values.emplace(it.key(), std::move(value));
  }
  return Out::Ok(std::move(values));
}

data::Result<std::string> ResolveStorageUrl(std::string_view reference, const RemoteServicesSettings& settings) {
  using Out = data::Result<std::string>;
  if (reference.empty() || reference.size() > RemoteServicesSettings::kMaxUrlBytes)
    return Out::Fail("the file reference is empty or too long");
  for (char c : reference)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return Out::Fail("the file reference holds a blank or a control character");
  if (reference.rfind("http://", 0) == 0 || reference.rfind("https://", 0) == 0) return Out::Ok(std::string(reference));
  std::string_view path = reference;
  if (path.rfind("gs://", 0) == 0) {
    path.remove_prefix(5);
    auto slash = path.find('/');
    if (slash == std::string_view::npos) return Out::Fail("the file reference names a bucket but no file");
    path.remove_prefix(slash + 1);
  } else if (path.find("://") != std::string_view::npos) {
    return Out::Fail("the file reference has a scheme the storage does not serve");
  }
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return Out::Fail("the file reference names no file");
  // Each part of the path is a plain name: nothing climbs above the storage base.
  for (size_t start = 0; start <= path.size();) {
    // The loop also runs with start equal to the size, so "a/" yields a last empty part and is
    // refused.
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return Out::Fail("the file reference's path is not plain");
    start = end + 1;
  }
  if (settings.storageURL.empty()) return Out::Fail("no storage location is set (desktop build)");
  std::string base = settings.storageURL;
  if (base.back() != '/') base += '/';
  return Out::Ok(base + std::string(path));
}

}  // namespace rt::vendor
