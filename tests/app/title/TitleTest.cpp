// The title screen: drawn in our art, its start button leads to the first level on the first run and to
// the world map afterwards, the back key asks whether to leave, and the store's version is checked over
// HTTPS (here against a loopback server of the test's own) with the update offered at most once a day.
#include <memory>
#include <optional>
#include <string>

#include "app/GameFixture.h"
#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "app/StandIns.h"
#include "app/title/MainSceneHandler.h"
#include "app/title/StoreVersion.h"
#include "framework/platform/Context.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/PlatformContext.h"
#include "framework/tasks/TimerManager.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "runtime/net/HttpListener.h"
#include "runtime/tk/TextMesh.h"
#include "support/Mutate.h"

namespace {

using rt::data::DateTime;

class TitleTest : public GameFixture {
 protected:
  void BeforeStart() override {
    standins::Screen("PlayScene");
    standins::Screen("WorldScene");
    standins::Popup("ExitPopup");
    standins::Popup("UpdatePopup");
    standins::Popup("PlayReadyPopup");
    standins::Popup("Day7RewardPopup");
    // Today's gift is taken: the map opens no popup of its own.
    Pallomir::TimerManager::SetTimer("dailyRewardDate", DateTime::Now().AddDays(1));
  }
};

TEST_F(TitleTest, TheTitleIsDrawnWithItsStartButtonWhereItStands) {
  Shot shot = Screenshot("title_screen");
  ASSERT_TRUE(shot.ok());
  EXPECT_FALSE(shot.IsOneColour());
  EXPECT_GT(shot.DistinctColours(), 40) << "a drawn screen, not a flat fill";
  rt::GameObject* start = Find("MainScene", "btnStart");
  ASSERT_NE(start, nullptr);
  // The button's green body around its centre; the sky above the logo is blue.
  rt::Vector2 at = ScreenPoint(start);
  EXPECT_GT(shot.Count(rt::Color32(67, 201, 76, 255), 40, Shot::Around({at.x - 110.f, at.y}, 6)), 60);
  // Screen y grows upward, so this strip from y 900 is the top edge of the 640 by 960 screen, and
  // more than 1000 of its 38400 pixels must be near the sky's blue.
  EXPECT_GT(shot.Count(rt::Color32(93, 184, 245, 255), 40, rt::Rect(0, 900, 640, 60)), 1000);
  auto* handler = Handler<MainSceneHandler>("MainScene");
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler->version->text(), "ver 1.0");
  EXPECT_FALSE(handler->dataSelector->gameObject()->activeSelf());
}

TEST_F(TitleTest, LaterRunsStartOnTheWorldMapWithNone) {
  Click("MainScene", "btnStart");
  Settle();
  EXPECT_EQ(CurrentSceneName(), "WorldScene");
  // "NONE" only scrolls: no ready popup is asked for (as "SHOW_READY" would).
  for (auto& [name, param] : GameStandInPopup::Opened()) EXPECT_NE(name, "PlayReadyPopup");
}

class FirstRunTitleTest : public TitleTest {
 public:
  // GoogleTest constructs the fixture before it calls SetUp, so the flag is in place before any
  // set-up step can read it.
  FirstRunTitleTest() { firstRun = true; }
};

TEST_F(FirstRunTitleTest, TheFirstRunGoesStraightToTheFirstLevel) {
  Click("MainScene", "btnStart");
  Settle();
  EXPECT_EQ(CurrentSceneName(), "PlayScene");
  Data::Root* root = ::Root::Data();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->currentTheme, root->ThemeAt(0));
  EXPECT_EQ(root->currentLevel, root->ThemeAt(0)->LevelAt(0));
  if (!GameStandInScreen::Entered().empty()) {
    // The screen's argument travels in an rt::Any that holds a Data::Level*. AnyAs gives a pointer
    // to that held pointer, hence the two levels and the check before the dereference.
    Data::Level* const* level = rt::AnyAs<Data::Level*>(GameStandInScreen::Entered().back().second);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(*level, root->ThemeAt(0)->LevelAt(0));
  } else {
    // The real play screen took the stand-in's place: the controller holds the first level.
    ASSERT_NE(QKVUtils::GM, nullptr);
    EXPECT_EQ(QKVUtils::GM->CurrentLevel(), root->ThemeAt(0)->LevelAt(0));
  }
}

TEST_F(TitleTest, TheBackKeyAsksWhetherToLeave) {
  PressEscape();
  Settle();
  EXPECT_EQ(CurrentPopupName(), "ExitPopup");
}

// The store's two services, answered by the test's own server.
class VersionCheckTest : public TitleTest {
 protected:
  struct Host : Pallomir::Native::DummyExt {
    std::string version = "1.4.2";
    std::string GetBundleVersion() override { return version; }
    std::string GetBundleIdentifier() override { return "com.pallomir.nibbleton"; }
  };
  void BeforeStart() override {
    TitleTest::BeforeStart();
    Pallomir::NativeInterface::SetExt(host);
    // The handler reads page when a request comes in, so a test can change the next answer by
    // assigning the string, without registering the path again.
    server.Handle("/store/apps/details", [this](const rt::net::HttpListenerRequest& r) {
      ++requests;
      lastQuery = r.query;
      rt::net::HttpListenerResponse response;
      response.body = page;
      return response;
    });
    server.Handle("/lookup", [this](const rt::net::HttpListenerRequest& r) {
      ++requests;
      lastQuery = r.query;
      rt::net::HttpListenerResponse response;
      response.status = lookupStatus;
      response.body = lookup;
      return response;
    });
    // The base address needs the listener's port, so it is built after Start. Both hosts point at
    // the same listener, and only the path tells the two services apart.
    ASSERT_TRUE(server.Start());
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    MainSceneHandler::googleStoreHost = base;
    MainSceneHandler::appleLookupHost = base;
  }
  void TearDown() override {
    // Stopped first because the handlers hold this and read the fixture's members.
    server.Stop();
    TitleTest::TearDown();
  }
  static std::string Page(const std::string& version) {
    return "<html><div>Updated</div><div class=\"hAyfc\"><div class=\"BgcNfc\">Current Version</div><span class=\"htlgb\">"
           "<div><span class=\"htlgb\">" + version + "</span></div></span></div><div>Requires Android</div>"
           "<div>and more text to fill the page out to its length</div></html>";
  }
  void UseStore(PlatformContext::StoreType type) { Pallomir::Context::QVPlatform->storeType = type; }
  // Enters the title again (through the map stand-in) with the network up, and waits for the answer.
  void EnterTitle() {
    rt::net::SetReachabilityOverride(rt::net::NetworkReachability::ViaLocalArea);
    // Taken before the scene changes, so that requests of earlier entries cannot satisfy the wait
    // below.
    const int before = requests;
    Scene::ChangeTo("WorldScene", rt::Any(std::string("NONE")));
    Settle();
    Scene::ChangeTo("MainScene");
    Settle();
    auto* handler = Handler<MainSceneHandler>("MainScene");
    // Both conditions are needed: the count alone would pass when the request arrives, before its
    // answer is handled, and IsRunning alone could pass before the check has begun. The listener
    // is pumped inside the condition because this thread is busy waiting.
    EXPECT_TRUE(WaitFor([&] {
      server.PumpMainThread();
      return requests > before && !handler->versionCheck.IsRunning();
    }));
    Settle();
  }
  int UpdatePopupsShown() const {
    int n = 0;
    // Closing a popup does not take it off this record, so the count is a running total: a second
    // entry without an offer leaves it at 1 rather than 0.
    for (auto& [name, param] : GameStandInPopup::Opened()) n += name == "UpdatePopup" ? 1 : 0;
    return n;
  }
  void CloseUpdatePopup() {
    if (CurrentPopupName() == "UpdatePopup") Scene::ClosePopup("UpdatePopup");
    Settle();
  }
  static void PinDay(int day) {
    // Noon UTC is the same calendar day in zones from twelve hours behind to just under twelve
    // ahead. The override stays until another call replaces it, so tests that pin a day end by
    // passing nullopt.
    DateTime::SetUtcNowOverride(DateTime::FromParts(2024, 3, day, 12, 0, 0, 0, rt::data::DateTimeKind::Utc));
  }

  // The test keeps its own pointer so that it can change the installed version after the host has
  // been handed over.
  std::shared_ptr<Host> host = std::make_shared<Host>();
  rt::net::HttpListener server;
  // Both services start out with 1.4.5 against the host's 1.4.2, which is no update, so a popup
  // appears only after a test changes an answer.
  std::string page = Page("1.4.5");
  std::string lookup = R"({"resultCount":1,"results":[{"version":"1.4.5"}]})";
  int lookupStatus = 200;
  int requests = 0;
  std::string lastQuery;
};

TEST_F(VersionCheckTest, TheAppPageOffersANewerVersionOnceADay) {
  UseStore(PlatformContext::StoreType::GoogleStore);
  PinDay(10);
  rt::Prefs::SetString(MainSceneHandler::kShowUpdateKey, "2024/03/01");
  EnterTitle();  // 1.4.2 against 1.4.5: same version as far as updates go
  EXPECT_EQ(lastQuery, "id=com.pallomir.nibbleton&hl=en");
  EXPECT_EQ(UpdatePopupsShown(), 0);
  EXPECT_FALSE(rt::Prefs::HasKey(MainSceneHandler::kShowUpdateKey)) << "the app-page path forgets the date";

  // The minor part now differs (5 against 4) and no date is stored, so the popup opens and the
  // pinned day is saved. The next entry finds that same day and stays quiet; after PinDay(11) the
  // saved day no longer matches and the offer returns.
  page = Page("1.5.0");
  EnterTitle();
  EXPECT_EQ(UpdatePopupsShown(), 1);
  EXPECT_EQ(rt::Prefs::GetString(MainSceneHandler::kShowUpdateKey), "2024/03/10");
  CloseUpdatePopup();
  EnterTitle();
  EXPECT_EQ(UpdatePopupsShown(), 1) << "not twice on one day";
  PinDay(11);
  EnterTitle();
  EXPECT_EQ(UpdatePopupsShown(), 2) << "again on the next day's first entry";
  DateTime::SetUtcNowOverride(std::nullopt);
}

TEST_F(VersionCheckTest, ABuildNewerThanTheStoreIsNotToldToUpdate) {
  UseStore(PlatformContext::StoreType::GoogleStore);
  // The majors are equal and the store's minor 5 is below the build's 6, so a version that is
  // merely different is not enough for an offer.
  host->version = "1.6.0";
  page = Page("1.5.0");
  EnterTitle();
  EXPECT_EQ(UpdatePopupsShown(), 0);
}

TEST_F(VersionCheckTest, TheLookupServiceKeepsTheDateForTheSameMinorAndOffersANewerOne) {
  UseStore(PlatformContext::StoreType::AppleStore);
  PinDay(10);
  // An old date is planted so that keeping and forgetting can be told apart: 1.4.5 against 1.4.2
  // leaves it, an identical 1.4.2 removes it, and 1.5.0 then opens the popup.
  rt::Prefs::SetString(MainSceneHandler::kShowUpdateKey, "2024/03/01");
  EnterTitle();
  EXPECT_EQ(lastQuery, "bundleId=com.pallomir.nibbleton");
  EXPECT_EQ(UpdatePopupsShown(), 0);
  EXPECT_EQ(rt::Prefs::GetString(MainSceneHandler::kShowUpdateKey), "2024/03/01") << "the lookup path keeps it";
  lookup = R"({"resultCount":1,"results":[{"version":"1.4.2"}]})";
  EnterTitle();
  EXPECT_FALSE(rt::Prefs::HasKey(MainSceneHandler::kShowUpdateKey)) << "the same version forgets it";
  lookup = R"({"resultCount":1,"results":[{"version":"1.5.0"}]})";
  EnterTitle();
  EXPECT_EQ(UpdatePopupsShown(), 1);
  DateTime::SetUtcNowOverride(std::nullopt);
}

TEST_F(VersionCheckTest, AnAnswerThatIsNotTheExpectedJsonIsLoggedAndTheTitleWorks) {
  UseStore(PlatformContext::StoreType::AppleStore);
  // Three kinds of damage: no JSON at all, a number where the array belongs, and an object that is
  // never closed although it already names 9.9.
  for (const char* body : {"<html>maintenance</html>", R"({"results": 5})", R"({"results":[{"version":"9.9"}])"}) {
    lookup = body;
    // Cleared each round, or the message from an earlier body would satisfy the check for this
    // one.
    log->Clear();
    EnterTitle();
    EXPECT_EQ(UpdatePopupsShown(), 0) << body;
    EXPECT_TRUE(log->Contains("the store's answer is not what was expected")) << body;
  }
  // The body is well formed and 3.0 would be offered, so only the status can stop this check.
  lookupStatus = 500;
  lookup = R"({"resultCount":1,"results":[{"version":"3.0"}]})";
  EnterTitle();
  EXPECT_EQ(UpdatePopupsShown(), 0) << "an error answer ends the check";
  Click("MainScene", "btnStart");
  Settle();
  EXPECT_EQ(CurrentSceneName(), "WorldScene");
}

TEST_F(VersionCheckTest, WithoutNetworkNothingIsAskedAndAPlainHttpStoreIsRefused) {
  UseStore(PlatformContext::StoreType::GoogleStore);
  // EnterTitle cannot be used here, since it waits for a request and this test expects none.
  Scene::ChangeTo("WorldScene", rt::Any(std::string("NONE")));
  Settle();
  Scene::ChangeTo("MainScene");  // the fixture's reachability: none
  Settle();
  RunSeconds(0.5);
  server.PumpMainThread();
  EXPECT_EQ(requests, 0);
  EXPECT_FALSE(StoreVersion::IsAllowedUrl("http://itunes.apple.com/lookup"));
  EXPECT_TRUE(StoreVersion::IsAllowedUrl("https://itunes.apple.com/lookup"));
  // Plain HTTP is allowed for the loopback address, which the listener of these tests depends on.
  EXPECT_TRUE(StoreVersion::IsAllowedUrl("http://127.0.0.1:8080/lookup"));
  MainSceneHandler::googleStoreHost = "http://play.google.com";
  // With the network up, the address is the only thing left to stop the check.
  rt::net::SetReachabilityOverride(rt::net::NetworkReachability::ViaLocalArea);
  Scene::ChangeTo("WorldScene", rt::Any(std::string("NONE")));
  Settle();
  Scene::ChangeTo("MainScene");
  Settle();
  RunSeconds(0.5);
  EXPECT_TRUE(log->Contains("the store address is not HTTPS"));
}

TEST(StoreVersionTest, TheAppPageIsReadFromItsMarkerAndVersionsCompareByTheirFirstTwoParts) {
  EXPECT_EQ(StoreVersion::ScrapeCurrentVersion("no marker here"), std::nullopt);
  EXPECT_EQ(StoreVersion::ScrapeCurrentVersion("Current Version</div><span>1.5.0</span>"), std::nullopt)
      << "fewer than 100 characters after the marker";
  // The closing word starts 104 characters after the marker (24 of markup and version, then 80
  // blanks) and must not reach the result. The case above has only those 24.
  std::string page = "xx Current Version</div><span>1.5.0</span>" + std::string(80, ' ') + "tail";
  EXPECT_EQ(StoreVersion::ScrapeCurrentVersion(page), std::optional<std::string>("1.5.0"));
  // Letters survive, Korean ones included, while tags, blanks and the dashes drop out.
  EXPECT_EQ(StoreVersion::ScrapeCurrentVersion("Current Version <b>Z2.1</b> 버전" + std::string(100, '-')),
            std::optional<std::string>("Z2.1버전"));
  struct Row {
    const char* store;
    const char* app;
    bool newer;
  };
  // 2.0 beats 1.9.9 because the major part decides before the minor. A version with no second
  // part, or with parts that are not numbers, never counts as newer, so even 7 against 1.0 is
  // false.
  for (Row r : {Row{"1.4.5", "1.4.2", false}, Row{"1.5.0", "1.4.2", true}, Row{"1.5", "1.6.0", false},
                Row{"2.0", "1.9.9", true}, Row{"7", "1.0", false}, Row{"x.y", "1.0", false}})
    EXPECT_EQ(StoreVersion::IsNewer(r.store, r.app), r.newer) << r.store << " vs " << r.app;
}

TEST(StoreVersionTest, TheLookupAnswerIsReadWithBoundsAndDamagedAnswersAreRefusedQuietly) {
  auto ok = StoreVersion::ParseAppInfo(R"({"resultCount":2,"results":[{"version":"1.2.3"},{"other":1}]})");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->resultCount, 2);
  ASSERT_EQ(ok->results.size(), 2u);
  EXPECT_EQ(ok->results[0].version, "1.2.3");
  // An entry without a version is kept with an empty string, so the list still matches the count.
  EXPECT_EQ(ok->results[1].version, "");
  EXPECT_FALSE(StoreVersion::ParseAppInfo("[1,2]"));
  // One version of 100 characters makes the whole answer be refused, not just that entry.
  EXPECT_FALSE(StoreVersion::ParseAppInfo(R"({"results":[{"version":")" + std::string(100, '9') + R"("}]})"));
  nib::test::Mutator mutate(35);
  const std::string seed = R"({"resultCount":1,"results":[{"version":"1.4.5"}]})";
  for (int i = 0; i < 2000; ++i) {
    // Each round starts from the intact text, so damage does not pile up over the 2000 rounds.
    std::string text = mutate.Mutate(seed);
    auto r = StoreVersion::ParseAppInfo(text);  // never throws, never crashes
    if (r) {
      EXPECT_LE(r->results.size(), StoreVersion::kMaxResults);
    }
  }
}

}  // namespace
