/*
 * Checks push messages that offer an item and credits them to the wallet. A message comes from the
 * FIRMImpl, moves to the main thread, is parsed by MakeMsg and, if it is right, is raised to the
 * subscribers. Nothing is credited on arrival: a subscriber has to call ProcessGainItem, which
 * checks again and remembers the message id. The on/off switch is kept in the preferences and
 * mirrored as an analytics user property. Shared state starts on first use through EnsureStarted
 * and is dropped by Clear.
 */
#include "services/push/Push.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Context.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "framework/tasks/TaskManager.h"
#include "runtime/Application.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/data/Json.h"
#include "runtime/vendor/Masking.h"
#include "runtime/vendor/Services.h"
#include "services/push/PushSettings.h"
#include "services/tracker/VORLUHelper.h"

using Pallomir::Diagnostics::Debugger;

namespace QVCommon {
namespace {

struct State {
  bool started = false;
  std::shared_ptr<FIRMImpl> impl;
  bool enable = false;
  rt::vendor::Event<const Push::Msg&> onMsgReceived;
};
// Built on first call, so it is ready even when used during static initialization.
State& S() {
  static State s;
  return s;
}
const bool kReset = rt::RegisterReset(rt::Layer::Services, "QVCommon.Push", &Push::Clear);

std::string Take(const rt::vendor::StringMap& dic, const char* key) {
  auto it = dic.find(key);
  return it == dic.end() ? std::string() : it->second;
}

// An item a message may grant: one the wallet holds and the catalogue sells (a consumable it shows).
bool IsSold(const std::string& id) {
  // Without a catalogue nothing counts as sold, so messages are refused until it exists.
  TollvaneContext* catalogue = Pallomir::Context::Tollvane.get();
  if (!catalogue) return false;
  const Pallomir::InventoryItem* entry = catalogue->GetInventoryItemByID(id);
  return entry && entry->consumable && !entry->hidden;
}

// Records the problem and lets the caller go on, so one message can collect several reasons for
// the log.
void Check(Push::Msg& msg, bool ok, const char* assertion) {
  if (ok) return;
  Debugger::Assert(false, assertion);
  msg.problems.emplace_back(assertion);
}

}  // namespace

Push::Msg Push::MakeMsg(const rt::vendor::StringMap& dic, const std::string& messageId) {
  Msg msg;
  // Starts as wrong and is cleared only after the last check, so every early return gives a
  // refused message.
  msg.isWrong = true;
  msg.title = Take(dic, "title");
  msg.desc = Take(dic, "desc");
  msg.item = Take(dic, "item");
  msg.messageId = messageId;
  Check(msg, msg.title.size() <= kMaxTitleBytes && msg.desc.size() <= kMaxDescBytes, "QVCommon.Push _ text too long");
  Check(msg, messageId.size() <= kMaxIdBytes, "QVCommon.Push _ message id too long");

  // The length is tested before the wallet is asked, so an oversized key is not looked up.
  bool known = !msg.item.empty() && msg.item.size() <= kMaxItemBytes && Pallomir::Wallet::Get(msg.item) != nullptr;
  Check(msg, known, "QVCommon.Push _ itemKey is wrong");
  if (known) Check(msg, IsSold(msg.item), "QVCommon.Push _ itemKey is not sold");

  std::string text = Take(dic, "amount");
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "12a", " 5" and "+5" are wrong formats. A number too large to
  // parse still passes here, so that it is reported as an overflow below.
  bool number = !text.empty() && end == text.data() + text.size() && ec != std::errc::invalid_argument;
  if (!number) {
    Check(msg, false, "QVCommon.Push _ amount value _ wrong format");
    return msg;
  }
  // Two ways to overflow: "99999999999999999999" does not fit the parser's type, while
  // "3000000000" does but is above the int32 maximum of 2147483647.
  if (ec == std::errc::result_out_of_range || value < std::int64_t{INT32_MIN} || value > std::int64_t{INT32_MAX}) {
    Check(msg, false, "QVCommon.Push _ amount value _ overflow");
    return msg;
  }
  if (value <= 0) {
    Check(msg, false, "QVCommon.Push _ item amount <= 0");
    return msg;
  }
  Check(msg, value <= PushSettings::Current().maxAmount, "QVCommon.Push _ item amount over the limit");
  // Catches the problems noted above that did not return at once, such as a long title or an
  // unknown item.
  if (!msg.problems.empty()) return msg;
  msg.amount = static_cast<int>(value);
  msg.isWrong = false;
  return msg;
}

void Push::EnsureStarted() {
  State& s = S();
  if (s.started) return;
  // Set first, so a call that comes back in during set-up returns at once.
  s.started = true;
  // An implementation given earlier through SetImpl already has its handlers and is kept.
  if (!s.impl) {
    s.impl = FIRMImpl::Create();
    s.impl->AddTokenReceivedEvent(&Push::OnFIRTokenReceived);
    s.impl->AddMessageHandler(&Push::OnFIRMessageReceived);
  }
  // A missing preference reads as 0, so push starts switched off. The value is also written back
  // and reported.
  SetEnable(rt::Prefs::GetInt(kSwitchKey, 0) == 1);
}

FIRMImpl* Push::impl() {
  EnsureStarted();
  return S().impl.get();
}

// The handlers are added to each new implementation. A null given before the start lets
// EnsureStarted create the usual one; given later, impl() returns null.
void Push::SetImpl(std::shared_ptr<FIRMImpl> impl) {
  State& s = S();
  s.impl = std::move(impl);
  if (s.impl) {
    s.impl->AddTokenReceivedEvent(&Push::OnFIRTokenReceived);
    s.impl->AddMessageHandler(&Push::OnFIRMessageReceived);
  }
}

bool Push::Enable() {
  EnsureStarted();
  return S().enable;
}

void Push::Enable(bool value) {
  EnsureStarted();
  SetEnable(value);
}

// The preference store is saved by its owner; the user property goes to the service directly.
void Push::SetEnable(bool value) {
  // Set before the report below, because GetNotificationValue reads it.
  S().enable = value;
  rt::Prefs::SetInt(kSwitchKey, value ? 1 : 0);
  rt::vendor::Services::analytics()->SetUserProperty("noti", GetNotificationValue());
}

std::string Push::GetNotificationValue() { return S().enable ? "1" : "0"; }

int Push::AddMessageHandler(std::function<void(const Msg&)> handler) {
  EnsureStarted();
  return S().onMsgReceived.Add(std::move(handler));
}

void Push::RemoveMessageHandler(int id) { S().onMsgReceived.Remove(id); }

void Push::OnFIRMessageReceived(FIRMImpl*, const rt::vendor::PushMessage& args) {
  // A message without a data map is ignored, which includes those raised by
  // FIRMDummyImpl::DoAction.
  if (!args.data) return;
  // From the service's thread: the wallet and the subscribers are reached on the main thread.
  if (!rt::Application::IsMainThread()) {
    // Data and id are copied, since args is only a reference and the task runs later.
    Pallomir::TaskManager::ExecuteOnMainThread([data = *args.data, id = args.messageId] { ProcessMessageData(data, id); });
    return;
  }
  ProcessMessageData(*args.data, args.messageId);
}

void Push::ProcessMessageData(const rt::vendor::StringMap& dic, const std::string& messageId) {
  Msg msg = MakeMsg(dic, messageId);
  if (msg.isWrong) {
    Debugger::Assert(false, "---- QVCommon.Push _  Message is wrong format");
    std::string why;
    for (auto& p : msg.problems) why += (why.empty() ? "" : "; ") + p;
    Debugger::LogWarning("QVCommon.Push : a message is refused (", why, ")");
    return;
  }
  S().onMsgReceived.Raise(msg);
}

std::vector<std::string> Push::GrantedIds() {
  std::vector<std::string> ids;
  std::string text = rt::Prefs::GetString(kGrantedKey);
  if (text.empty()) return ids;
  rt::data::JsonLimits limits;
  // The text limit grows with the number of ids kept, so raising kKeptGrantedIds needs no change
  // here.
  limits.maxBytes = (kMaxIdBytes + 8) * kKeptGrantedIds;
  limits.maxDepth = 2;
  auto parsed = rt::data::ParseJson(text, limits);
  if (!parsed || !parsed->is_array()) {
    Debugger::LogWarning("QVCommon.Push : the record of credited messages is damaged and read as empty");
    return ids;
  }
  for (const auto& v : *parsed)
    if (v.is_string() && ids.size() < kKeptGrantedIds) ids.push_back(v.get<std::string>());
  return ids;
}

// Returns true only when the item was credited in this call. From another thread it queues itself
// and returns false, which then does not mean a refusal.
bool Push::ProcessGainItem(const Msg& msg) {
  if (!rt::Application::IsMainThread()) {
    Pallomir::TaskManager::ExecuteOnMainThread([msg] { ProcessGainItem(msg); });
    return false;
  }
  // Checked again: a subscriber may hand over a message it made or kept.
  Msg checked = MakeMsg({{"title", msg.title}, {"desc", msg.desc}, {"item", msg.item}, {"amount", std::to_string(msg.amount)}},
                        msg.messageId);
  // The message's own flag counts too: a message marked wrong stays refused even if its fields now
  // pass.
  if (msg.isWrong || checked.isWrong) {
    Debugger::LogWarning("QVCommon.Push : a wrong message grants nothing");
    return false;
  }
  if (msg.messageId.empty()) {
    Debugger::LogWarning("QVCommon.Push : a message without an id grants nothing (it could be replayed)");
    return false;
  }
  std::vector<std::string> ids = GrantedIds();
  if (std::find(ids.begin(), ids.end(), msg.messageId) != ids.end()) {
    Debugger::LogWarning("QVCommon.Push : the message was credited before; a replay grants nothing");
    return false;
  }
  ids.push_back(msg.messageId);
  // New ids are added at the end, so the oldest go first: one id over the limit drops just the
  // first entry.
  if (ids.size() > kKeptGrantedIds) ids.erase(ids.begin(), ids.end() - static_cast<long>(kKeptGrantedIds));
  // The id is stored before the credit, so no crash in between credits it twice.
  rt::Prefs::SetString(kGrantedKey, nlohmann::json(ids).dump());
  // A crash after this line loses the credit, as the id already counts as used.
  rt::Prefs::Save();
  Pallomir::Wallet::Gain(msg.item, msg.amount, "", 0.f);
  Pallomir::Wallet::Save();
  return true;
}

void Push::OnFIRTokenReceived(FIRMImpl*, const std::string& token) {
  if (!rt::Application::IsMainThread()) {
    // The sender is not used, so the queued call passes null and does not hold on to the
    // implementation.
    Pallomir::TaskManager::ExecuteOnMainThread([token] { OnFIRTokenReceived(nullptr, token); });
    return;
  }
  // The token identifies this device: the log shows its length only.
  Debugger::Log("devicetoken : ", rt::vendor::MaskSecret(token));
  VORLUHelper::logEvent("devicetoken", {token});
}

void Push::Register() {}

// The stored switch and the credited ids stay in the preferences. The next use creates a new
// implementation and reads the switch again, but subscribers have to register anew.
void Push::Clear() {
  State& s = S();
  s.started = false;
  s.impl.reset();
  s.enable = false;
  s.onMsgReceived.Clear();
}

}  // namespace QVCommon
