/*
 * Fetches a player profile and gift messages from a service, takes the same kind of message from
 * Firebase pushes, and credits a gift once the player confirms it. A reply goes through
 * HandleReply, the parser and the validation, then to the OnMessageArrived hook or an alert; a
 * push joins that path at the same acceptance checks. Confirming the alert runs UseMessage, which
 * credits the wallet and writes a used mark to the preferences, and later copies are refused by
 * that mark. The module's state sits in one lazily prepared struct, which a world reset returns to
 * its starting values.
 */
#include "framework/platform/ControlCenter.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <nlohmann/json.hpp>

#include "framework/platform/Context.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "framework/tasks/MainThreadKeeper.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/PallomirRequest.h"
#include "framework/platform/Platform.h"
#include "framework/platform/PlatformContext.h"
#include "framework/platform/Profile.h"
#include "framework/tasks/TaskManager.h"
#include "runtime/Application.h"
#include "runtime/Prefs.h"
#include "runtime/Resources.h"
#include "runtime/data/Encoding.h"
#include "runtime/data/Json.h"
#include "runtime/net/Reachability.h"
#include "runtime/vendor/Services.h"
#include "runtime/Reset.h"

namespace Pallomir {

using Diagnostics::Debugger;

namespace {
// S() hands this out as it is, while C() also runs the first-use set-up. Code that must not
// trigger the set-up, such as the settings accessors, the plain getters and the reset, uses S().
struct State {
  bool initialized = false;
  std::optional<ControlCenter::ControlCenterSettings> settings;
  std::string requestParam;
  bool isDataDownLoading = false;
  std::optional<ControlCenter::Data> data;
  // Zero means not subscribed; any other value is the id needed to remove the handler again.
  int messageSubscription = 0;
};
State& S() {
  static State s;
  return s;
}

// Waits one step at a time until the Firebase check has finished, because the messaging service is
// touched only after that check succeeds. It uses S() rather than C(), since C() is what starts
// it.
rt::Routine CoRegisterFIRMessageReceived() {
  while (!Platform::FinishedCheckFirebase()) co_yield nullptr;
  if (Platform::CheckAndFixedFirebase()) {
    auto& event = rt::vendor::Services::messaging()->MessageReceived;
    // A run after an earlier subscription replaces the handler; with two handlers one push would
    // be processed twice.
    if (S().messageSubscription) event.Remove(S().messageSubscription);
    S().messageSubscription =
        event.Add([](const rt::vendor::PushMessage& m) { ControlCenter::OnFIRMessageReceived(m); });
  } else {
    Debugger::Log("Can not use firebase at ControlCenter.CoRegisterFIRMessageReceived");
  }
}

// Set up on first use.
State& C() {
  State& s = S();
  if (!s.initialized) {
    // Set before the work below, so a nested call to C() during the set-up returns at once instead
    // of starting it again.
    s.initialized = true;
    s.isDataDownLoading = false;
    // Built once per set-up: later changes to the profile or locale do not reach requestParam
    // until a reset makes C() run this again.
    s.requestParam = WWWPallomir::GetParametar(ControlCenter::RequestParameters());
    TaskManager::StartRoutine(CoRegisterFIRMessageReceived());
  }
  return s;
}

// An amount from outside: a whole decimal number within the counter range; anything else is refused.
rt::data::Result<int> ParseAmount(const std::string& text) {
  using Out = rt::data::Result<int>;
  // Parsed wider than the result so that the range check can see the excess: "3000000000" fits in
  // a long long but is above INT_MAX and is refused as an overflow.
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text, so "12abc" fails although 12 was read. from_chars accepts
  // neither leading spaces nor a plus sign, so " 5" and "+5" fail too.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return Out::Fail("amount is not a number : " + text);
  if (value > INT_MAX || value < INT_MIN) return Out::Fail("amount overflows : " + text);
  return Out::Ok(static_cast<int>(value));
}

// Lets the service send a field as text or as a whole number: 5 and "5" both give "5". A missing
// or null field becomes empty, while a fraction, boolean, array or object throws, which fails the
// entire reply and not just one message.
std::string TextField(const nlohmann::json& j, const char* key) {
  if (!j.contains(key) || j[key].is_null()) return {};
  const auto& v = j[key];
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return v.dump();
  throw std::runtime_error(std::string("\"") + key + "\" is not a text");
}

// An empty text keeps the previous data and only ends the download; a text that fails to parse
// drops the previous data. The level is stored before the messages go out, so a message handler
// already sees the new one.
void HandleReply(const std::string& text) {
  State& s = C();
  if (!text.empty()) {
    auto parsed = ControlCenter::ParseControlCenterInfo(text);
    if (parsed)
      s.data = std::move(parsed).value();
    else
      s.data.reset();
    if (s.data) {
      Profile::SetUserLv(s.data->userLv);
      for (const auto& msg : s.data->message) ControlCenter::InvokeMessageCallback(&msg);
    }
  }
  // Cleared last, so a message handler that asks for another download while the loop above runs is
  // turned away and cannot replace the data being walked.
  s.isDataDownLoading = false;
}

const char* PlatformCode() {
  PlatformContext* info = Platform::Info();
  if (!info) return "";
  switch (info->storeType) {
    case PlatformContext::StoreType::AppleStore: return "ap";
    case PlatformContext::StoreType::GoogleStore: return "go";
    case PlatformContext::StoreType::AmazonStore: return "az";
    default:
      Debugger::Assert(false, std::string("storeType unknown : ") + PlatformContext::StoreTypeName(info->storeType));
      return "";
  }
}

// A reward the service or a push sends must be credited as a positive count, or not at all.
bool RefusedAmount(const ControlCenter::Msg& msg, const char* where) {
  // A message without an item is plain text, so its amount is not looked at.
  if (msg.item.empty()) return false;
  auto amount = ParseAmount(msg.amount);
  if (!amount) {
    Debugger::LogError(where, " refused - ", msg.idx, " ", amount.error());
    return true;
  }
  // Zero passes here; UseMessage stops it before anything is credited.
  if (*amount < 0) {
    Debugger::LogError(where, " refused - ", msg.idx, " negative amount ", *amount);
    return true;
  }
  return false;
}

// The same checks for replies and for push messages: a reward or a text, not used yet, a sane amount.
bool Acceptable(const ControlCenter::Msg& msg) {
  if (msg.item.empty() && msg.desc.empty()) {
    Debugger::Assert(false, "ControlCenter.ValidateMessage item or desc is null");
    return false;
  }
  if (ControlCenter::IsMessageUsed(msg.idx)) {
    Debugger::Log("ControlCenter.ValidateMessage already use message - ", msg.idx);
    return false;
  }
  return !RefusedAmount(msg, "ControlCenter.ValidateMessage");
}

// The catalogue holder and the wallet, unless a caller set its own (tests, another catalogue).
std::optional<ControlCenter::GiftWallet::Item> FindItem(const std::string& id) {
  // A hook that is set replaces the catalogue completely: its empty answer is final and the
  // catalogue is not asked as well.
  if (ControlCenter::Wallet.GetInventoryItemByID) return ControlCenter::Wallet.GetInventoryItemByID(id);
  TollvaneContext* catalogue = Context::Tollvane.get();
  const InventoryItem* item = catalogue ? catalogue->GetInventoryItemByID(id) : nullptr;
  if (!item) return std::nullopt;
  return ControlCenter::GiftWallet::Item{item->id, item->name};
}

// An empty optional means there is no such shop item, and HandlePackageItem then leaves the item
// to its caller. An empty list is a known package without contents and counts as handled.
std::optional<std::vector<ControlCenter::GiftWallet::Package>> FindPackages(const std::string& shopId) {
  if (ControlCenter::Wallet.GetShopItemPackages) return ControlCenter::Wallet.GetShopItemPackages(shopId);
  TollvaneContext* catalogue = Context::Tollvane.get();
  const ShopItem* shop = catalogue ? catalogue->GetShopItemByID(shopId) : nullptr;
  if (!shop) return std::nullopt;
  std::vector<ControlCenter::GiftWallet::Package> packages;
  for (const auto& p : shop->rewards) packages.push_back({p.itemId, p.count});
  return packages;
}

bool Credit(const std::string& item, int amount, const std::string& where) {
  if (ControlCenter::Wallet.Gain) return ControlCenter::Wallet.Gain(item, amount, where, 0.f);
  if (!Pallomir::Wallet::IsValid()) return false;
  int have = Pallomir::Wallet::GetItemCount(item);
  // The sum is taken in long long because two large ints could wrap around and slip under the
  // limit. A finite count has to stay below kInfinite; a count that is already infinite skips the
  // check.
  if (!InventoryItem::IsInfiniteCount(have) && static_cast<long long>(have) + amount >= InventoryItem::kInfinite) {
    Debugger::LogError("ControlCenter refused - ", item, " x ", amount, " would overflow ", have);
    return false;
  }
  Pallomir::Wallet::Gain(item, amount, where, 0.f);
  return true;
}

void SaveWallet() {
  if (ControlCenter::Wallet.Save)
    ControlCenter::Wallet.Save();
  else if (Pallomir::Wallet::IsValid())
    Pallomir::Wallet::Save();
}
}  // namespace

// A missing host or cipher key becomes empty, while a missing path or timeout keeps the default of
// the struct.
ControlCenter::ControlCenterSettings ControlCenter::ControlCenterSettings::FromJson(const nlohmann::json& j) {
  ControlCenterSettings s;
  s.host = j.value("host", "");
  s.path = j.value("path", s.path);
  s.cipherKey = j.value("cipherKey", "");
  s.timeoutSeconds = j.value("timeoutSeconds", s.timeoutSeconds);
  return s;
}

// Loaded on first use and kept until a reset or SetSettings. A key of the wrong length is logged,
// and the settings are still returned.
const ControlCenter::ControlCenterSettings& ControlCenter::Settings() {
  State& s = S();
  if (!s.settings) {
    s.settings = *rt::Resources::LoadSettings<ControlCenterSettings>("ControlCenterSettings");
    if (s.settings->cipherKey.size() != 16)
      rt::Log::Error("ControlCenterSettings : the cipher key must be 16 characters");
  }
  return *s.settings;
}

// Calling this before the first Settings() avoids loading the resource, and with it the key length
// check.
void ControlCenter::SetSettings(ControlCenterSettings settings) { S().settings = std::move(settings); }

// Without a platform context the app id and the platform code are sent empty, so the request can
// still be built.
std::vector<std::pair<std::string, std::string>> ControlCenter::RequestParameters() {
  PlatformContext* info = Platform::Info();
  return {
      {"protocolVer", protocolVersion},
      {"appId", info ? info->appID : std::string()},
      {"UUID", Profile::UUID()},
      {"aid", Profile::ADID()},
      {"it", Profile::InstallTimeStr()},
      {"iv", Profile::InstallVersion()},
      {"cv", NativeInterface::GetBundleVersion()},
      {"country", NativeInterface::GetCurrentLocaleID()},
      {"platform", PlatformCode()},
      {"device", "phone"},
  };
}

const std::string& ControlCenter::RequestParam() { return C().requestParam; }
bool ControlCenter::IsDataDownLoading() { return S().isDataDownLoading; }
const std::optional<ControlCenter::Data>& ControlCenter::LastData() { return S().data; }

// C() comes first so that the parameters and the push subscription are prepared even when the
// device is offline or the download is skipped.
void ControlCenter::GetControlCenterInfo() {
  State& s = C();
  if (rt::net::Reachability() == rt::net::NetworkReachability::NotReachable) return;
  if (s.isDataDownLoading) {
    Debugger::Log("ControlCenter.GetControlCenterInfo isDataDownLoading");
    return;
  }
  // Players in the EU get the default level and no request is sent, so their identifiers do not
  // leave the device through this call.
  if (Platform::IsEU()) {
    Profile::SetUserLv(Profile::DEFAULT_USER_LV);
    Debugger::Log("ControlCenter.GetControlCenterInfo set default profile for eu");
    return;
  }
  // Raised before the request goes out and lowered by HandleReply; in between, further calls
  // return early.
  s.isDataDownLoading = true;
  const auto& settings = Settings();
  PallomirRequest::GET(settings.host + settings.path + "?data=" + s.requestParam, HandleReply);
}

// Works in three stages: the text is parsed as JSON, the fields are read with their types checked,
// and then the messages are filtered. It consults the used marks, so the same text can give fewer
// messages after a gift has been confirmed.
rt::data::Result<ControlCenter::Data> ControlCenter::ParseControlCenterInfo(const std::string& json) {
  using Out = rt::data::Result<Data>;
  Debugger::Assert(!json.empty(), "ControlCenter.ParseControlCenterInfo - json is NullOrEmpty");
  // The parser's message never quotes the text it read, which is part of the deciphered reply.
  auto parsed = rt::data::ParseJson(json);
  if (!parsed) {
    const auto& error = parsed.error();
    Debugger::LogError("ControlCenter.ParseControlCenterInfo - JsonDeserializationException - ", error.message,
                       " Line:", error.line, " Col:", error.column);
    return Out::Fail(error.Text());
  }
  // The text "null" is valid JSON, so the parser accepts it and it has to be refused separately.
  if (parsed->is_null()) {
    // The reply is personal data: the assertion names its size only.
    Debugger::Assert(false, "ControlCenter.ParseControlCenterInfo json parse fail : " + Platform::Masked(json));
    return Out::Fail("the reply is null");
  }
  auto read = rt::data::ReadJsonValue<Data>(*parsed, [](const nlohmann::json& j) {
    Data data;
    if (!j.is_object()) throw std::runtime_error("the reply is not an object");
    data.protocolVer = TextField(j, "protocolVer");
    // The level may come as 7 or "7". Unlike the text fields, an empty string is an error here,
    // and an absent or null level leaves the default of Data in place.
    if (j.contains("userLv") && !j["userLv"].is_null()) {
      const auto& lv = j["userLv"];
      long long v = 0;
      if (lv.is_number_integer()) {
        v = lv.get<long long>();
      } else if (lv.is_string()) {
        std::string t = lv.get<std::string>();
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc() || end != t.data() + t.size()) throw std::runtime_error("\"userLv\" is not a number");
      } else {
        throw std::runtime_error("\"userLv\" is not a number");
      }
      if (v > INT_MAX || v < INT_MIN) throw std::runtime_error("\"userLv\" is out of range");
      data.userLv = static_cast<int>(v);
    }
    if (j.contains("message") && !j["message"].is_null()) {
      if (!j["message"].is_array()) throw std::runtime_error("\"message\" is not an array");
      for (const auto& m : j["message"]) {
        if (!m.is_object()) throw std::runtime_error("a message is not an object");
        data.message.push_back({TextField(m, "idx"), TextField(m, "title"), TextField(m, "desc"),
                                TextField(m, "item"), TextField(m, "amount"), TextField(m, "needAck"),
                                TextField(m, "url")});
      }
    }
    return data;
  });
  if (!read) {
    Debugger::LogError("ControlCenter.ParseControlCenterInfo - JsonDeserializationException - ", read.error());
    return read;
  }
  ValidateMessage(read.value());
  return read;
}

// The acceptance check runs before the duplicate check, so a refused copy does not block a later
// valid message with the same id. The first acceptable copy is the one kept.
void ControlCenter::ValidateMessage(Data& data) {
  std::vector<Msg> kept;
  for (auto& msg : data.message) {
    if (!Acceptable(msg)) continue;
    // A gift id listed twice in one reply is one gift: shown and credited once.
    const bool repeated = std::any_of(kept.begin(), kept.end(), [&msg](const Msg& k) { return k.idx == msg.idx; });
    if (repeated) {
      Debugger::Log("ControlCenter.ValidateMessage message listed twice - ", msg.idx);
      continue;
    }
    kept.push_back(std::move(msg));
  }
  data.message = std::move(kept);
}

bool ControlCenter::IsMessageUsed(const std::string& idx) {
  // Marks written before they had their own prefix were the bare id; they still count (reading only).
  return rt::Prefs::HasKey(kUsedPrefix + idx) || rt::Prefs::HasKey(idx);
}

// A handler in OnMessageArrived takes over completely: no alert is shown, and the gift is credited
// only if something then calls UseMessage.
void ControlCenter::InvokeMessageCallback(const Msg* msg) {
  Debugger::Assert(msg != nullptr, "ControlCenter.InvokeMessageCallback msg is null");
  if (!msg) return;
  if (OnMessageArrived) {
    OnMessageArrived(*msg);
    return;
  }
  ShowAlert(*msg);
}

// Builds the alert text from the unescaped description and the gift line. A description "Thanks"
// with 5 of an item named "Gem" gives "Thanks", a line break and "Gem x 5". If the amount or the
// item cannot be resolved, no alert appears and the message stays unused.
void ControlCenter::ShowAlert(const Msg& msg) {
  if (msg.item.empty() && msg.desc.empty()) {
    Debugger::Assert(false, "ControlCenter.ShowMessage item and desc is null");
    return;
  }
  Debugger::Log("ControlCenter.ShowMessage - ", msg.idx);
  std::string text = rt::data::UrlUnescape(msg.desc);
  if (!msg.item.empty()) {
    auto amount = ParseAmount(msg.amount);
    if (!amount) {
      Debugger::LogError("ControlCenter.ShowMessage ", amount.error());
      return;
    }
    Debugger::Assert(*amount > 0, "ControlCenter.ShowMessage amount is Zero");
    std::string name;
    // This id has a fixed display name and needs no catalogue entry to be shown.
    if (msg.item == "gamemoney") {
      name = "coin";
    } else {
      auto item = FindItem(msg.item);
      if (!item) {
        Debugger::Assert(false, "ControlCenter.Showmessage inventory item not found " + msg.item);
        return;
      }
      name = item->name.empty() ? item->id : item->name;
    }
    if (!msg.desc.empty()) text += "\n";
    text += name + " x " + std::to_string(*amount);
  }
  // The alert is answered later, when the reply that held the message may have been replaced, so
  // the callback owns its own copy.
  Msg copy = msg;
  NativeInterface::ShowAlert(rt::data::UrlUnescape(msg.title), text, "OK", [copy](bool pressed) {
    // Any other answer leaves the message unmarked, so a later reply may offer it again.
    if (pressed) UseMessage(&copy);
  });
}

// The checks are repeated here because the message may come straight from an OnMessageArrived
// handler, and time has passed since it was accepted. An early return writes no mark, so the
// message can be tried again.
void ControlCenter::UseMessage(const Msg* msg) {
  Debugger::Assert(msg != nullptr, "ControlCenter.UseMessage msg is null");
  if (!msg) return;
  Debugger::Log("ControlCenter.UseMessage - ", msg->idx);
  // The same gift may be shown twice (a later reply while its first alert was open, a push and a reply):
  // the first confirmation credits it, any other finds it used.
  if (IsMessageUsed(msg->idx)) {
    Debugger::Log("ControlCenter.UseMessage already use message - ", msg->idx);
    return;
  }
  if (msg->item.empty() && msg->desc.empty()) {
    Debugger::Assert(false, "ControlCenter.UseMessage item or desc is null");
    return;
  }
  if (!msg->item.empty()) {
    auto amount = ParseAmount(msg->amount);
    if (!amount) {
      Debugger::LogError("ControlCenter.UseMessage ", amount.error());
      return;
    }
    Debugger::Assert(*amount > 0, "ControlCenter.UseMessage amount is Zero");
    if (*amount <= 0) {
      if (*amount < 0) Debugger::LogError("ControlCenter.UseMessage refused - ", msg->idx, " negative amount ", *amount);
      return;
    }
    // Packages must pass this lookup too: an id ending in "_pkg" needs an inventory entry of its
    // own before its contents are considered.
    auto item = FindItem(msg->item);
    if (!item) {
      Debugger::Assert(false, "ControlCenter.Showmessage inventory item not found " + msg->item);
      return;
    }
    // False means the id is not a known package, and the item itself is then credited.
    if (!HandlePackageItem(msg->item, *amount, msg)) {
      bool ok = Credit(msg->item, *amount, "ControlCenter_" + msg->idx);
      if (!ok) Debugger::LogError("ControlCenter.UseMessage ", "crediting ", msg->item, " failed");
    }
    SaveWallet();
  }
  // Written after the wallet is saved; in the opposite order, a stop in between could leave a gift
  // marked as used but never stored. Messages with text only are marked here as well, so they are
  // not shown again.
  rt::Prefs::SetInt(kUsedPrefix + msg->idx, 1);
  rt::Prefs::Save();
  if (msg->needAck == "1") {
    // No acknowledgement endpoint exists; the parameters are prepared for when one does.
    WWWPallomir::Pairs ack = {{"protocolVer", protocolVersion}, {"aid", Profile::ADID()}, {"idx", msg->idx}};
    Debugger::Log("ControlCenter.UseMessage ack prepared - ", msg->idx, " (", static_cast<int>(ack.size()), " values)");
  }
}

// Credits the contents of a shop item named by an id with the suffix "_pkg". For "starter_pkg"
// with a count of 2, the shop item is "starter", and an entry of 50 coins credits 100.
bool ControlCenter::HandlePackageItem(const std::string& item, int count, const Msg* msg) {
  Debugger::Assert(!item.empty(), "ControlCenter.HandlePackageItem item is null");
  Debugger::Assert(count > 0, "ControlCenter.HandlePackageItem count is zero or minus");
  Debugger::Assert(msg != nullptr, "ControlCenter.HandlePackageItem msg is null");
  constexpr std::string_view suffix = "_pkg";
  // The length is compared first because the subtraction after it would wrap around for an id
  // shorter than the suffix.
  if (count <= 0 || item.size() < suffix.size() || item.compare(item.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  std::string shopId = item.substr(0, item.size() - suffix.size());
  Debugger::Log("shopItem: ", shopId);
  auto packages = FindPackages(shopId);
  if (!packages) return false;
  std::string where = "ControlCenter_" + (msg ? msg->idx : std::string());
  for (const auto& p : *packages) {
    // Multiplied as long long so that an oversized product is seen and refused: 100000 times 50000
    // is 5000000000, which does not fit in an int. The remaining entries are still credited.
    long long total = static_cast<long long>(count) * p.count;
    if (total <= 0 || total > INT_MAX) {
      Debugger::LogError("ControlCenter.HandlePackageItem refused - ", p.itemId, " x ", total);
      continue;
    }
    Credit(p.itemId, static_cast<int>(total), where);
  }
  return true;
}

void ControlCenter::OnFIRMessageReceived(const rt::vendor::PushMessage& message) {
  // Alerts, preferences and the wallet are handled on the main thread, so a push arriving
  // elsewhere is queued. The queued task holds a copy because the reference may not outlive this
  // call.
  if (!rt::Application::IsMainThread()) {
    MainThreadKeeper::AddQueue([message] { OnFIRMessageReceived(message); });
    return;
  }
  Msg msg;
  msg.idx = "fbmessage";
  // A data payload wins over the notification part, which is read only when there is no data.
  if (message.data && !message.data->empty()) {
    const auto& d = *message.data;
    // Reports whether the key was present, not whether its value has content; an absent key leaves
    // the field as it was, so idx keeps the fallback set above.
    auto take = [&d](const char* key, std::string& field) {
      auto it = d.find(key);
      if (it != d.end()) field = it->second;
      return it != d.end();
    };
    take("idx", msg.idx);
    bool hasTitle = take("title", msg.title);
    bool hasDesc = take("desc", msg.desc);
    take("item", msg.item);
    take("amount", msg.amount);
    take("url", msg.url);
    // Both keys must be present, even for a gift; otherwise the push is dropped without falling
    // back to its notification part.
    if (!hasTitle || !hasDesc) return;
  } else if (message.notification) {
    msg.title = message.notification->title;
    msg.desc = message.notification->body;
  } else {
    return;
  }
  if (!Acceptable(msg)) return;
  InvokeMessageCallback(&msg);
}

const bool ControlCenter::kReset = rt::RegisterReset(rt::Layer::Framework, "ControlCenter", [] {
  State& s = S();
  // The handler is removed while its id is still known, since the next statement wipes it. With
  // the state back at its defaults, the next C() prepares the parameters and subscribes afresh.
  if (s.messageSubscription) rt::vendor::Services::messaging()->MessageReceived.Remove(s.messageSubscription);
  s = State{};
  OnMessageArrived = nullptr;
  Wallet = GiftWallet{};
});

}  // namespace Pallomir
