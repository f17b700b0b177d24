/*
 * Records requests to run or stop ads and to switch the banner, all in one shared state that a
 * reset replaces with a fresh one. A second Run before a Stop only logs a warning and keeps the
 * first mode.
 */
#include "app/root/AdControl.h"

#include "runtime/Log.h"
#include "runtime/Reset.h"

namespace {

struct State {
  std::optional<int> runMode;
  int stops = 0;
  bool running = false;
  bool bannerActive = true;
};

State& S() {
  static State s;
  return s;
}

const bool kReset = rt::RegisterReset(rt::Layer::App, "AdControl", [] { S() = State{}; });

}  // namespace

void AdControl::Run(int mode) {
  State& s = S();
  if (s.running) {
    rt::Log::Warning("AdManager.Run : already running");
    return;
  }
  s.running = true;
  s.runMode = mode;
}

void AdControl::Stop() {
  State& s = S();
  // Counted before the check, so a Stop while nothing runs is included.
  ++s.stops;
  if (!s.running) {
    rt::Log::Warning("AdManager.Stop AdManager is not running..");
    return;
  }
  s.running = false;
}

bool AdControl::BannerActive() { return S().bannerActive; }
void AdControl::SetBannerActive(bool value) { S().bannerActive = value; }
std::optional<int> AdControl::runMode() { return S().runMode; }
int AdControl::stopCount() { return S().stops; }
