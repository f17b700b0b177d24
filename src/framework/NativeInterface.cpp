/*
 * Forwards device questions to a replaceable host and remembers two of the answers: the locale in
 * memory until the host changes, and the device id in the stored preferences across runs.
 */
#include "framework/NativeInterface.h"

#include <mutex>

#include "runtime/Prefs.h"
#include "runtime/data/Crypto.h"

namespace Pallomir {

namespace {
constexpr const char* kDeviceUniqueId = "DeviceUniqueId";

// The logger reads the country from any thread, so the host and the cache sit behind one lock.
struct State {
  std::mutex mutex;
  std::shared_ptr<Native::NativeExt> ext = std::make_shared<Native::DummyExt>();
  std::string currentLocaleID;
};
// Built on the first call, so it is ready even for callers that run during static initialisation.
State& S() {
  static State s;
  return s;
}
// Returns a shared copy, so the host is called outside the lock and stays alive even if SetExt
// replaces it meanwhile.
std::shared_ptr<Native::NativeExt> Ext() {
  std::lock_guard lock(S().mutex);
  return S().ext;
}
}  // namespace

std::string NativeInterface::GetCurrentLocaleID() {
  {
    std::lock_guard lock(S().mutex);
    // An empty answer is not treated as cached, so the host is asked again next time.
    if (!S().currentLocaleID.empty()) return S().currentLocaleID;
  }
  std::string answer = Ext()->GetCurrentLocaleID();
  std::lock_guard lock(S().mutex);
  S().currentLocaleID = answer;
  return answer;
}

std::string NativeInterface::GetBundleVersion() { return Ext()->GetBundleVersion(); }
std::string NativeInterface::GetBundleIdentifier() { return Ext()->GetBundleIdentifier(); }

std::string NativeInterface::StaticAdvertiserIdentifier() {
  if (rt::Prefs::HasKey(kDeviceUniqueId)) return rt::Prefs::GetString(kDeviceUniqueId);
  std::string id = Ext()->AdvertiserIdentifier();
  if (id == "empty") id = rt::data::NewGuid() + "_GUID";
  rt::Prefs::SetString(kDeviceUniqueId, id);
  rt::Prefs::Save();
  return id;
}

void NativeInterface::SetExt(std::shared_ptr<Native::NativeExt> ext) {
  std::lock_guard lock(S().mutex);
  S().ext = ext ? std::move(ext) : std::make_shared<Native::DummyExt>();
  // The next read must ask the new host; the stored device id is left as it is.
  S().currentLocaleID.clear();
}

}  // namespace Pallomir
