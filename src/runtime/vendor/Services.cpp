/*
 * Keeps one shared client per outside service in a mutex-guarded registry. A getter fills an empty
 * slot with a desktop client and returns a shared pointer, so a caller's client stays alive even
 * if Install replaces it meanwhile. Install swaps the slot, and a null leaves it empty for the
 * next getter to fill. ResetToDesktop empties the slots after it has settled both queues of posted
 * work.
 */
#include "runtime/vendor/Services.h"

#include <mutex>

#include "runtime/vendor/Desktop.h"
#include "runtime/vendor/ServiceThread.h"
#include "runtime/Reset.h"

namespace rt::vendor {
namespace {

// A null slot means that no client has been made or installed since it was last emptied. The mutex
// guards the pointers, not the calls made on the clients.
struct Registry {
  std::mutex mutex;
  std::shared_ptr<CrashReporter> crashReporter;
  std::shared_ptr<Analytics> analytics;
  std::shared_ptr<RemoteConfig> remoteConfig;
  std::shared_ptr<Messaging> messaging;
  std::shared_ptr<CloudStorage> cloudStorage;
  std::shared_ptr<Attribution> attribution;
  std::shared_ptr<GameAnalytics> gameAnalytics;
  std::shared_ptr<SupportDesk> supportDesk;
  std::shared_ptr<AdNetwork> adNetwork;
  std::shared_ptr<Store> store;
  std::shared_ptr<Social> social;
  std::shared_ptr<RealTimeMatches> realTimeMatches;
};

// A function-local static is built on first use, so the registry is ready even for a call made
// during another file's static initialisation.
Registry& R() {
  static Registry r;
  return r;
}

// The desktop client is made on first use.
template <class T, class Make>
std::shared_ptr<T> Get(std::shared_ptr<T> Registry::*slot, Make make) {
  // Repeated on each access because the hook can be added only from the main thread; once it is in
  // place, further calls change nothing.
  MainThreadCalls::Attach();
  auto& r = R();
  // Held across make(), so two threads that ask at the same time get the same client. The mutex is
  // not recursive, so make() must not call back into Services.
  std::lock_guard lock(r.mutex);
  if (!(r.*slot)) r.*slot = make();
  return r.*slot;
}

template <class T>
void Put(std::shared_ptr<T> Registry::*slot, std::shared_ptr<T> client) {
  std::shared_ptr<T> old;
  {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    // The slot already holds the new client when the old one is released, so a getter called
    // meanwhile does not return the outgoing one.
    old = std::exchange(r.*slot, std::move(client));
  }
  // `old` is released here, outside the lock: its destructor may wait for the service thread.
}

}  // namespace

std::shared_ptr<CrashReporter> Services::crashReporter() { return Get(&Registry::crashReporter, MakeDesktopCrashReporter); }
std::shared_ptr<Analytics> Services::analytics() { return Get(&Registry::analytics, MakeDesktopAnalytics); }
std::shared_ptr<RemoteConfig> Services::remoteConfig() { return Get(&Registry::remoteConfig, MakeDesktopRemoteConfig); }
std::shared_ptr<Messaging> Services::messaging() { return Get(&Registry::messaging, MakeDesktopMessaging); }
std::shared_ptr<CloudStorage> Services::cloudStorage() { return Get(&Registry::cloudStorage, MakeDesktopCloudStorage); }
std::shared_ptr<Attribution> Services::attribution() { return Get(&Registry::attribution, MakeDesktopAttribution); }
std::shared_ptr<GameAnalytics> Services::gameAnalytics() { return Get(&Registry::gameAnalytics, MakeDesktopGameAnalytics); }
std::shared_ptr<SupportDesk> Services::supportDesk() { return Get(&Registry::supportDesk, MakeDesktopSupportDesk); }
std::shared_ptr<AdNetwork> Services::adNetwork() {
  return Get(&Registry::adNetwork, [] { return std::shared_ptr<AdNetwork>(std::make_shared<DesktopAdNetwork>()); });
}
std::shared_ptr<Store> Services::store() {
  return Get(&Registry::store, [] { return std::shared_ptr<Store>(std::make_shared<DesktopStore>()); });
}
std::shared_ptr<Social> Services::social() { return Get(&Registry::social, MakeDesktopSocial); }
std::shared_ptr<RealTimeMatches> Services::realTimeMatches() {
  return Get(&Registry::realTimeMatches, MakeDesktopRealTimeMatches);
}

void Services::Install(std::shared_ptr<CrashReporter> c) { Put(&Registry::crashReporter, std::move(c)); }
void Services::Install(std::shared_ptr<Analytics> c) { Put(&Registry::analytics, std::move(c)); }
void Services::Install(std::shared_ptr<RemoteConfig> c) { Put(&Registry::remoteConfig, std::move(c)); }
void Services::Install(std::shared_ptr<Messaging> c) { Put(&Registry::messaging, std::move(c)); }
void Services::Install(std::shared_ptr<CloudStorage> c) { Put(&Registry::cloudStorage, std::move(c)); }
void Services::Install(std::shared_ptr<Attribution> c) { Put(&Registry::attribution, std::move(c)); }
void Services::Install(std::shared_ptr<GameAnalytics> c) { Put(&Registry::gameAnalytics, std::move(c)); }
void Services::Install(std::shared_ptr<SupportDesk> c) { Put(&Registry::supportDesk, std::move(c)); }
void Services::Install(std::shared_ptr<AdNetwork> c) { Put(&Registry::adNetwork, std::move(c)); }
void Services::Install(std::shared_ptr<Store> c) { Put(&Registry::store, std::move(c)); }
void Services::Install(std::shared_ptr<Social> c) { Put(&Registry::social, std::move(c)); }
void Services::Install(std::shared_ptr<RealTimeMatches> c) { Put(&Registry::realTimeMatches, std::move(c)); }

namespace {
// Runs during static initialisation and hands ResetToDesktop to the runtime's reset under the name
// "Services".
const bool kReset = RegisterReset(Layer::Runtime, "Services", &Services::ResetToDesktop);
}  // namespace

void Services::ResetToDesktop() {
  // Drained first, since a service task may still post main-thread calls; clearing before the
  // drain would leave those in the mailbox.
  ServiceThread::Drain();
  MainThreadCalls::Clear();
  // The typed empty pointer picks the overload; a bare nullptr would fit every Install and be
  // ambiguous.
  Install(std::shared_ptr<CrashReporter>());
  Install(std::shared_ptr<Analytics>());
  Install(std::shared_ptr<RemoteConfig>());
  Install(std::shared_ptr<Messaging>());
  Install(std::shared_ptr<CloudStorage>());
  Install(std::shared_ptr<Attribution>());
  Install(std::shared_ptr<GameAnalytics>());
  Install(std::shared_ptr<SupportDesk>());
  Install(std::shared_ptr<AdNetwork>());
  Install(std::shared_ptr<Store>());
  Install(std::shared_ptr<Social>());
  Install(std::shared_ptr<RealTimeMatches>());
}

}  // namespace rt::vendor
