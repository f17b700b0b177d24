/*
 * Picks plans out of `schedules` by each plan's own conditions and hands out pointers into that
 * vector: the first match for a discount or a gift, every match for events. IsActive is the single
 * test behind all of them, going from a delivered gift through user group, region and device to
 * the time window. The pointers hold only until the schedule is replaced or reset. DeliverGift
 * stores the key that makes IsActive turn that gift plan down from then on.
 */
#include "popups/generic/PromotionPlanner.h"

#include <algorithm>

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Context.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "framework/platform/PlatformContext.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"

using Pallomir::Diagnostics::Debugger;
using rt::data::DateTime;
using rt::data::TimeSpan;

namespace QVCommon {

namespace {

// Asked for by the first plan that reaches a region test, then shared by all plans until Reset.
std::optional<std::string>& LocaleId() {
  static std::optional<std::string> id;
  return id;
}

const bool kReset = rt::RegisterReset(rt::Layer::Popups, "PromotionPlanner", &PromotionPlanner::Reset);

bool IsZero(const DateTime& d) { return d.Ticks() == 0; }

// Schedule order is priority: of two active plans of one type the earlier wins.
const PromotionPlanner::Plan* FirstActive(const char* type) {
  if (!PromotionPlanner::schedules) return nullptr;
  for (const auto& plan : *PromotionPlanner::schedules)
    if (plan.type == type && plan.IsActive()) return &plan;
  return nullptr;
}

TollvaneContext* Catalogue() { return Pallomir::Context::Tollvane.get(); }

}  // namespace

void PromotionPlanner::Reset() {
  schedules.reset();
  LocaleId().reset();
}

const Pallomir::ShopItem* PromotionPlanner::Plan::Item::AsShopItem() const {
  TollvaneContext* c = Catalogue();
  return c ? c->GetShopItemByID(item) : nullptr;
}

DateTime PromotionPlanner::Plan::Now() const { return useUTC ? DateTime::UtcNow() : DateTime::Now(); }

// None stands for a missing platform context as well as for any store other than these two.
PromotionPlanner::TargetDevice PromotionPlanner::Plan::CurrentDeviceType() {
  PlatformContext* p = Pallomir::Context::QVPlatform.get();
  if (!p) return TargetDevice::None;
  if (p->storeType == PlatformContext::StoreType::GoogleStore) return TargetDevice::Google;
  if (p->storeType == PlatformContext::StoreType::AmazonStore) return TargetDevice::Amazon;
  return TargetDevice::None;
}

bool PromotionPlanner::Plan::IsActive() const {
  if (type == "gift" && GiftDelivered()) return false;
  if (user != TargetUser::All) {
    PlatformContext* p = Pallomir::Context::QVPlatform.get();
    const DateTime installed = p ? p->installed : DateTime();
    // New means installed within the plan's own begin and end, both included; Existing means
    // outside them. Without a platform context the install date is zero, which lies before any
    // begin that is set.
    const bool inside = installed >= begin && installed <= end;
    if (user == TargetUser::New && !inside) return false;
    if (user == TargetUser::Existing && inside) return false;
  }
  if (regions) {
    if (!LocaleId()) LocaleId() = Pallomir::NativeInterface::GetCurrentLocaleID();
    if (std::find(regions->begin(), regions->end(), *LocaleId()) == regions->end()) return false;
  }
  if (devices) {
    const TargetDevice device = CurrentDeviceType();
    // An unknown device (None) passes, so a device list only shuts out a device known to be
    // missing from it.
    if (device != TargetDevice::None && std::find(devices->begin(), devices->end(), device) == devices->end()) return false;
  }
  // A zero begin means no time limit: end and repeat are not looked at.
  if (IsZero(begin)) return true;
  const DateTime now = Now();
  if (repeat == Repeat::None) return begin <= now && now <= end;
  // Daily plans compare times of day and ignore the dates: 18:00 to 20:00 holds every day at
  // 19:00.
  const TimeSpan t = now.TimeOfDay();
  return begin.TimeOfDay() <= t && t <= end.TimeOfDay();
}

bool PromotionPlanner::Plan::IsTemporal() const { return !IsZero(begin); }

// Negative once the end has passed, and zero for a plan without dates. A daily plan ending at
// 20:00 gives 1 h 30 min at 18:30.
TimeSpan PromotionPlanner::Plan::EndsAfter() const {
  if (IsZero(begin)) return TimeSpan();
  const DateTime now = Now();
  if (repeat == Repeat::None) return end - now;
  return TimeSpan(end.TimeOfDay().Ticks() - now.TimeOfDay().Ticks());
}

bool PromotionPlanner::Plan::GiftDelivered() const { return type == "gift" && rt::Prefs::HasKey(GiftKey()); }

float PromotionPlanner::Plan::GetSaveForItem(const std::string& item) const {
  for (const Item& i : items)
    if (i.item == item) return i.save;
  return 0.f;
}

void PromotionPlanner::Plan::DeliverGift() const {
  for (const Item& i : items) {
    const Pallomir::ShopItem* product = i.AsShopItem();
    Debugger::Assert(product != nullptr, "PromotionPlanner.DeliverGift : no product " + i.item);
    if (product) Pallomir::Wallet::Gain(*product, "gift", 0.f);
  }
  rt::Prefs::SetInt(GiftKey(), 1);
  // The gift and its mark reach storage together: never delivered twice, never marked and lost.
  if (Pallomir::Wallet::IsValid()) Pallomir::Wallet::Save();
  else rt::Prefs::Save();
}

const PromotionPlanner::Plan* PromotionPlanner::CurrentPlan() { return FirstActive("discount"); }
const PromotionPlanner::Plan* PromotionPlanner::CurrentGift() { return FirstActive("gift"); }

// No value means that no schedule is set; an empty list means that one is set but has no active
// event.
std::optional<std::vector<const PromotionPlanner::Plan*>> PromotionPlanner::CurrentEvent() {
  if (!schedules) return std::nullopt;
  std::vector<const Plan*> out;
  for (const auto& plan : *schedules)
    if (plan.type == "event" && plan.IsActive()) out.push_back(&plan);
  return out;
}

void PromotionPlanner::LoadSchedules(const std::function<void(bool)>& callback) {
  Pallomir::Platform::SafeCallback(callback, schedules.has_value());
}

}  // namespace QVCommon
