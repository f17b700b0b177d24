#include "app/store/Tollvane.h"

#include <memory>
#include <optional>

#include "framework/platform/NativeInterface.h"
#include "framework/store/Wallet.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "screens/scene/ScreenServices.h"

namespace Pallomir::Store {

namespace {

std::optional<bool>& Flag() {
  static std::optional<bool> flag;
  return flag;
}

const bool kReset = rt::RegisterReset(rt::Layer::App, "Tollvane", &Tollvane::Reset);

class BuyerState final : public IBuyerState {
 public:
  bool IsRich() override { return Tollvane::IsRich(); }
};

}  // namespace

std::string Tollvane::BuyerKey() { return Pallomir::NativeInterface::GetBundleIdentifier() + ".isRich"; }

bool Tollvane::IsRich() {
  auto& flag = Flag();
  if (!flag) flag = rt::Prefs::GetString(BuyerKey()) == "yes";
  if (!*flag && Pallomir::Wallet::hasNonConsumable()) SetIsRich(true);
  return *flag;
}

void Tollvane::SetIsRich(bool value) {
  Flag() = value;
  rt::Prefs::SetString(BuyerKey(), value ? "yes" : "no");
}

void Tollvane::InstallBuyerState() { ScreenServices::SetBuyerState(std::make_shared<BuyerState>()); }

void Tollvane::Reset() { Flag().reset(); }

}  // namespace Pallomir::Store
