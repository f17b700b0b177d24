// The application root: the start-up order, the version migrations, the data-set merge, the share
// reward's eligibility, the no-ads purchase, the forwarding of bare analytics events and the comeback
// notifications.
#include <memory>
#include <string>

#include "app/GameFixture.h"
#include "app/root/Director.h"
#include "app/store/Tollvane.h"
#include "app/world/LevelItem.h"
#include "framework/platform/Alarm.h"
#include "framework/platform/NativeExt.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "framework/store/Wallet.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "runtime/data/DateTime.h"
#include "runtime/testing/Fakes.h"
#include "runtime/vendor/Services.h"
#include "runtime/tween/Tweens.h"
#include "services/ads/AdManager.h"
#include "services/ads/BannerAnchor.h"
#include "services/analytics/FirebaseEvent.h"

namespace {

using rt::data::DateTime;

// Starts the game with prepared preferences and services and checks what the application root does
// with them. The start-up fixtures do their seeding in BeforeStart, since the root reads buyer
// state, country and stored version while starting; their tests then look at the outcome. The
// DirectorTablesTest cases come after a normal start and mostly call Director's functions
// directly, some on small level trees from MakeTree, which take the place of the run's level data.
int LevelButtons() {
  int n = 0;
  // Passing true asks for inactive children too, so buttons made ahead of time count even while
  // they are not shown.
  for (rt::GameObject* root : rt::detail::World::AllRoots()) n += static_cast<int>(root->GetComponentsInChildren<LevelItem>(true).size());
  return n;
}

class DirectorStartTest : public GameFixture {
 protected:
  void BeforeStart() override {
    // Hooked up before the start so that the very first scene entry is recorded. The buttons are
    // counted inside the callback, because a count taken in the test body could not tell whether
    // they existed before the title opened.
    Scene::onSceneEntered = [this] {
      entered.push_back(CurrentSceneName());
      buttonsAtEntry.push_back(LevelButtons());
    };
  }
  // Both vectors grow by one at each scene entry, so equal indexes describe the same entry.
  std::vector<std::string> entered;
  std::vector<int> buttonsAtEntry;
};

TEST_F(DirectorStartTest, TheRootConfiguresTheEngineWarmsThirtyButtonsAndOpensTheTitleOnce) {
  EXPECT_EQ(rt::Application::targetFrameRate(), 60);
  EXPECT_EQ(rt::Application::sleepTimeout(), -1);
  // The pool sizes are lower bounds, as tweens made beyond the warmed ones would raise the counts.
  EXPECT_GE(rt::tw::GetPoolStats().tweenersMade, 3000);
  EXPECT_GE(rt::tw::GetPoolStats().sequencesMade, 1000);
  EXPECT_TRUE(Scene::EnableAndroidEscapeEvent());
  EXPECT_FLOAT_EQ(Scene::SceneChangeTime(), 0.7f);
  EXPECT_EQ(entered, std::vector<std::string>{"MainScene"}) << "exactly one change, to the title";
  EXPECT_EQ(buttonsAtEntry, std::vector<int>{30}) << "30 level buttons exist before the title opens";
  // Two more seconds of running would reveal a late second scene change.
  RunSeconds(2.0);
  EXPECT_EQ(entered.size(), 1u);
  // Every player who is no buyer gets rewarded video only; nobody has banner anchoring.
  AdManager* ads = AdManager::Get();
  ASSERT_NE(ads, nullptr);
  EXPECT_TRUE(ads->Running());
  EXPECT_EQ(ads->mode, Director::kRewardedVideoOnly);
  EXPECT_TRUE(ads->useVideo);
  EXPECT_FALSE(ads->useInterstitial);
  EXPECT_FALSE(ads->useBanner);
  EXPECT_FALSE(BannerAnchor::BannerActive());
  ASSERT_NE(::Root::Data(), nullptr);
  EXPECT_GT(::Root::Data()->maxLevel, 0) << "the level data is loaded";
  // Only the chosen data set and the master are read: nothing asks for the level data before the root
  // has chosen the set (the play overlay's item buttons are built earlier).
  EXPECT_FALSE(log->Contains("Data.Root.bin is missing"));
  EXPECT_FALSE(log->Contains("Data.Root. Binary Loading"));
}

class BuyerStartTest : public DirectorStartTest {
 protected:
  // Any start after this finds the buyer key stored, so the ads are stopped during start-up and
  // not by a purchase event.
  void BeforeStart() override { rt::Prefs::SetString(Pallomir::Store::Tollvane::BuyerKey(), "yes"); }
};

TEST_F(BuyerStartTest, ABuyerStartsWithTheAdsStopped) {
  AdManager* ads = AdManager::Get();
  ASSERT_NE(ads, nullptr);
  EXPECT_FALSE(ads->Running());
  EXPECT_TRUE(log->Contains("AdManager.Stop AdManager is not running..")) << "stopped, never run";
  EXPECT_FALSE(BannerAnchor::BannerActive());
}

TEST_F(DirectorStartTest, BuyingNoAdsStopsTheAdsOnceOtherItemsNever) {
  AdManager* ads = AdManager::Get();
  ASSERT_TRUE(ads && ads->Running());
  // Start-up leaves anchoring off, so it is switched on here; otherwise the later check that the
  // purchase turns it off would pass without any effect.
  BannerAnchor::SetBannerActive(true);
  Pallomir::Wallet::Gain("hammer", 1, "test", 0);
  EXPECT_TRUE(ads->Running()) << "another item never stops the ads";
  Pallomir::Wallet::Gain("adfree", 1, "test", 0);
  EXPECT_FALSE(ads->Running());
  EXPECT_FALSE(BannerAnchor::BannerActive());
  // Clears the messages of the first purchase. A Stop on a manager that is not running still logs
  // a line, so an empty log proves that the second purchase did not call it.
  log->Clear();
  Pallomir::Wallet::Gain("adfree", 1, "test", 0);  // anchoring already off: nothing more
  EXPECT_FALSE(log->Contains("AdManager.Stop"));
}

// The app activation reported to the social network waits for consent where the terms come first.
struct CountryAnswer : Pallomir::Native::DummyExt {
  explicit CountryAnswer(std::string c) : country(std::move(c)) {}
  std::string country;
  std::string GetCurrentLocaleID() override { return country; }
};

class ActivationTest : public GameFixture {
 protected:
  // The fake social service and the country must be in place before the root starts, because
  // outside the EU the activation is reported at start without waiting for consent.
  void BeforeStart() override {
    social = std::make_shared<rt::vendor::FakeSocial>();
    rt::vendor::Services::Install(social);
    Pallomir::NativeInterface::SetExt(std::make_shared<CountryAnswer>(country));
  }
  std::shared_ptr<rt::vendor::FakeSocial> social;
  std::string country = "DE";
};
class ActivationOutsideTheEU : public ActivationTest {
 public:
  ActivationOutsideTheEU() { country = "US"; }
};

TEST_F(ActivationTest, AnEUPlayerIsReportedOnlyOnceTheTermsAreAccepted) {
  RunSeconds(1.0);
  // The service itself is initialised without consent; just the activation report is held back.
  EXPECT_EQ(social->Count("Init"), 1);
  EXPECT_EQ(social->Count("ActivateApp"), 0) << "no report before consent";
  Pallomir::Platform::SetTOSAgreed(true);
  // No frame runs between the acceptance and this check, so the report must go out within the
  // SetTOSAgreed call.
  EXPECT_EQ(social->Count("ActivateApp"), 1);
  Pallomir::Platform::SetTOSAgreed(true);
  RunSeconds(0.5);
  EXPECT_EQ(social->Count("ActivateApp"), 1) << "reported once";
}

TEST_F(ActivationOutsideTheEU, APlayerOutsideTheEUIsReportedAtStart) {
  RunSeconds(1.0);
  EXPECT_EQ(social->Count("ActivateApp"), 1);
}

// A version change as the profile's check broadcasts it at start.
class VersionChangeTest : public GameFixture {
 protected:
  // Seeds a profile from an earlier run: a total of cleared levels with no record for each of
  // them, and one level with four straight losses. Subclasses choose the stored version in their
  // constructors.
  void BeforeStart() override {
    Data::GameDataRecord record;
    record.TotalClearedLevelCount = cleared;
    rt::Prefs::SetString("gameData", Data::RecordText(record));
    // An empty oldVersion leaves the key absent, which is how a first install looks.
    if (!oldVersion.empty()) rt::Prefs::SetString("CurrentVersion", oldVersion);
    Data::LevelRecord failing;
    failing.StraightFailCount = 4;
    // Indexes in the keys start at zero, so this is the level the tests read back as
    // ThemeAt(0)->LevelAt(3).
    rt::Prefs::SetString("themes.0.levels.3", Data::RecordText(failing));
  }
  std::string oldVersion;
  int cleared = 25;
};

class FromVersionOne : public VersionChangeTest {
 public:
  FromVersionOne() { oldVersion = "1.9.3"; }
};
class FromVersionTwo : public VersionChangeTest {
 public:
  // Version 2.0.0 is not below 2, so no records are rebuilt, but it still counts as a version
  // change and the fail counts are cleared.
  FromVersionTwo() { oldVersion = "2.0.0"; }
};
class FirstInstall : public VersionChangeTest {};

TEST_F(FromVersionOne, BothReceiversRunTheMigrationAndTheFailCountsCleared) {
  Data::Root* root = ::Root::Data();
  ASSERT_NE(root, nullptr);
  int cleared = 0;
  for (auto& theme : root->themes)
    for (auto& level : theme->levels) cleared += level->record().Cleared ? 1 : 0;
  // Only the total of 25 was stored, so these cleared records come from the migration. The exact
  // match also shows that two receivers running it do not clear more levels than the total.
  EXPECT_EQ(cleared, 25);
  EXPECT_EQ(root->ThemeAt(0)->LevelAt(3)->StraightFailCount(), 0);
}

TEST_F(FromVersionTwo, NoMigrationButTheFailCountsAreCleared) {
  Data::Root* root = ::Root::Data();
  EXPECT_FALSE(root->ThemeAt(0)->LevelAt(0)->record().Cleared);
  EXPECT_EQ(root->ThemeAt(0)->LevelAt(3)->StraightFailCount(), 0);
}

TEST_F(FirstInstall, NoVersionChangeNoMigration) {
  Data::Root* root = ::Root::Data();
  EXPECT_FALSE(root->ThemeAt(0)->LevelAt(0)->record().Cleared);
  EXPECT_EQ(root->ThemeAt(0)->LevelAt(3)->StraightFailCount(), 4) << "no broadcast, nothing cleared";
}

// A tree of `themes` themes of `levels` levels, initialised, as the run's level data.
Data::Root* MakeTree(int themes, int levels, const std::string& prefix = "t") {
  auto root = std::make_unique<Data::Root>();
  root->gameData = std::make_unique<Data::GameData>();
  root->gameData->key = prefix + ".gameData";
  for (int t = 0; t < themes; ++t) {
    auto theme = std::make_unique<Data::Theme>();
    theme->key = prefix + ".themes." + std::to_string(t);
    for (int l = 0; l < levels; ++l) {
      auto level = std::make_unique<Data::Level>();
      level->key = theme->key + ".levels." + std::to_string(l);
      // The third star score differs by level, for example 305 for index 5, so a test can tell
      // that a level received its own score and not a neighbour's.
      level->scoreToReach = {100, 200, 300 + l};
      level->author = prefix;
      theme->levels.push_back(std::move(level));
    }
    root->themes.push_back(std::move(theme));
  }
  root->Initialize();
  ::Root::SetData(std::move(root));
  // The local pointer has been moved from, so the tree is fetched back from ::Root. Callers get a
  // plain pointer and must not delete it.
  return ::Root::Data();
}

class DirectorTablesTest : public GameFixture {};

TEST_F(DirectorTablesTest, TheVersionOneMigrationRebuildsTheRecordsFromTheTotal) {
  struct Row {
    int total;
    int threeStarLevels;
    std::vector<bool> opened;
  };
  // With 20 levels a theme, a total of 25 reaches past the first theme, so themes 0 and 1 open.
  // Exactly 20 fills the first theme and leaves the second shut, and 0 still leaves the first one
  // open.
  for (Row r : {Row{25, 25, {true, true, false}}, Row{20, 20, {true, false, false}}, Row{0, 0, {true, false, false}}}) {
    // Stored records are wiped and each row's tree gets its own key prefix, so no row reads what
    // the one before it saved.
    rt::Prefs::DeleteAll();
    Data::Root* root = MakeTree(3, 20, "m" + std::to_string(r.total));
    root->gameData->record().TotalClearedLevelCount = r.total;
    Director::MigrateDataForUnderV2();
    int migrated = 0;
    for (int t = 0; t < 3; ++t) {
      EXPECT_EQ(root->ThemeAt(t)->record().IsOpened, r.opened[t]) << r.total << " theme " << t;
      for (int l = 0; l < 20; ++l) {
        const auto& rec = root->ThemeAt(t)->LevelAt(l)->record();
        if (!rec.Cleared) continue;
        ++migrated;
        EXPECT_EQ(rec.Grade, 3);
        EXPECT_EQ(rec.Score, 300 + l) << "the third star score";
      }
    }
    EXPECT_EQ(migrated, r.threeStarLevels) << r.total;
    EXPECT_TRUE(rt::Prefs::HasKey(root->ThemeAt(0)->key)) << "records are saved";
  }
}

TEST_F(DirectorTablesTest, ADataSetReplacesOnlyTheMasterLevelsItHas) {
  MakeTree(5, 4, "master");
  // The master tree stays the run's data; the set is a tree of its own.
  Data::Root* run = ::Root::Data();
  auto set = std::make_unique<Data::Root>();
  for (int t = 0; t < 2; ++t) {
    auto theme = std::make_unique<Data::Theme>();
    // The set holds four levels in theme 0 and two in theme 1, so 6 of the 20 master levels are
    // replaced and themes 2 to 4 stay as they were.
    for (int l = 0; l < (t == 0 ? 4 : 2); ++l) {
      auto level = std::make_unique<Data::Level>();
      level->author = "set";
      theme->levels.push_back(std::move(level));
    }
    set->themes.push_back(std::move(theme));
  }
  Director::OnMergeLevels(set.get(), run);
  for (int t = 0; t < 5; ++t)
    for (int l = 0; l < 4; ++l) {
      const bool fromSet = (t == 0) || (t == 1 && l < 2);
      EXPECT_EQ(run->ThemeAt(t)->LevelAt(l)->author, fromSet ? "set" : "master") << t << "/" << l;
      EXPECT_EQ(run->ThemeAt(t)->LevelAt(l)->theme, run->ThemeAt(t)) << "initialised again";
    }
  // Three themes of four levels come before theme 3, so its first level has index 12 in the whole
  // tree.
  EXPECT_EQ(run->ThemeAt(3)->baseIndex, 12);
}

TEST_F(DirectorTablesTest, TheShareRewardIsDueWithoutAShareOrADayAfterTheLast) {
  // The clock is pinned so the ages below are exact when they are checked. Noon with no fraction
  // of a second also means that a time written as text loses nothing.
  const DateTime now = *DateTime::FromParts(2024, 5, 10, 12, 0, 0, 0, rt::data::DateTimeKind::Utc);
  rt::data::DateTime::SetUtcNowOverride(now);
  const DateTime local = DateTime::Now();
  struct Row {
    std::optional<std::string> stored;
    bool eligible;
  };
  // A missing or unreadable time counts as never shared. 23 hours is too soon, and exactly one day
  // is already enough, so the limit is inclusive.
  for (const Row& r : {Row{std::nullopt, true}, Row{"not a date", true}, Row{local.AddHours(-23).ToString(), false},
                       Row{local.AddDays(-1).ToString(), true}}) {
    if (r.stored)
      rt::Prefs::SetString("lastShare", *r.stored);
    else
      rt::Prefs::DeleteKey("lastShare");
    EXPECT_EQ(Director::EnableRewardOfShare(), r.eligible) << r.stored.value_or("(absent)");
  }
  // The override is static and would freeze the clock for later tests. The checks above are
  // EXPECTs, which do not leave the test early, so a failed one still gets here.
  rt::data::DateTime::SetUtcNowOverride(std::nullopt);
}

TEST_F(DirectorTablesTest, VersionTextsBecomeNumbers) {
  // Each part weighs a hundred times the next: 2 * 10000 + 3 * 100 + 15 = 20315. A missing third
  // part counts as zero and a fourth is ignored.
  EXPECT_EQ(Director::VersionStr2Int("2.3.15"), 20315);
  EXPECT_EQ(Director::VersionStr2Int("1.0"), 10000);
  EXPECT_EQ(Director::VersionStr2Int("1.2.3.4"), 10203);
}

TEST_F(DirectorTablesTest, ABareAnalyticsEventWaitsASecondAndIsDroppedWhenTheServiceNeverComes) {
  auto analytics = std::make_shared<rt::vendor::FakeAnalytics>();
  rt::vendor::Services::Install(analytics);
  auto* director = rt::FindObjectOfType<Director>();
  ASSERT_NE(director, nullptr);

  Pallomir::Platform::SetCheckAndFixedFirebase(true);
  Pallomir::Platform::SetFinishedCheckFirebase(true);
  FirebaseEvent::FireOnLogEvent("ready_event");  // the root listens to the hook
  RunSeconds(0.9);
  EXPECT_EQ(analytics->Count("LogEvent"), 0) << "never before the first second";
  // 0.9 and 0.2 seconds make 1.1, just past the one-second wait, so the event has gone out by now.
  RunSeconds(0.2);
  EXPECT_EQ(analytics->Count("LogEvent"), 1);

  Pallomir::Platform::SetCheckAndFixedFirebase(false);
  Pallomir::Platform::SetFinishedCheckFirebase(false);
  log->Clear();
  director->OnLogEventToFirebase("lost_event");
  // Twelve seconds leave room for all ten tries and the final message that gives up. The LogEvent
  // count stays at 1, which is the first event's.
  RunSeconds(12.0);
  EXPECT_EQ(analytics->Count("LogEvent"), 1);
  EXPECT_EQ(log->Count("Trying to check Firebasere..."), 10);
  EXPECT_EQ(log->Count("Can not use Firebasere at CoLogEventToFirebase..."), 1);
}

TEST_F(DirectorTablesTest, PauseSchedulesTheComebackNotificationsAndResumeCancelsThem) {
  rt::Application::Pause(true);
  EXPECT_FALSE(Pallomir::Alarm::entrys().empty());
  rt::Application::Pause(false);
  EXPECT_TRUE(Pallomir::Alarm::entrys().empty());
}

}  // namespace
