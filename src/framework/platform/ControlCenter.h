#pragma once
// Asks the maker's control-center service for the player's user level and for gift messages, at start
// and on every ordinary resume. Each new message is shown in a one-button alert; when the player confirms
// it its reward is credited once. Push messages are checked and shown the same way.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "runtime/vendor/Messaging.h"
#include "runtime/data/Result.h"

namespace Pallomir {

class ControlCenter {
 public:
  // The settings asset "ControlCenterSettings": the service's host (scheme included), the path, the
  // 16-character cipher key shared with the service, and the request's time limit.
  struct ControlCenterSettings {
    std::string host;
    std::string path = "/api/v1/profile";
    std::string cipherKey;
    double timeoutSeconds = 30;
    static ControlCenterSettings FromJson(const nlohmann::json& json);
  };
  static const ControlCenterSettings& Settings();
  // Replaces the loaded settings (tests point the host at a local listener).
  static void SetSettings(ControlCenterSettings settings);

  struct Msg {
    std::string idx, title, desc, item, amount, needAck, url;
  };
  struct Data {
    std::string protocolVer;
    int userLv = 0;
    std::vector<Msg> message;
  };

  // Where the gifts are looked up and credited. Unset, the catalogue holder (`Pallomir.Context.Tollvane`)
  // and `Pallomir::Wallet` are used; without a catalogue no reward item is known, so reward messages are
  // neither shown nor credited.
  struct GiftWallet {
    struct Item {
      std::string id, name;
    };
    struct Package {
      std::string itemId;
      int count = 0;
    };
    std::function<std::optional<Item>(const std::string& id)> GetInventoryItemByID;
    // The reward packages of a shop item, none when the catalogue has no such shop item.
    std::function<std::optional<std::vector<Package>>(const std::string& shopId)> GetShopItemPackages;
    std::function<bool(const std::string& item, int amount, const std::string& where, float price)> Gain;
    std::function<void()> Save;
  };
  inline static GiftWallet Wallet;

  static constexpr const char* protocolVersion = "2.1";
  // The used-message marks live under this prefix, never under a key the message itself names.
  static constexpr const char* kUsedPrefix = "ControlCenter.UsedMessage.";

  static void GetControlCenterInfo();
  static rt::data::Result<Data> ParseControlCenterInfo(const std::string& json);
  static void ValidateMessage(Data& data);
  static void InvokeMessageCallback(const Msg* msg);
  static void ShowAlert(const Msg& msg);
  static void UseMessage(const Msg* msg);
  static bool HandlePackageItem(const std::string& item, int count, const Msg* msg);
  // May arrive on the messaging service's own thread.
  static void OnFIRMessageReceived(const rt::vendor::PushMessage& message);
  inline static std::function<void(const Msg&)> OnMessageArrived;

  static bool IsMessageUsed(const std::string& idx);
  static bool IsDataDownLoading();
  static const std::optional<Data>& LastData();
  // The enciphered parameter text sent with every request of the run.
  static const std::string& RequestParam();
  // The plain parameter pairs, in their order.
  static std::vector<std::pair<std::string, std::string>> RequestParameters();

  // rt::ResetAll: Back to the state before first use (tests).
  static const bool kReset;
};

}  // namespace Pallomir
