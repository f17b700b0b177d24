/*
 * Runs the control center against a local HTTP server and checks what a reply may do to the
 * player. A test sets the reply, its status and whether it is enciphered, then Request() starts
 * the download and pumps server and frames until the in-flight flag drops. Messages become alerts
 * on the fake host; host->Press answers the oldest one, and a confirmed gift goes through the
 * wallet hooks, which record it in gains and saves. Push messages take the same path from alert to
 * credit. One test swaps the hooks for the module's real catalogue and wallet.
 */
#include <chrono>
#include <map>
#include <thread>

#include "PlatformFixture.h"
#include "framework/platform/Encryptor.h"
#include "framework/platform/PallomirRequest.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "runtime/data/Encoding.h"
#include "runtime/net/HttpListener.h"

using namespace Pallomir;

namespace {
// Used for both key arguments of the cipher and as the cipherKey setting; the two sides must agree
// or no reply can be read.
constexpr const char* kKey = "0123456789abcdef";

// One recorded credit. The defaulted comparison covers item, amount and source, so comparing whole
// vectors also checks the order of credits.
struct Gain {
  std::string item;
  int amount;
  std::string where;
  bool operator==(const Gain&) const = default;
};
}  // namespace

// A real local listener plays the control center; the wallet is a small catalogue that records credits.
class ControlCenterTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The handler reads reply, status and raw when a request arrives, so a test may change them
    // between requests.
    listener.Handle("/api/v1/profile", [this](const rt::net::HttpListenerRequest& r) {
      queries.push_back(r.query);
      rt::net::HttpListenerResponse response;
      response.status = status;
      response.body = raw ? reply : Encryptor::Encrypt(reply, kKey, kKey);
      return response;
    });
    // The settings below need the port of a running listener, so the start comes first. A fatal
    // failure here skips the test body.
    ASSERT_TRUE(listener.Start());
    ControlCenter::ControlCenterSettings s;
    s.host = "http://127.0.0.1:" + std::to_string(listener.port());
    s.cipherKey = kKey;
    s.timeoutSeconds = 5;
    ControlCenter::SetSettings(s);
    context = MakeContext("nibbleton");
    items = {{"coin", "Coin"}, {"hammer", ""}, {"starter_pkg", "Starter"}};
    // No value means the item is unknown, and a gift of it is not shown.
    ControlCenter::Wallet.GetInventoryItemByID = [this](const std::string& id) -> std::optional<ControlCenter::GiftWallet::Item> {
      auto it = items.find(id);
      if (it == items.end()) return std::nullopt;
      return ControlCenter::GiftWallet::Item{it->first, it->second};
    };
    // Asked for with the shop id: a gift of starter_pkg arrives here as starter, without its
    // suffix.
    ControlCenter::Wallet.GetShopItemPackages = [](const std::string& id) -> std::optional<std::vector<ControlCenter::GiftWallet::Package>> {
      if (id != "starter") return std::nullopt;
      return std::vector<ControlCenter::GiftWallet::Package>{{"coin", 500}, {"hammer", 2}};
    };
    ControlCenter::Wallet.Gain = [this](const std::string& item, int amount, const std::string& where, float) {
      gains.push_back({item, amount, where});
      return true;
    };
    ControlCenter::Wallet.Save = [this] { ++saves; };
  }
  void TearDown() override {
    // The handler reaches into the fixture through this, so the listener is stopped while those
    // members still exist.
    listener.Stop();
    PlatformTest::TearDown();
  }

  // One request, run until its reply was handled.
  void Request() {
    ControlCenter::GetControlCenterInfo();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ControlCenter::IsDataDownLoading() && std::chrono::steady_clock::now() < deadline) {
      listener.PumpMainThread();
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A fatal check in a helper ends only the helper: the test goes on, marked as failed.
    ASSERT_FALSE(ControlCenter::IsDataDownLoading());
  }
  // Title and description are percent-escaped, as Hello%21 for Hello!, and the amount is a text,
  // so tests can send values that are no number. Arguments go into the JSON as they are and must
  // not hold quotes.
  static std::string Gift(std::string idx, std::string item, std::string amount, std::string desc = "A%20gift") {
    return R"({"idx":")" + idx + R"(","title":"Hello%21","desc":")" + desc + R"(","item":")" + item +
           R"(","amount":")" + amount + R"(","needAck":"0","url":""})";
  }
  static std::string Reply(int userLv, const std::string& messages) {
    return R"({"protocolVer":"2.1","userLv":)" + std::to_string(userLv) + R"(,"message":[)" + messages + "]}";
  }

  rt::net::HttpListener listener;
  std::vector<std::string> queries;
  std::string reply = Reply(1024, "");
  bool raw = false;
  int status = 200;
  PlatformContext* context = nullptr;
  std::map<std::string, std::string> items;
  std::vector<Gain> gains;
  int saves = 0;
};

TEST_F(ControlCenterTest, RequestCarriesTheParametersInOrderUnderTheCipher) {
  Request();
  ASSERT_EQ(queries.size(), 1u);
  ASSERT_EQ(queries[0].rfind("data=", 0), 0u);
  // The five characters of data= are cut off, then the URL escapes undone, then the cipher: the
  // sender's steps in reverse.
  auto plain = Encryptor::Decrypt(rt::data::UrlUnescape(queries[0].substr(5)), kKey, kKey);
  ASSERT_TRUE(plain) << plain.error();
  std::string expected = "protocolVer=2.1&appId=nibbleton&UUID=" + Profile::UUID() + "&aid=" + Profile::ADID() +
                         "&it=" + Profile::InstallTimeStr() + "&iv=1.0.0&cv=1.0.0&country=KR&platform=go&device=phone";
  EXPECT_EQ(*plain, expected);
  // Built once per run: later requests send the same text even when a value changed.
  host->version = "2.0.0";
  Request();
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_EQ(queries[1], queries[0]);
}

TEST_F(ControlCenterTest, AReplyWhosePlainTextStartsWithAByteOrderMarkIsRead) {
  // The mark comes off after the padding: taking it first left a text one character short of whole
  // blocks, and the reply was refused.
  reply = "\xEF\xBB\xBF" + Reply(1280, Gift("m1", "coin", "5"));
  Request();
  EXPECT_EQ(Profile::UserLv(), 1280);
  EXPECT_EQ(host->alerts.size(), 1u);
  auto plain = Encryptor::Decrypt(Encryptor::Encrypt(reply, kKey, kKey), kKey, kKey);
  ASSERT_TRUE(plain) << plain.error();
  // Decrypt itself removes the mark, so the result is the text without its first three bytes.
  EXPECT_EQ(*plain, reply.substr(3));
}

TEST_F(ControlCenterTest, PlatformCodeFollowsTheStore) {
  struct Row {
    PlatformContext::StoreType store;
    const char* code;
  } rows[] = {{PlatformContext::StoreType::AppleStore, "ap"},
              {PlatformContext::StoreType::GoogleStore, "go"},
              {PlatformContext::StoreType::AmazonStore, "az"},
              {PlatformContext::StoreType::Tstore, ""}};
  for (const auto& r : rows) {
    context->storeType = r.store;
    // The list is worked out at each call, unlike the request text, which is kept for the run; so
    // a changed store shows here at once.
    auto params = ControlCenter::RequestParameters();
    ASSERT_EQ(params.size(), 10u);
    // The platform is the ninth of ten parameters. A store without a code still has the entry,
    // with an empty value.
    EXPECT_EQ(params[8], (std::pair<std::string, std::string>{"platform", r.code}));
  }
}

TEST_F(ControlCenterTest, UserLevelFromTheReplyAndNoMessages) {
  // The level holds flag bits beside its value: 1024 with the log bit set switches local logging
  // on.
  reply = Reply(1024 | Profile::LOG_LOCAL, "");
  Request();
  EXPECT_TRUE(Diagnostics::Debugger::EnableLocalLog());
  EXPECT_FLOAT_EQ(Profile::AdFrequency(), 1.f);
  EXPECT_TRUE(host->alerts.empty());

  reply = R"({"protocolVer":"2.1","userLv":1280})";  // no message array
  Request();
  EXPECT_EQ(Profile::UserLv(), 1280);
  EXPECT_TRUE(host->alerts.empty());

  reply = R"({"protocolVer":"2.1"})";  // a missing level is 0, so the default
  Request();
  EXPECT_EQ(Profile::UserLv(), 1024);
}

TEST_F(ControlCenterTest, GiftIsCreditedOnceAndNeverShownAgain) {
  reply = Reply(1024, Gift("gift-1", "coin", "100"));
  Request();
  ASSERT_EQ(host->alerts.size(), 1u);
  EXPECT_EQ(host->alerts[0].title, "Hello!");
  EXPECT_EQ(host->alerts[0].message, "A gift\nCoin x 100");
  EXPECT_EQ(host->alerts[0].positive, "OK");
  EXPECT_EQ(context->recoverPoint, "showalert");
  EXPECT_TRUE(gains.empty());

  host->Press(true);
  // The source is ControlCenter_ followed by the message id, which ties a credit to its message.
  EXPECT_EQ(gains, (std::vector<Gain>{{"coin", 100, "ControlCenter_gift-1"}}));
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(ControlCenter::IsMessageUsed("gift-1"));
  EXPECT_EQ(rt::Prefs::GetInt("ControlCenter.UsedMessage.gift-1"), 1);

  Request();
  // Press takes an alert off the list, so an empty list means that the second reply showed
  // nothing.
  EXPECT_TRUE(host->alerts.empty());
  EXPECT_EQ(gains.size(), 1u);
}

// One gift id is credited at most once: listed twice in one reply it is shown once, and shown again by a
// later reply while its first alert is still open, the second confirmation credits nothing.
TEST_F(ControlCenterTest, AGiftIdListedTwiceIsCreditedOnce) {
  reply = Reply(1024, Gift("gift-3", "coin", "100") + "," + Gift("gift-3", "coin", "100") + "," + Gift("gift-4", "hammer", "1"));
  Request();
  ASSERT_EQ(host->alerts.size(), 2u);
  host->Press(true);
  host->Press(true);
  EXPECT_EQ(gains, (std::vector<Gain>{{"coin", 100, "ControlCenter_gift-3"}, {"hammer", 1, "ControlCenter_gift-4"}}));

  // Across replies: the first alert is still open when the next reply shows the gift again.
  gains.clear();
  reply = Reply(1024, Gift("gift-5", "coin", "7"));
  Request();
  Request();
  // The gift is marked on confirmation and not when shown, so both replies open an alert. The
  // first press credits 7 and sets the mark; the second finds it and adds nothing.
  ASSERT_EQ(host->alerts.size(), 2u);
  host->Press(true);
  host->Press(true);
  EXPECT_EQ(gains, (std::vector<Gain>{{"coin", 7, "ControlCenter_gift-5"}}));
  EXPECT_TRUE(ControlCenter::IsMessageUsed("gift-5"));
}

TEST_F(ControlCenterTest, AnAlertLeftUnconfirmedIsShownAgain) {
  reply = Reply(1024, Gift("gift-2", "gamemoney", "5", ""));
  // An item without a name is still known, so the gift is shown; gamemoney then appears as coin.
  items["gamemoney"] = "";
  Request();
  ASSERT_EQ(host->alerts.size(), 1u);
  EXPECT_EQ(host->alerts[0].message, "coin x 5");  // no description: no line break
  // Dismissing sets no used mark, which is why the next reply shows the gift again.
  host->Press(false);
  EXPECT_TRUE(gains.empty());
  Request();
  EXPECT_EQ(host->alerts.size(), 1u);
}

TEST_F(ControlCenterTest, PackageCreditsItsRewardsTimesTheAmount) {
  reply = Reply(1024, Gift("pkg-1", "starter_pkg", "3"));
  Request();
  ASSERT_EQ(host->alerts.size(), 1u);
  EXPECT_EQ(host->alerts[0].message, "A gift\nStarter x 3");
  host->Press(true);
  // Each reward is multiplied by the gift's amount: 500 x 3 = 1500 coins and 2 x 3 = 6 hammers.
  EXPECT_EQ(gains, (std::vector<Gain>{{"coin", 1500, "ControlCenter_pkg-1"}, {"hammer", 6, "ControlCenter_pkg-1"}}));
}

TEST_F(ControlCenterTest, ZeroNegativeAndOverflowingAmountsAreNeverCredited) {
  reply = Reply(1024, Gift("zero", "coin", "0"));
  Request();
  ASSERT_EQ(host->alerts.size(), 1u);
  EXPECT_EQ(host->alerts[0].message, "A gift\nCoin x 0");
  // A zero amount is shown, unlike a negative one, but confirming it neither credits nor marks the
  // message.
  host->Press(true);
  EXPECT_TRUE(gains.empty());
  EXPECT_FALSE(ControlCenter::IsMessageUsed("zero"));

  rt::LogCapture log;
  // 99999999999 is above 2147483647, the largest 32-bit int; ten is no number; sword is not among
  // the items. None of the four may reach an alert.
  reply = Reply(1024, Gift("neg", "coin", "-100") + "," + Gift("big", "coin", "99999999999") + "," +
                          Gift("nan", "coin", "ten") + "," + Gift("missing", "sword", "1"));
  Request();
  EXPECT_TRUE(host->alerts.empty());
  EXPECT_EQ(log.Count(rt::LogType::Error, "refused - neg"), 1);
  EXPECT_EQ(log.Count(rt::LogType::Error, "refused - big"), 1);
  EXPECT_EQ(log.Count(rt::LogType::Error, "refused - nan"), 1);
  // Even reached directly, a negative amount is refused.
  ControlCenter::Msg neg{"neg", "t", "d", "coin", "-5", "0", ""};
  ControlCenter::UseMessage(&neg);
  EXPECT_TRUE(gains.empty());
  EXPECT_FALSE(ControlCenter::IsMessageUsed("neg"));
}

TEST_F(ControlCenterTest, MessageIdNeverChoosesAnotherPreference) {
  // These ids equal the names of other preferences. Used marks are kept under the prefix
  // ControlCenter.UsedMessage., so confirming sets only the mark and leaves those preferences
  // untouched.
  reply = Reply(1024, Gift("GDPR_Agreed", "", "", "Welcome") + "," + Gift("QV_TermsAgree", "", "", "Hi"));
  Request();
  ASSERT_EQ(host->alerts.size(), 2u);
  host->Press(true);
  host->Press(true);
  EXPECT_FALSE(rt::Prefs::HasKey("GDPR_Agreed"));
  EXPECT_FALSE(Platform::IsTOSAgreed());
  EXPECT_FALSE(rt::Prefs::HasKey("QV_TermsAgree"));
  EXPECT_TRUE(ControlCenter::IsMessageUsed("GDPR_Agreed"));
  EXPECT_TRUE(ControlCenter::IsMessageUsed("QV_TermsAgree"));
}

TEST_F(ControlCenterTest, BadRepliesChangeNothingButTheInFlightFlag) {
  struct Row {
    const char* what;
    std::string body;
    bool raw;
    int status;
  } rows[] = {
      {"not ciphertext", "this is not base64!", true, 200},
      {"wrong length", rt::data::Base64Encode("short"), true, 200},
      {"not JSON", "userLv=99", false, 200},
      {"JSON null", "null", false, 200},
      {"an array", "[1,2,3]", false, 200},
      {"level of the wrong type", R"({"userLv":"high","message":[]})", false, 200},
      {"messages not an array", R"({"userLv":99,"message":{"idx":"a"}})", false, 200},
      {"a message not an object", R"({"userLv":99,"message":[7]})", false, 200},
      {"an error status", Reply(99, Gift("e", "coin", "1")), false, 500},
      {"an empty body", "", true, 200},
  };
  // The start value differs from the default 1024 by one flag, so both a taken-over 99 and a reset
  // to the default would show.
  Profile::SetUserLv(1024 | Profile::ENABLE_CHEAT);
  for (const auto& r : rows) {
    rt::LogCapture log;
    reply = r.body;
    raw = r.raw;
    status = r.status;
    Request();
    EXPECT_EQ(Profile::UserLv(), 1024 | Profile::ENABLE_CHEAT) << r.what;
    EXPECT_TRUE(host->alerts.empty()) << r.what;
    EXPECT_GE(log.Count(rt::LogType::Error) + log.Count(rt::LogType::Warning) + log.Count(rt::LogType::Exception), 1)
        << r.what;
  }
  EXPECT_TRUE(gains.empty());
}

TEST_F(ControlCenterTest, TheDecipheredReplyIsNotLogged) {
  Diagnostics::Debugger::SetEnableLocalLog(true);
  rt::LogCapture log;
  // The reply carries the log bit too, so applying its level leaves local logging on and the
  // checks below look at a log that is being written.
  reply = Reply(1024 | Profile::LOG_LOCAL, Gift("secret-idx-77", "coin", "1", "VerySecretText"));
  Request();
  EXPECT_TRUE(log.Contains("PallomirRequest.decrypted : "));
  EXPECT_FALSE(log.Contains("VerySecretText"));
  EXPECT_TRUE(log.Contains("PallomirRequest.Get http://127.0.0.1:"));
  EXPECT_FALSE(log.Contains(ControlCenter::RequestParam()));
  log.Clear();
  reply = R"({"userLv": 5, "note": "VerySecretText)";  // cut off inside a text
  Request();
  EXPECT_TRUE(log.Contains("JsonDeserializationException"));
  EXPECT_FALSE(log.Contains("VerySecret")) << "the parser's quote of the reply is left out";
}

TEST_F(ControlCenterTest, RequestThatTimesOut) {
  rt::net::HttpListener silent;
  std::vector<std::shared_ptr<rt::net::HttpExchange>> held;
  // Exchanges are kept and not answered while the loop runs, so the client's own time limit has to
  // end the request.
  silent.HandleDeferred("/", [&](std::shared_ptr<rt::net::HttpExchange> e) { held.push_back(e); });
  rt::net::HttpListenerOptions options;
  options.answerTimeoutSeconds = 0;
  ASSERT_TRUE(silent.Start(options));
  auto s = ControlCenter::Settings();
  s.host = "http://127.0.0.1:" + std::to_string(silent.port());
  s.timeoutSeconds = 0.3;
  ControlCenter::SetSettings(s);
  Profile::SetUserLv(1280);
  rt::LogCapture log;
  ControlCenter::GetControlCenterInfo();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ControlCenter::IsDataDownLoading() && std::chrono::steady_clock::now() < deadline) {
    silent.PumpMainThread();
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(ControlCenter::IsDataDownLoading());
  EXPECT_EQ(log.Count(rt::LogType::Warning, "PallomirRequest www.error : "), 1);
  EXPECT_EQ(Profile::UserLv(), 1280);
  // Held exchanges are answered and the listener stopped while held still exists, since the
  // handler refers to it.
  for (auto& e : held) e->Respond({});
  silent.Stop();
}

TEST_F(ControlCenterTest, NoRequestFromAnEUDeviceOrWithoutNetwork) {
  Profile::SetUserLv(1280);
  rt::net::SetReachabilityOverride(rt::net::NetworkReachability::NotReachable);
  ControlCenter::GetControlCenterInfo();
  EXPECT_FALSE(ControlCenter::IsDataDownLoading());
  // Without a network the level stays as it was, whereas for an EU country it falls back to the
  // default below.
  EXPECT_EQ(Profile::UserLv(), 1280);

  rt::net::SetReachabilityOverride(std::nullopt);
  host->country = "DE";
  NativeInterface::SetExt(host);
  ControlCenter::GetControlCenterInfo();
  EXPECT_FALSE(ControlCenter::IsDataDownLoading());
  EXPECT_EQ(Profile::UserLv(), 1024);
  // Extra frames and a pump give a wrongly sent request time to arrive before the list is checked.
  Frames(5);
  listener.PumpMainThread();
  EXPECT_TRUE(queries.empty());
}

TEST_F(ControlCenterTest, OneRequestAtATime) {
  Diagnostics::Debugger::SetEnableLocalLog(true);
  rt::LogCapture log;
  ControlCenter::GetControlCenterInfo();
  ControlCenter::GetControlCenterInfo();
  EXPECT_EQ(log.Count("ControlCenter.GetControlCenterInfo isDataDownLoading"), 1);
  // The first request is still under way, so the call inside Request() starts nothing and the loop
  // only waits for that first reply.
  Request();
  EXPECT_EQ(queries.size(), 1u);
}

TEST_F(ControlCenterTest, PushMessagesAreCheckedAsRepliesAre) {
  rt::vendor::PushMessage notice;
  // A message with only a notification is marked under the fixed id fbmessage, in the same set of
  // used marks as control-center messages.
  notice.notification = rt::vendor::PushNotification{"News", "A new theme is out"};
  ControlCenter::OnFIRMessageReceived(notice);
  ASSERT_EQ(host->alerts.size(), 1u);
  EXPECT_EQ(host->alerts[0].title, "News");
  EXPECT_EQ(host->alerts[0].message, "A new theme is out");
  host->Press(true);
  EXPECT_TRUE(ControlCenter::IsMessageUsed("fbmessage"));

  // A later control-center message with that id is dropped.
  reply = Reply(1024, Gift("fbmessage", "coin", "10"));
  Request();
  EXPECT_TRUE(host->alerts.empty());

  // A data message with a reward credits once, under its own mark, and a bad one is refused.
  rt::vendor::PushMessage gift;
  gift.data = rt::vendor::StringMap{{"idx", "QV_TermsAgree"}, {"title", "T"}, {"desc", "D"}, {"item", "coin"}, {"amount", "7"}};
  ControlCenter::OnFIRMessageReceived(gift);
  ASSERT_EQ(host->alerts.size(), 1u);
  host->Press(true);
  ControlCenter::OnFIRMessageReceived(gift);
  EXPECT_TRUE(host->alerts.empty());
  EXPECT_EQ(gains, (std::vector<Gain>{{"coin", 7, "ControlCenter_QV_TermsAgree"}}));
  EXPECT_FALSE(rt::Prefs::HasKey("QV_TermsAgree"));

  rt::vendor::PushMessage bad;
  bad.data = rt::vendor::StringMap{{"idx", "p2"}, {"title", "T"}, {"desc", "D"}, {"item", "coin"}, {"amount", "-7"}};
  ControlCenter::OnFIRMessageReceived(bad);
  rt::vendor::PushMessage noTitle;
  // Without a title the message is dropped too, though it has an id and a text.
  noTitle.data = rt::vendor::StringMap{{"idx", "p3"}, {"desc", "D"}};
  ControlCenter::OnFIRMessageReceived(noTitle);
  EXPECT_TRUE(host->alerts.empty());

  // From the service's thread the message waits for the main thread.
  rt::vendor::PushMessage later;
  later.data = rt::vendor::StringMap{{"idx", "p4"}, {"title", "T"}, {"desc", "D"}};
  std::thread([&] { ControlCenter::OnFIRMessageReceived(later); }).join();
  EXPECT_TRUE(host->alerts.empty());
  MainThreadKeeper::Instance()->Initialize();
  Frame();
  EXPECT_EQ(host->alerts.size(), 1u);
}

TEST_F(ControlCenterTest, MessagesGoToTheCallbackWhenOneIsSet) {
  std::vector<std::string> seen;
  ControlCenter::OnMessageArrived = [&](const ControlCenter::Msg& m) { seen.push_back(m.idx); };
  // Only b lacks both item and text; a has both, and c has text alone, which is enough.
  reply = Reply(1024, Gift("a", "coin", "1") + "," + Gift("b", "", "", "") + "," + Gift("c", "", "", "text"));
  Request();
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "c"}));  // one with neither item nor text is dropped
  EXPECT_TRUE(host->alerts.empty());
}

TEST_F(ControlCenterTest, PushMessagesAreSubscribedOnceTheVendorIsReady) {
  ControlCenter::GetControlCenterInfo();
  // Subscribing waits across frames until the vendor check is flagged as finished and good; until
  // then the handler list must stay empty.
  Frames(3);
  EXPECT_TRUE(rt::vendor::Services::messaging()->MessageReceived.empty());
  Platform::SetCheckAndFixedFirebase(true);
  Platform::SetFinishedCheckFirebase(true);
  Frames(2);
  EXPECT_FALSE(rt::vendor::Services::messaging()->MessageReceived.empty());
}

TEST_F(ControlCenterTest, GiftsGoToTheCatalogueAndWalletOfTheModule) {
  // Default hooks replace the recording ones, so the gifts reach the real catalogue and wallet.
  ControlCenter::Wallet = ControlCenter::GiftWallet{};
  TollvaneContext* catalogue = nullptr;
  // The items are filled in before the component wakes, because waking builds the wallet from
  // them.
  rt::BuildThenWake([&] {
    catalogue = rt::GameObject::Create("catalogue")->AddComponent<TollvaneContext>();
    InventoryItem coin;
    coin.id = "coin";
    coin.name = "Coins";
    coin.count = 300;
    coin.consumable = true;
    InventoryItem hammer;
    hammer.id = "hammer";
    hammer.consumable = true;
    ShopItem starter;
    starter.id = "starter";
    starter.rewards = {{"coin", 500}, {"hammer", 2}};
    InventoryItem pkg;
    pkg.id = "starter_pkg";
    catalogue->inventoryItems = {coin, hammer, pkg};
    catalogue->shopItems = {starter};
  });
  ASSERT_EQ(Context::Tollvane.get(), catalogue);
  // Confirmed in order: 300 + 100 = 400 coins, then 2 x 500 more make 1400, with 2 x 2 = 4
  // hammers. The third gift would make 2147484400, above 2147483647, and is refused whole, leaving
  // 1400.
  reply = Reply(1024, Gift("w1", "coin", "100") + "," + Gift("w2", "starter_pkg", "2") + "," +
                          Gift("w3", "coin", "2147483000"));
  Request();
  ASSERT_EQ(host->alerts.size(), 3u);
  EXPECT_EQ(host->alerts[0].message, "A gift\nCoins x 100");
  host->Press(true);
  EXPECT_EQ(Wallet::GetItemCount("coin"), 400);
  host->Press(true);
  EXPECT_EQ(Wallet::GetItemCount("coin"), 1400);
  EXPECT_EQ(Wallet::GetItemCount("hammer"), 4);
  // The package itself is not counted as an item; only its contents are.
  EXPECT_EQ(Wallet::GetItemCount("starter_pkg"), 0);
  rt::LogCapture log;
  host->Press(true);  // would pass the counter's range: refused
  EXPECT_EQ(Wallet::GetItemCount("coin"), 1400);
  EXPECT_EQ(log.Count(rt::LogType::Error, "would overflow"), 1);
  EXPECT_NE(rt::Prefs::GetString("wallet_inventory").find("1400"), std::string::npos);
  // The wallet is static and would keep these counts for later tests.
  Wallet::Reset();
}

TEST_F(ControlCenterTest, PlainRequestPassesTheBodyUnchanged) {
  raw = true;
  reply = "plain text";
  std::optional<std::string> got;
  PallomirRequest::GET_Plain("http://127.0.0.1:" + std::to_string(listener.port()) + "/api/v1/profile?x=1",
                             [&](const std::string& t) { got = t; });
  // A request without a callback is not started: the call returns null.
  EXPECT_EQ(PallomirRequest::GET("http://127.0.0.1:1/none", nullptr), nullptr);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!got && std::chrono::steady_clock::now() < deadline) {
    listener.PumpMainThread();
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(got, "plain text");
}
