/*
 * Holds one replaceable tutorial gate, with an inert one to fall back on.
 */
#include "app/records/TutorialGate.h"

#include "runtime/Reset.h"

namespace {

std::shared_ptr<ITutorialGate>& Installed() {
  static std::shared_ptr<ITutorialGate> gate;
  return gate;
}

const bool kReset = rt::RegisterReset(rt::Layer::App, "TutorialGate", [] { Installed().reset(); });

}  // namespace

// Fetch the gate anew for each use: Set or a reset can destroy the one behind an earlier
// reference.
ITutorialGate& TutorialGate::Get() {
  static ITutorialGate inert;
  return Installed() ? *Installed() : inert;
}

void TutorialGate::Set(std::shared_ptr<ITutorialGate> gate) { Installed() = std::move(gate); }
