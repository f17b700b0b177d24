// The desktop's remote values document and file references, and the updater's checks of what they
// announce: the first byte chooses the decoder, the rest is its input.
#include "FuzzSupport.h"
#include "runtime/vendor/DesktopRemote.h"
#include "services/remote/RemoteConfigDataModel.h"

namespace {
const std::string kValues =
    R"({"DataURL":"https://example.com/levels","ApkVersion":"1.0.0","DataVersion":"7",)"
    R"("checksum":"0123456789abcdef0123456789abcdef","AndroidURL":"gs://nibbleton/levelData.bin"})";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nibfuzz::Start({std::string(1, '\0') + kValues, "\x01gs://nibbleton/levels/levelData.bin", "\x01https://cdn.example.com/x.bin",
                  "\x02" "0123456789ABCDEF0123456789abcdef"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  rt::LogCapture log;
  switch (data[0] % 3) {
    case 0: {
      auto values = rt::vendor::ParseRemoteValues(rest);
      if (values) {
        nibfuzz::Require(values->size() <= rt::vendor::kMaxRemoteValues);
        for (auto& [k, v] : *values)
          nibfuzz::Require(!k.empty() && k.size() <= rt::vendor::kMaxRemoteKeyBytes && v.size() <= rt::vendor::kMaxRemoteValueBytes);
      }
      break;
    }
    case 1: {
      rt::vendor::RemoteServicesSettings settings;
      settings.storageURL = "http://127.0.0.1:8000/files/";
      auto url = rt::vendor::ResolveStorageUrl(rest, settings);
      // A reference resolves to an http(s) URL, and a relative one never climbs above the base.
      if (url) {
        nibfuzz::Require(url->rfind("http://", 0) == 0 || url->rfind("https://", 0) == 0);
        if (rest.rfind("http", 0) != 0) nibfuzz::Require(url->find("/../") == std::string::npos);
      }
      break;
    }
    default:
      RemoteConfigDataModel::IsDigestText(rest);
      break;
  }
  return 0;
}
