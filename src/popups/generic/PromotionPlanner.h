#pragma once
// A promotion planner that no screen uses: from a schedule of plans (the build's data; none by
// default) it picks the active discount, gift and event plans. A plan is active by its user group
// (new or existing installations), regions, devices and its time window (once, or daily by time of
// day); a gift plan only until its gift was delivered.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/DateTime.h"

namespace Pallomir {
class ShopItem;
}

namespace QVCommon {

class PromotionPlanner {
 public:
  enum class Repeat { None = 0, Daily = 1 };
  enum class TargetDevice { None = 0, iPhone = 1, iPad = 2, Google = 3, Amazon = 4 };
  enum class TargetUser { All = 0, New = 1, Existing = 2 };
  enum class ItemTag { None = 0, Value = 1, Pop = 2, Super = 3 };

  struct Plan {
    struct Item {
      std::string item;  // a catalogue product id
      float save = 0.f;
      ItemTag tag = ItemTag::None;
      bool IsValue() const { return tag == ItemTag::Value; }
      bool IsPop() const { return tag == ItemTag::Pop; }
      bool IsSuper() const { return tag == ItemTag::Super; }
      const Pallomir::ShopItem* AsShopItem() const;
    };

    std::string name;
    std::string type;  // "discount", "gift" or "event"
    bool useUTC = false;
    rt::data::DateTime begin;
    rt::data::DateTime end;
    Repeat repeat = Repeat::None;
    std::vector<Item> items;
    std::optional<std::vector<std::string>> regions;
    std::optional<std::vector<TargetDevice>> devices;
    std::string text;
    TargetUser user = TargetUser::All;
    std::string countryCode;

    rt::data::DateTime Now() const;
    static TargetDevice CurrentDeviceType();
    bool IsActive() const;
    bool IsTemporal() const;
    rt::data::TimeSpan EndsAfter() const;
    bool GiftDelivered() const;
    float GetSaveForItem(const std::string& item) const;
    // Gains every item's product (reason "gift") and marks the gift as delivered, in one save.
    void DeliverGift() const;
    std::string GiftKey() const { return "PromotionPlanner." + name; }
  };

  // The schedule (none unless the build's data sets one) and the zero date that stands for no date.
  inline static std::optional<std::vector<Plan>> schedules;
  static constexpr rt::data::DateTime defaultDateTime{};

  static const Plan* CurrentPlan();
  static const Plan* CurrentGift();
  static std::optional<std::vector<const Plan*>> CurrentEvent();
  // Calls back with whether a schedule is set; loads nothing.
  static void LoadSchedules(const std::function<void(bool)>& callback);

  static void Reset();
};

}  // namespace QVCommon
