#pragma once
// What the desktop's remote configuration and cloud storage reach: the settings asset "RemoteServices".
// Both URLs are empty in the shipped asset, so a desktop run fetches and downloads nothing; a developer
// (or a test) points them at a server of their own.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "runtime/data/Result.h"
#include "runtime/vendor/Event.h"

namespace rt::vendor {

struct RemoteServicesSettings {
  // An http(s) URL that answers the remote values as one JSON object of texts.
  std::string configURL;
  // The base that stored-file references ("gs://<bucket>/<path>" or a bare path) resolve against.
  std::string storageURL;
  double timeoutSeconds = 30;

  static constexpr std::size_t kMaxUrlBytes = 2048;

  static RemoteServicesSettings FromJson(const nlohmann::json& json);
  // Read once from the asset (a missing asset leaves both URLs empty).
  static RemoteServicesSettings Current();
  static void Set(RemoteServicesSettings settings);  // tests; the runtime's reset forgets it
};

// Bounds of what the desktop clients take from outside.
inline constexpr std::size_t kMaxRemoteConfigBytes = 256u << 10;
inline constexpr std::size_t kMaxRemoteValues = 256;
inline constexpr std::size_t kMaxRemoteKeyBytes = 128;
inline constexpr std::size_t kMaxRemoteValueBytes = 64u << 10;
inline constexpr std::size_t kMaxStoredFileBytes = 64u << 20;

// The remote values document: one JSON object whose values are texts (numbers and booleans are taken
// as their text). Nested values, too many keys or over-long keys or values refuse the whole document.
data::Result<StringMap> ParseRemoteValues(std::string_view text);

// The URL a stored-file reference is fetched from: an http(s) URL as it stands; "gs://<bucket>/<path>"
// or a bare path under the settings' storageURL (refused while none is set, or for a path that climbs
// out of it).
data::Result<std::string> ResolveStorageUrl(std::string_view reference, const RemoteServicesSettings& settings);

}  // namespace rt::vendor
