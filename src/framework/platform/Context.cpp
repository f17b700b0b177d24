#include "framework/platform/Context.h"

#include "runtime/Reset.h"

namespace Pallomir {

rt::Ref<PlatformContext> Context::QVPlatform;
rt::Ref<TollvaneContext> Context::Tollvane;
rt::Ref<VORLUHelper> Context::VORLU;
rt::Ref<::AdManager> Context::AdManager;
rt::Ref<AppsFlyerManager> Context::AppsFlyerHelper;
rt::Ref<::HelpShiftManager> Context::HelpShiftManager;

namespace {
// The objects die with the world anyway; the fields are cleared so none points at a reused id.
const bool kReset = rt::RegisterReset(rt::Layer::Framework, "Context", [] {
  Context::QVPlatform = nullptr;
  Context::Tollvane = nullptr;
  Context::VORLU = nullptr;
  Context::AdManager = nullptr;
  Context::AppsFlyerHelper = nullptr;
  Context::HelpShiftManager = nullptr;
});
}  // namespace

}  // namespace Pallomir
