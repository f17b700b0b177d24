// The outside-service clients: the desktop ones answer offline as their services would, on the thread
// where those answer; the recording fakes fire what the test tells them, where the service would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>

#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/vendor/Desktop.h"
#include "runtime/testing/Fakes.h"
#include "runtime/vendor/ServiceThread.h"
#include "runtime/vendor/Services.h"
#include "runtime/RuntimeFixture.h"

namespace fs = std::filesystem;
using namespace rt::vendor;

namespace {

// What arrived, and whether on the main thread; filled from any thread.
struct Inbox {
  // One arrival: the text the callback built and the thread it ran on, both taken at the moment of
  // Put.
  struct Item {
    std::string what;
    bool onMain;
  };
  // IsMainThread is asked here, on the caller's thread, so the flag describes the callback that
  // called Put and not the test that reads the inbox later. Call it straight from the callback
  // under test; putting from a posted call would record that call's thread instead.
  void Put(std::string what) {
    std::lock_guard lock(mutex);
    items.push_back({std::move(what), rt::Application::IsMainThread()});
  }
  // Returns a copy made under the lock, so a test can compare it while another thread is still
  // free to Put.
  std::vector<std::string> What() {
    std::lock_guard lock(mutex);
    std::vector<std::string> out;
    for (auto& i : items) out.push_back(i.what);
    return out;
  }
  // True for an empty inbox as well, so it proves something only next to a check of What() that
  // expects entries.
  bool AllOnMain() {
    std::lock_guard lock(mutex);
    for (auto& i : items)
      if (!i.onMain) return false;
    return true;
  }
  // Not the opposite of AllOnMain: with arrivals from both kinds of thread both are false, and
  // with no arrivals both are true.
  bool NoneOnMain() {
    std::lock_guard lock(mutex);
    for (auto& i : items)
      if (i.onMain) return false;
    return true;
  }
  void Clear() {
    std::lock_guard lock(mutex);
    items.clear();
  }
  // Guards items. Callbacks hold the inbox by reference, so it must outlive them; the tests drain
  // the service thread or run frames before it goes out of scope.
  std::mutex mutex;
  std::vector<Item> items;
};

class VendorTest : public RuntimeTest {
 protected:
  // The base fixture comes up first, then the registry is reset, so a test starts from the desktop
  // clients whatever was installed before it.
  void SetUp() override {
    RuntimeTest::SetUp();
    Services::ResetToDesktop();
  }
  // Reverse order of SetUp: clients a test installed are dropped while the runtime is still up,
  // and none of them stays registered for the next test.
  void TearDown() override {
    Services::ResetToDesktop();
    RuntimeTest::TearDown();
  }
};

// ---- Desktop ad network ---------------------------------------------------------------------------

class DesktopAdsTest : public VendorTest {
 protected:
  // Installs after VendorTest::SetUp, whose reset would otherwise put another client in place of
  // this one. The pointer is also kept under its concrete type, because the tests need calls the
  // AdNetwork interface is not used for here, such as fullScreenAd and FailNextLoads. The cast to
  // the interface type picks the Install meant for ad networks.
  void SetUp() override {
    VendorTest::SetUp();
    net = std::make_shared<DesktopAdNetwork>();
    Services::Install(std::shared_ptr<AdNetwork>(net));
  }
  // LoadAd only starts the load; the answer comes on the service thread. Draining that thread
  // makes IsLoaded and the OnAdLoaded handlers settled by the time this returns.
  void LoadVideo(RewardBasedVideoAd& video) {
    video.LoadAd(AdRequest{{{"npa", "1"}}}, "video-unit");
    ServiceThread::Drain();
  }
  std::shared_ptr<DesktopAdNetwork> net;
  Inbox inbox;
};

// Follows one video through its life: loaded on the service thread, shown, played by frames, and
// rewarded and closed on the main thread.
TEST_F(DesktopAdsTest, RewardedVideoPlaysOverTheGameThenRewardsOnTheMainThread) {
  rt::LogCapture log;
  RewardBasedVideoAd& video = Services::adNetwork()->RewardBasedVideo();
  EXPECT_EQ(&video, &Services::adNetwork()->RewardBasedVideo());  // one shared object
  video.OnAdLoaded.Add([&](RewardBasedVideoAd&) { inbox.Put("loaded"); });
  LoadVideo(video);
  EXPECT_EQ(inbox.What(), std::vector<std::string>{"loaded"});
  EXPECT_TRUE(inbox.NoneOnMain());  // the network's own thread
  EXPECT_TRUE(video.IsLoaded());
  EXPECT_FALSE(video.MediationAdapterClassName().empty());
  EXPECT_TRUE(log.Contains("RewardBasedVideo.LoadAd video-unit npa=1"));

  // Drops the "loaded" entry, which came from the service thread and would make the AllOnMain
  // check below fail.
  inbox.Clear();
  video.OnAdOpening.Add([&](RewardBasedVideoAd&) { inbox.Put("opening"); });
  video.OnAdRewarded.Add([&](RewardBasedVideoAd&, const Reward& r) { inbox.Put("rewarded " + r.type); });
  video.OnAdCompleted.Add([&](RewardBasedVideoAd&) { inbox.Put("completed"); });
  video.OnAdClosed.Add([&](RewardBasedVideoAd&) { inbox.Put("closed"); });
  video.Show();
  // Showing uses up the loaded video at once, before any frame has run, so a second Show needs a
  // new LoadAd.
  EXPECT_FALSE(video.IsLoaded());
  EXPECT_EQ(net->fullScreenAd().kind, FullScreenAd::Kind::RewardedVideo);
  EXPECT_TRUE(inbox.What().empty());  // nothing inside Show

  rt::Time::SetTimeScale(0.f);  // the game's time scale does not hold the ad
  // Sixty frames bring elapsed to about 1 second, so a frame counts as 1/60 second for the ad even
  // with the time scale at 0.
  Frames(60);
  EXPECT_EQ(inbox.What(), std::vector<std::string>{"opening"});
  EXPECT_NEAR(net->fullScreenAd().elapsed, 1.f, 1e-3);
  EXPECT_EQ(net->fullScreenAd().duration, DesktopAdNetwork::kVideoSeconds);
  // Runs the rest of the video: the 60 frames already played are taken off and one is added, so
  // the total ends one frame past the full length and rounding in the summed frame times cannot
  // leave the ad just short of its end.
  Frames(static_cast<int>(DesktopAdNetwork::kVideoSeconds * 60) - 60 + 1);
  // The order matters to game code: the reward is heard before the close, so a handler for closing
  // can already know whether the player earned it.
  EXPECT_EQ(inbox.What(), (std::vector<std::string>{"opening", "rewarded coins", "completed", "closed"}));
  EXPECT_TRUE(inbox.AllOnMain());
  EXPECT_EQ(net->fullScreenAd().kind, FullScreenAd::Kind::None);

  // Not loaded again: showing warns and nothing plays.
  video.Show();
  EXPECT_EQ(net->fullScreenAd().kind, FullScreenAd::Kind::None);
  // The first Show must not have warned either, since the count covers the log since the start of
  // the test.
  EXPECT_EQ(log.Count(rt::LogType::Warning, "RewardBasedVideo.Show"), 1);
}

// Half a second into the video it is closed by hand. The 300 frames after that leave time for a
// reward that would arrive late, and the inbox must still hold nothing but the close.
TEST_F(DesktopAdsTest, AVideoClosedEarlyDoesNotReward) {
  RewardBasedVideoAd& video = net->RewardBasedVideo();
  video.OnAdRewarded.Add([&](RewardBasedVideoAd&, const Reward&) { inbox.Put("rewarded"); });
  video.OnAdClosed.Add([&](RewardBasedVideoAd&) { inbox.Put("closed"); });
  LoadVideo(video);
  video.Show();
  Frames(30);
  net->CloseFullScreenAd();
  Frames(300);
  EXPECT_EQ(inbox.What(), std::vector<std::string>{"closed"});
}

// One interstitial object goes through a failed load, a good load, a show and a close, then is
// destroyed during a second show; a banner follows with its own rules.
TEST_F(DesktopAdsTest, InterstitialsAndBannersLoadShowAndFailAsTold) {
  auto ad = net->CreateInterstitial("inter-unit");
  ad->OnAdLoaded.Add([&](InterstitialAd&) { inbox.Put("loaded"); });
  ad->OnAdFailedToLoad.Add([&](InterstitialAd&, const std::string& m) { inbox.Put("failed " + m); });
  ad->OnAdOpening.Add([&](InterstitialAd&) { inbox.Put("opening"); });
  // Compares the sender's address with the ad the test holds, so an event raised with some other
  // object as sender shows up in the text as "closed by another".
  ad->OnAdClosed.Add([&](InterstitialAd& sender) { inbox.Put(&sender == ad.get() ? "closed" : "closed by another"); });
  // The text given here comes back in OnAdFailedToLoad, which is the "failed No fill" expected
  // below. The ad object survives the failure and is loaded again afterwards.
  net->FailNextLoads("No fill");
  ad->LoadAd({});
  ServiceThread::Drain();
  EXPECT_FALSE(ad->IsLoaded());
  net->FailNextLoads("");
  ad->LoadAd({});
  ServiceThread::Drain();
  ASSERT_TRUE(ad->IsLoaded());
  ad->OnAdLeavingApplication.Add([&](InterstitialAd&) { inbox.Put("clicked"); });
  ad->Show();
  // 30 frames are half a second, still inside kInterstitialSeconds, so the close on the next lines
  // is refused: it returns false and the ad stays up.
  Frames(30);
  EXPECT_FALSE(net->fullScreenAd().closable());  // the close button comes after its seconds
  EXPECT_FALSE(net->CloseFullScreenAd());
  // A click is heard through OnAdLeavingApplication and does not close the ad, which is still the
  // full-screen one after the wait below.
  net->ClickFullScreenAd();
  // Comes on top of the 30 frames already run, so the ad is well past kInterstitialSeconds. That
  // time only makes it closable; unlike the video, it does not end by itself.
  Frames(static_cast<int>(DesktopAdNetwork::kInterstitialSeconds * 60) + 2);
  EXPECT_EQ(net->fullScreenAd().kind, FullScreenAd::Kind::Interstitial) << "an interstitial waits for the player";
  EXPECT_TRUE(net->fullScreenAd().closable());
  EXPECT_TRUE(net->CloseFullScreenAd());
  // Gives the close a frame to be reported before the inbox is compared.
  Frame();
  EXPECT_EQ(inbox.What(), (std::vector<std::string>{"failed No fill", "loaded", "opening", "clicked", "closed"}));
  EXPECT_FALSE(ad->IsLoaded());

  // Destroyed while it shows: no event reaches it afterwards.
  ad->LoadAd({});
  ServiceThread::Drain();
  ad->Show();
  // Giving up the handle must take the ad off the screen. An interstitial waits for the player
  // however long it runs, so finding None after 200 frames can only come from the destruction and
  // not from time running out.
  ad.reset();
  Frames(200);
  EXPECT_EQ(net->fullScreenAd().kind, FullScreenAd::Kind::None);

  auto banner = net->CreateBanner("banner-unit", AdSize::SmartBanner(), AdPosition::Top);
  banner->LoadAd({});
  // Banner visibility follows Show and Hide directly: it is checked with no frame and no drain in
  // between.
  banner->Show();
  EXPECT_TRUE(net->bannerVisible());
  EXPECT_EQ(net->bannerPosition(), AdPosition::Top);
  banner->Hide();
  EXPECT_FALSE(net->bannerVisible());
  banner->Show();
  // Destroyed without a Hide, a visible banner must still leave the screen.
  banner.reset();
  EXPECT_FALSE(net->bannerVisible());
}

// ---- Desktop store --------------------------------------------------------------------------------

struct StoreRecorder : StoreListener {
  Inbox inbox;
  // What ProcessPurchase answers the store. It stays true in these tests, so a purchase counts as
  // finished as soon as it is delivered.
  bool complete = true;
  void OnInitialized() override { inbox.Put("initialized"); }
  void OnInitializeFailed(InitializationFailureReason r) override { inbox.Put(std::string("init failed ") + Name(r)); }
  bool ProcessPurchase(const Product& p) override {
    inbox.Put("purchased " + p.definition.id + " " + p.transactionID);
    return complete;
  }
  // The product is null when the store has none to name, as for an unknown id or a store that is
  // not ready; it is written as "?" so the tests can tell that case.
  void OnPurchaseFailed(const Product* p, PurchaseFailureReason r) override {
    inbox.Put("failed " + (p ? p->definition.id : std::string("?")) + " " + Name(r));
  }
};

// Two products for the two ways of finding a store id: coins_100 has one of its own for
// GooglePlay, while no_ads has none and falls back to its own id.
std::vector<ProductDefinition> Catalogue() {
  return {{"coins_100", ProductType::Consumable, {{"GooglePlay", "com.nib.coins100"}}},
          {"no_ads", ProductType::NonConsumable, {}}};
}

TEST_F(VendorTest, DesktopStorePurchasesSucceedFailOrCancelAsTold) {
  DesktopStore store;
  StoreRecorder listener;
  // Set before Initialize, and read back from the product's metadata as the currency code and as
  // the formatted "$4.99".
  store.SetPrice("coins_100", "USD", 4.99);
  store.Initialize(listener, Catalogue(), "GooglePlay");
  // Initialize returns before the listener hears anything; the answer comes with the next frame,
  // so a caller may finish its own set-up first.
  EXPECT_TRUE(listener.inbox.What().empty());
  Frame();
  ASSERT_EQ(listener.inbox.What(), std::vector<std::string>{"initialized"});
  auto coins = store.WithID("coins_100");
  ASSERT_TRUE(coins);
  EXPECT_EQ(coins->storeSpecificId, "com.nib.coins100");
  EXPECT_EQ(coins->metadata.isoCurrencyCode, "USD");
  EXPECT_EQ(coins->metadata.localizedPriceString, "$4.99");
  EXPECT_EQ(store.WithID("no_ads")->storeSpecificId, "no_ads");  // no id for this store: its own id

  struct Case {
    DesktopStore::Outcome outcome;
    const char* product;
    const char* heard;
  };
  // The rows share one store, so their order counts. Only successes use up a transaction number:
  // coins_100 gets desktop.1, the failure and the cancel take none, and no_ads gets desktop.2. The
  // last row shows that an id outside the catalogue fails even when the store is told to succeed,
  // with no product to name.
  const Case cases[] = {
      {DesktopStore::Outcome::Succeed, "coins_100", "purchased coins_100 desktop.1"},
      {DesktopStore::Outcome::Fail, "coins_100", "failed coins_100 PaymentDeclined"},
      {DesktopStore::Outcome::Cancel, "no_ads", "failed no_ads UserCancelled"},
      {DesktopStore::Outcome::Succeed, "no_ads", "purchased no_ads desktop.2"},
      {DesktopStore::Outcome::Succeed, "gems", "failed ? ProductUnavailable"},
  };
  for (const auto& c : cases) {
    listener.inbox.Clear();
    store.SetOutcome(c.outcome);
    store.InitiatePurchase(c.product);
    EXPECT_TRUE(listener.inbox.What().empty()) << c.heard;  // answered in a later frame
    Frame();
    EXPECT_EQ(listener.inbox.What(), std::vector<std::string>{c.heard});
    EXPECT_TRUE(listener.inbox.AllOnMain());
  }
  EXPECT_FALSE(store.WithID("coins_100")->hasReceipt);  // consumed
  EXPECT_TRUE(store.WithID("no_ads")->hasReceipt);      // kept for restores

  bool restored = false;
  // The answer is written into a local by reference, so the frame must run before this test ends.
  store.RestoreTransactions([&](bool ok) { restored = ok; });
  Frame();
  EXPECT_TRUE(restored);
}

TEST_F(VendorTest, DesktopStoreRefusesBeforeItIsReadyAndCanFailToInitialise) {
  DesktopStore store;
  StoreRecorder listener;
  store.FailInitialization(InitializationFailureReason::PurchasingUnavailable);
  store.Initialize(listener, Catalogue(), "GooglePlay");
  // Asked in the same frame as the failing Initialize. Both answers arrive in the next frame in
  // the order of the calls, and the purchase names no product because the failed store has none.
  store.InitiatePurchase("coins_100");
  Frame();
  EXPECT_EQ(listener.inbox.What(),
            (std::vector<std::string>{"init failed PurchasingUnavailable", "failed ? PurchasingUnavailable"}));
  EXPECT_TRUE(store.products().empty());

  // A second Initialize drops answers meant for the first listener.
  StoreRecorder second;
  // An empty optional lifts the failure set above, so what follows is decided by the catalogue
  // alone.
  store.FailInitialization(std::nullopt);
  store.Initialize(listener, Catalogue(), "GooglePlay");
  // No frame has run, so the first answer is still waiting when this call replaces the listener.
  // The empty catalogue gives the second listener a failure of its own, NoProductsAvailable.
  store.Initialize(second, {}, "GooglePlay");
  // Removes the two failures from the first half, so the check for silence below covers only the
  // replaced Initialize.
  listener.inbox.Clear();
  Frame();
  EXPECT_TRUE(listener.inbox.What().empty());
  EXPECT_EQ(second.inbox.What(), std::vector<std::string>{"init failed NoProductsAvailable"});
}

// ---- Threads: service thread answers, fakes firing from it -----------------------------------------

TEST_F(VendorTest, ACallbackFiredOnTheServiceThreadArrivesWhereTheTestSeesIt) {
  auto messaging = std::make_shared<FakeMessaging>();
  Services::Install(std::shared_ptr<Messaging>(messaging));
  Inbox inbox;
  // The id is kept because Remove needs it to take this handler off again at the end of the test.
  int id = Services::messaging()->MessageReceived.Add([&](const PushMessage& m) {
    // Notification and data are both optional in a message. With neither, the text is just "-",
    // which is what the second message gives.
    std::string what = m.notification ? m.notification->title + "/" + m.notification->body : "-";
    if (m.data)
      for (auto& [k, v] : *m.data) what += " " + k + "=" + v;
    // Put here records the service thread. The posted call below takes its own copy of the text,
    // since this callback has returned by the time a frame runs it, and its Put then records the
    // main thread.
    inbox.Put(what);
    // The game hops to the main thread with what it got.
    MainThreadCalls::Post([&inbox, what] { inbox.Put("main " + what); });
  });
  Services::messaging()->TokenReceived.Add([&](const std::string& token) { inbox.Put("token " + token); });

  messaging->DeliverToken("abc");
  messaging->DeliverMessage({"sender", "m1", StringMap{{"itemId", "coin"}, {"amount", "5"}}, PushNotification{"Gift", "5 coins"}});
  messaging->DeliverMessage({"sender", "m2", std::nullopt, std::nullopt});
  ServiceThread::Drain();
  // The data comes out in key order, amount before itemId, although the message was built the
  // other way round.
  EXPECT_EQ(inbox.What(), (std::vector<std::string>{"token abc", "Gift/5 coins amount=5 itemId=coin", "-"}));
  EXPECT_TRUE(inbox.NoneOnMain());

  inbox.Clear();
  // Posted calls wait for a frame: draining the service thread did not run them, which is why no
  // "main" entry was in the list above.
  Frame();
  EXPECT_EQ(inbox.What(), (std::vector<std::string>{"main Gift/5 coins amount=5 itemId=coin", "main -"}));
  EXPECT_TRUE(inbox.AllOnMain());

  Services::messaging()->MessageReceived.Remove(id);
  inbox.Clear();
  messaging->DeliverMessage({});
  ServiceThread::Drain();
  EXPECT_TRUE(inbox.What().empty());
}

TEST_F(VendorTest, ReadinessChecksFinishOnTheServiceThreadWithTheResultWrittenFirst) {
  auto fake = std::make_shared<FakeAnalytics>();
  Services::Install(std::shared_ptr<Analytics>(fake));
  // Atomic because the callback writes them on the service thread while the test reads them on its
  // own.
  std::atomic<bool> ready{false}, finished{false};
  // Starts as true so that a callback that never ran would fail the check for false.
  std::atomic<bool> onMain{true};
  Services::analytics()->CheckDependenciesAsync([&](DependencyStatus s) {
    onMain = rt::Application::IsMainThread();
    // The result is stored before the finished flag, both with release order. A reader that sees
    // finished set through an acquiring load therefore also sees the result that belongs to it;
    // swapping the two stores would let it read a stale one.
    ready.store(s == DependencyStatus::Available, std::memory_order_release);
    finished.store(true, std::memory_order_release);
  });
  Frames(3);
  EXPECT_FALSE(finished);  // waits for the test
  // An unavailable result still finishes the check, so code waiting on it must look at both flags:
  // finished alone does not mean ready.
  fake->CompleteCheck(DependencyStatus::UnavailableMissing);
  ServiceThread::Drain();
  EXPECT_TRUE(finished);
  EXPECT_FALSE(ready);
  EXPECT_FALSE(onMain);

  // The desktop check answers Available by itself.
  Services::Install(std::shared_ptr<Analytics>());
  // Cleared so the check below can only pass through the new callback. The empty pointer installed
  // above brought back the desktop client, which needs no CompleteCheck.
  finished = false;
  Services::analytics()->CheckDependenciesAsync([&](DependencyStatus s) {
    ready = s == DependencyStatus::Available;
    finished = true;
  });
  ServiceThread::Drain();
  EXPECT_TRUE(finished);
  EXPECT_TRUE(ready);
}

// ---- The other desktop clients, offline --------------------------------------------------------------

class ConversionReceiver : public rt::Behaviour {
  RT_COMPONENT(ConversionReceiver, rt::Behaviour, "Tests.ConversionReceiver")
 public:
  std::vector<std::string> heard;
  // Reached by its name as text, not through a direct call, so the name must match the message the
  // attribution client sends.
  void didReceiveConversionDataWithError(const std::string& error) { heard.push_back("error " + error); }
  void onInviteLinkGeneratedFail() { heard.push_back("link failed"); }
};
// Ties the message names to the methods. A method left out of this list would not be found by
// name, and heard would stay short.
RT_MESSAGES(ConversionReceiver, {"didReceiveConversionDataWithError", &ConversionReceiver::didReceiveConversionDataWithError},
            {"onInviteLinkGeneratedFail", &ConversionReceiver::onInviteLinkGeneratedFail});

TEST_F(VendorTest, DesktopClientsLogWhatTheyAreAskedAndAnswerAsOffline) {
  rt::LogCapture log;
  Inbox inbox;

  Services::analytics()->LogEvent("Tollvane_Use", {{"v1", "hammer"}, {"v2", "1"}});
  // The cast works only while the desktop client is the installed one. Flush has to come before
  // the log is read, because the line is written on another thread.
  std::dynamic_pointer_cast<DesktopAnalytics>(Services::analytics())->Flush();  // logged off the caller's thread
  EXPECT_TRUE(log.Contains("[vendor] Analytics.LogEvent Tollvane_Use v1:hammer v2:1"));
  Services::attribution()->SetDevKey("secret-key");
  EXPECT_FALSE(log.Contains("secret-key"));
  // A purchase's order id reaches the service whole but the log only by its length.
  Services::attribution()->TrackRichEvent("af_purchase", {{"orderID", "GPA.3344-5566-7788"}, {"item", "coins1"}});
  // The order id GPA.3344-5566-7788 has 18 characters, hence the 18 in the log. The parameters are
  // listed by key, so item comes before orderID.
  EXPECT_TRUE(log.Contains("[vendor] Attribution.TrackRichEvent af_purchase {item=coins1, orderID=***(18 chars)}"));
  EXPECT_FALSE(log.Contains("GPA.3344"));

  auto remote = Services::remoteConfig();
  remote->SetDefaults({{"ApkVersion", "default local string"}});
  // Offline the fetch ends as Faulted on the service thread. There is then nothing to activate,
  // and GetString goes on giving the default set above.
  remote->FetchAsync(0, [&](TaskOutcome o) { inbox.Put(o == TaskOutcome::Faulted ? "faulted" : "other"); });
  ServiceThread::Drain();
  EXPECT_EQ(remote->lastFetchStatus(), FetchStatus::Failure);
  EXPECT_EQ(remote->lastFetchFailureReason(), FetchFailureReason::Error);
  EXPECT_FALSE(remote->ActivateFetched());
  EXPECT_EQ(remote->GetString("ApkVersion"), "default local string");
  EXPECT_EQ(remote->GetString("missing"), "");

  // The process id keeps test runs going on at the same time from using each other's file.
  auto path = fs::temp_directory_path() / ("nib-vendor-" + std::to_string(::getpid()) + ".bin");
  // Progress is optional and left null here; the end callback is still called, with false, and no
  // file is left at the path.
  Services::cloudStorage()->DownloadToFile("gs://bucket/levelData.bin", path.string(), nullptr,
                                           [&](bool ok, const std::string&) { inbox.Put(ok ? "downloaded" : "no download"); });
  ServiceThread::Drain();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(inbox.What(), (std::vector<std::string>{"faulted", "no download"}));
  EXPECT_TRUE(inbox.NoneOnMain());

  // Attribution answers by name on the main thread.
  auto* receiver = rt::GameObject::Create("AppsFlyerTrackerCallbacks")->AddComponent<ConversionReceiver>();
  // The string is the name of the GameObject created above: the answer goes to whatever object
  // bears it, so the two must agree.
  Services::attribution()->GetConversionData("AppsFlyerTrackerCallbacks");
  Services::attribution()->GenerateUserInviteLink({{"channel", "share"}}, "AppsFlyerTrackerCallbacks");
  EXPECT_TRUE(receiver->heard.empty());
  Frame();
  ASSERT_EQ(receiver->heard.size(), 2u);
  // rfind from position 0 only tests the beginning, leaving the wording of the error free.
  EXPECT_EQ(receiver->heard[0].rfind("error ", 0), 0u);
  EXPECT_EQ(receiver->heard[1], "link failed");
  EXPECT_FALSE(Services::attribution()->GetDeviceId().empty());

  // Social: a local account, signed in by the login; what needs the network fails.
  inbox.Clear();
  auto social = Services::social();
  social->Init([&] { inbox.Put("init"); });
  // Asked before the login, so it is answered with the not-logged-in error even though the login
  // is requested before any frame runs. The same question after the login gets the granted
  // permissions.
  social->GraphApi("/me/permissions", HttpMethod::Get, [&](const SocialResult& r) { inbox.Put("early " + r.error); });
  social->LogInWithPublishPermissions({"publish_actions"}, [&](const SocialResult& r) {
    inbox.Put(std::string(r.cancelled ? "cancelled " : "answered ") + r.rawResult);
  });
  social->GraphApi("/me/permissions", HttpMethod::Get, [&](const SocialResult& r) { inbox.Put("graph " + r.rawResult); });
  social->GraphApi("/me/og.likes", HttpMethod::Post, [&](const SocialResult& r) { inbox.Put("like " + r.error); });
  social->FeedShare("", "", "", "hello", "", [&](const SocialResult& r) { inbox.Put(r.cancelled ? "share cancelled" : "shared"); });
  // One frame delivers the six answers, in the order the calls were made.
  Frame();
  auto heard = inbox.What();
  // Asserted, not just expected, because the lines below index into the list.
  ASSERT_EQ(heard.size(), 6u);
  EXPECT_EQ(heard[0], "init");
  EXPECT_EQ(heard[1], "early The player is not logged in (desktop build)");
  EXPECT_EQ(heard[2], R"(answered {"granted_permissions":["publish_actions"],"is_logged_in":true})");
  EXPECT_EQ(heard[3], R"(graph {"data":[{"permission":"publish_actions","status":"granted"}]})");
  EXPECT_EQ(heard[4], "like The network is not reachable (desktop build)");
  EXPECT_EQ(heard[5], "share cancelled");
  EXPECT_TRUE(social->IsInitialized());
  EXPECT_TRUE(social->IsLoggedIn());
  EXPECT_TRUE(inbox.AllOnMain());
}

struct MatchRecorder : RealTimeListener {
  std::vector<std::string> heard;
  // The fraction of the progress is cut off, so the text does not depend on how a float is
  // printed.
  void OnRoomSetupProgress(float p) override { heard.push_back("progress " + std::to_string(static_cast<int>(p))); }
  void OnRoomConnected(bool ok) override { heard.push_back(ok ? "connected" : "not connected"); }
  void OnLeftRoom() override { heard.push_back("left"); }
  void OnParticipantLeft(const Participant& p) override { heard.push_back("participant left " + p.participantId); }
  void OnPeersConnected(const std::vector<std::string>&) override { heard.push_back("peers connected"); }
  void OnPeersDisconnected(const std::vector<std::string>&) override { heard.push_back("peers disconnected"); }
  void OnRealTimeMessageReceived(bool, const std::string&, const std::vector<std::uint8_t>&) override {
    heard.push_back("message");
  }
};

TEST_F(VendorTest, DesktopMatchesCannotSetUpARoomOffline) {
  MatchRecorder listener;
  auto matches = Services::realTimeMatches();
  matches->CreateQuickGame(1, 1, 0, listener);
  Frame();
  // Offline a room gets as far as one progress report and then fails through OnRoomConnected with
  // false; there is no separate failure call to listen for.
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"progress 20", "not connected"}));
  EXPECT_FALSE(matches->IsRoomConnected());

  // Leaving before the answer: only the leave is heard.
  listener.heard.clear();
  matches->CreateQuickGame(1, 1, 0, listener);
  // Leaves in the same frame as the request, so the pending progress and connection answers are
  // dropped and must not reach the listener after it has left.
  matches->LeaveRoom();
  Frame();
  EXPECT_EQ(listener.heard, std::vector<std::string>{"left"});
}

// ---- Registry and fakes --------------------------------------------------------------------------

TEST_F(VendorTest, InstalledFakesRecordTheirCallsUntilTheDesktopClientIsPutBack) {
  auto desktop = Services::gameAnalytics();
  auto fake = std::make_shared<FakeGameAnalytics>();
  Services::Install(std::shared_ptr<GameAnalytics>(fake));
  EXPECT_EQ(Services::gameAnalytics(), fake);
  Services::gameAnalytics()->NewBusinessEvent("USD", 499, "coins_100", "coins_100", "iap");
  Services::gameAnalytics()->NewAdEvent(GAAdAction::RewardReceived, GAAdType::RewardedVideo, "admob", "shop");
  Services::gameAnalytics()->NewDesignEvent("level:start", 3.5f);
  // Texts gives the calls in the order made, with their arguments written out, so a changed
  // argument or an extra call fails the comparison.
  EXPECT_EQ(fake->Texts(), (std::vector<std::string>{"NewBusinessEvent(USD, 499, coins_100, coins_100, iap)",
                                                     "NewAdEvent(RewardReceived, RewardedVideo, admob, shop)",
                                                     "NewDesignEvent(level:start, 3.5)"}));
  // An empty pointer does not leave the slot empty: the registry goes back to a desktop client, so
  // callers need not check for null after it.
  Services::Install(std::shared_ptr<GameAnalytics>());
  EXPECT_NE(Services::gameAnalytics(), fake);
  EXPECT_NE(Services::gameAnalytics(), nullptr);

  // The fake store answers only when the test says so.
  auto store = std::make_shared<FakeStore>();
  StoreRecorder listener;
  store->Initialize(listener, Catalogue(), "AppleAppStore");
  store->InitiatePurchase("no_ads");
  EXPECT_TRUE(listener.inbox.What().empty());
  // The fake's answers reach the listener inside these calls, with no frame needed.
  store->AnswerInitialized();
  EXPECT_TRUE(store->AnswerPurchase("no_ads", "T-1"));
  // Nobody asked to buy coins_100 here; the fake reports the failure all the same, so a test can
  // produce answers the game did not start.
  store->AnswerPurchaseFailed("coins_100", PurchaseFailureReason::DuplicateTransaction);
  EXPECT_EQ(listener.inbox.What(), (std::vector<std::string>{"initialized", "purchased no_ads T-1",
                                                             "failed coins_100 DuplicateTransaction"}));
  // Only the calls made on the store are recorded, not the answers the test gave. The 2 is the
  // number of products in the catalogue.
  EXPECT_EQ(store->Texts(), (std::vector<std::string>{"Initialize(2, AppleAppStore)", "InitiatePurchase(no_ads)"}));

  // Fake ad events come from the service thread.
  auto ads = std::make_shared<FakeAdNetwork>();
  auto banner = ads->CreateBanner("unit", AdSize::SmartBanner(), AdPosition::Bottom);
  Inbox inbox;
  banner->OnAdFailedToLoad.Add([&](BannerView&, const std::string& m) { inbox.Put(m); });
  banner->LoadAd(AdRequest{{{"npa", "0"}}});
  // Fire hands the action to the service thread, where it raises the event on the banner made
  // last, so the drain must come before the inbox is read.
  ads->lastBanner()->Fire([](FakeBannerView& b) { b.OnAdFailedToLoad.Raise(b, "No fill"); });
  ServiceThread::Drain();
  EXPECT_EQ(inbox.What(), std::vector<std::string>{"No fill"});
  EXPECT_TRUE(inbox.NoneOnMain());
  EXPECT_EQ(ads->Texts(), (std::vector<std::string>{"CreateBanner(unit, smart, bottom)", "Banner.LoadAd(unit, {npa=0})"}));
}

TEST_F(VendorTest, FakeRemoteValuesApplyOnlyOnceActivatedAndFakeDownloadsWriteTheirFile) {
  auto remote = std::make_shared<FakeRemoteConfig>();
  remote->SetDefaults({{"ApkVersion", "default local string"}, {"checksum", "default local string"}});
  // Only ApkVersion is fetched. After activation it changes to 1.2.0 while checksum keeps its
  // default, so fetched values are laid over the defaults and do not replace them as a set.
  remote->fetchedValues = {{"ApkVersion", "1.2.0"}};
  Inbox inbox;
  remote->FetchAsync(0, [&](TaskOutcome o) { inbox.Put(o == TaskOutcome::Completed ? "completed" : "other"); });
  ServiceThread::Drain();
  EXPECT_EQ(remote->lastFetchStatus(), FetchStatus::Success);
  EXPECT_EQ(remote->GetString("ApkVersion"), "default local string");
  // Activation is true only when it has something new to apply: the second call finds the same
  // fetch already activated and returns false.
  EXPECT_TRUE(remote->ActivateFetched());
  EXPECT_FALSE(remote->ActivateFetched());
  EXPECT_EQ(remote->GetString("ApkVersion"), "1.2.0");
  EXPECT_EQ(remote->GetString("checksum"), "default local string");

  auto storage = std::make_shared<FakeCloudStorage>();
  auto path = fs::temp_directory_path() / ("nib-fake-dl-" + std::to_string(::getpid()) + ".bin");
  // Filled by the progress callback without a lock, so it is read only after the drain. It holds
  // pairs of done and total: the 11 bytes of "level bytes" are reported as 5 of 11, then 11 of 11.
  std::vector<std::int64_t> progress;
  storage->content = "level bytes";
  storage->DownloadToFile("gs://b/levelData.bin", path.string(),
                          [&](std::int64_t done, std::int64_t total) { progress.insert(progress.end(), {done, total}); },
                          [&](bool ok, const std::string&) { inbox.Put(ok ? "downloaded" : "failed"); });
  // Set after the first download was started but before the drain, and that one still succeeds:
  // the setting counts for downloads started after it.
  storage->error = "404";
  storage->DownloadToFile("gs://b/missing.bin", (path.string() + ".missing"), nullptr,
                          [&](bool ok, const std::string& e) { inbox.Put(ok ? "downloaded" : "failed " + e); });
  ServiceThread::Drain();
  EXPECT_EQ(inbox.What(), (std::vector<std::string>{"completed", "downloaded", "failed 404"}));
  EXPECT_EQ(progress, (std::vector<std::int64_t>{5, 11, 11, 11}));
  EXPECT_EQ(fs::file_size(path), 11u);
  EXPECT_FALSE(fs::exists(path.string() + ".missing"));
  // Only the first path needs removing, since the failed download wrote no file.
  fs::remove(path);
}

}  // namespace
