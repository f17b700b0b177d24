#pragma once
// The static registry of the module objects. Each component sets its own field when it wakes; the
// fields are never cleared, so readers treat an unset (or destroyed) field as a missing component.
#include "runtime/Object.h"

class PlatformContext;
class TollvaneContext;
class VORLUHelper;
class AdManager;
class AppsFlyerManager;
class HelpShiftManager;

namespace Pallomir {

struct Context {
  static rt::Ref<PlatformContext> QVPlatform;
  static rt::Ref<TollvaneContext> Tollvane;
  static rt::Ref<VORLUHelper> VORLU;
  static rt::Ref<::AdManager> AdManager;
  static rt::Ref<AppsFlyerManager> AppsFlyerHelper;
  static rt::Ref<::HelpShiftManager> HelpShiftManager;
};

}  // namespace Pallomir
