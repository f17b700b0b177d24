#pragma once
// Push messages that grant wallet items: a message carries a title, a description, an item id and an
// amount; subscribers decide what to show and whether to credit it (ProcessGainItem). Also the
// player's push switch ("push_noti", user property "noti") and the device token for analytics.
//
// Nothing in the game uses it yet. The class starts on its first use: it takes the messaging service
// (unless an implementation was set before) and reads the switch.
//
// What a message may grant is checked twice: when it is read (the item is one the catalogue sells, the
// amount a whole number from 1 to the bound of the settings asset "PushSettings") and when it is
// credited (each message id once: a replay, also after a restart, grants nothing). Messages arrive on
// the service's thread and are handled on the main thread. The token never reaches the log.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/data/Result.h"
#include "runtime/vendor/Event.h"
#include "services/push/FIRMImpl.h"

namespace QVCommon {

class Push {
 public:
  static constexpr const char* kSwitchKey = "push_noti";
  // The ids of the messages already credited (a JSON array, the newest last).
  static constexpr const char* kGrantedKey = "push_granted";
  static constexpr size_t kKeptGrantedIds = 256;
  static constexpr size_t kMaxIdBytes = 128;
  static constexpr size_t kMaxItemBytes = 64;
  static constexpr size_t kMaxTitleBytes = 256;
  static constexpr size_t kMaxDescBytes = 1024;

  struct Msg {
    bool isWrong = true;
    std::string title;
    std::string desc;
    std::string item;
    int amount = 0;
    std::string messageId;  // the service's id of the message; empty when it gave none
    // Why the message is wrong, one entry per failed check (empty when it is not).
    std::vector<std::string> problems;
  };

  // Builds a message from its data map, with every check; each failed check asserts.
  static Msg MakeMsg(const rt::vendor::StringMap& dic, const std::string& messageId = {});

  static bool Enable();
  static void Enable(bool value);
  static std::string GetNotificationValue();

  static int AddMessageHandler(std::function<void(const Msg&)> handler);
  static void RemoveMessageHandler(int id);

  // Credits the message's item, once per message id, on the main thread; false (with a log line) when
  // nothing was credited.
  static bool ProcessGainItem(const Msg& msg);
  static void ProcessMessageData(const rt::vendor::StringMap& dic, const std::string& messageId = {});
  static void OnFIRMessageReceived(FIRMImpl* sender, const rt::vendor::PushMessage& args);
  static void OnFIRTokenReceived(FIRMImpl* sender, const std::string& token);

  // The implementation in use (starting the class first); SetImpl before the start replaces the service.
  static FIRMImpl* impl();
  static void SetImpl(std::shared_ptr<FIRMImpl> impl);

  // Carries the class in the program; starts nothing.
  static void Register();
  static void Clear();  // the runtime's reset

  // The stored ids of credited messages (bounded read; a damaged record reads as none).
  static std::vector<std::string> GrantedIds();

 private:
  static void EnsureStarted();
  static void SetEnable(bool value);
};

}  // namespace QVCommon
