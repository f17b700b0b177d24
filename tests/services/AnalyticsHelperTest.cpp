// The one event format, the consent rule, bounds on what is sent, events from other threads, the
// economy log and the session statistics.
#include <gtest/gtest.h>

#include <thread>

#include "AnalyticsFixture.h"
#include "framework/platform/Platform.h"
#include "framework/platform/Profile.h"
#include "runtime/GameObject.h"
#include "runtime/Prefs.h"
#include "services/analytics/EconomyLog.h"
#include "services/analytics/FirebaseAnalyticsHelper.h"
#include "services/tracker/VORLUHelper.h"
#include "services/tracker/VORLULight.h"

namespace {

using Log = EconomyLog;

// Dots in a name become underscores, while a dot inside a value stays ("x.y"). Values are numbered
// from v1 in the order given: a null gives an empty text but keeps its number, true is written as
// "True", and floats are printed without binary noise (48.48f as 48.48).
TEST_F(AnalyticsTest, EveryEventHasOneFormat) {
  struct Case {
    std::string name;
    EventValues values;
    std::string sent;
  } cases[] = {
      {"Tollvane.Use", {"hammer", 1, 2, "Stage_3", "play", 48.48f},
       "Tollvane_Use v1=hammer v2=1 v3=2 v4=Stage_3 v5=play v6=48.48"},
      {"a.b.c", {}, "a_b_c"},
      {"Mixed", {nullptr, 36.36f, 145.44f, 42.5, -3, true, std::string("x.y")}, "Mixed v1= v2=36.36 v3=145.44 v4=42.5 v5=-3 v6=True v7=x.y"},
  };
  for (const Case& c : cases) FirebaseAnalyticsHelper::logEvent(c.name, c.values);
  EXPECT_EQ(Sent(), (std::vector<std::string>{cases[0].sent, cases[1].sent, cases[2].sent}));
  // The tracker and its light variant forward the same name and values.
  VORLUHelper::logEvent("Tollvane.Use", {"hammer"});
  VORLULight::logEvent("TOS_Agreed", {1});
  // The table above has already sent one Tollvane_Use, so the tracker's event is the last of two.
  EXPECT_EQ(Sent("Tollvane_Use").back(), "Tollvane_Use v1=hammer");
  EXPECT_EQ(Sent("TOS_Agreed"), std::vector<std::string>{"TOS_Agreed v1=1"});
}

// An event refused for lack of consent is dropped, not queued: the score of 100 does not turn up
// after the terms are accepted, only the 200 logged later.
TEST_F(AnalyticsTest, AnEUPlayerIsLoggedOnlyOnceTheTermsAreAccepted) {
  EnableLocalLog();
  UseCountry("DE");
  FirebaseAnalyticsHelper::logEvent("Score", {100});
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(log->Contains("FirebaseAnalytics.logEvent - EU users who don't consent can't use FirebaseAnalyticsHelper"));
  Pallomir::Platform::SetTOSAgreed(true);  // its own event passes: the flag is stored first
  FirebaseAnalyticsHelper::logEvent("Score", {200});
  EXPECT_EQ(Sent(), (std::vector<std::string>{"TOS_Agreed v1=1", "Score v1=200"}));

  // Outside the EU nothing waits for the terms.
  rt::ResetAll();
  // SetUp runs by hand after the reset and makes a new recording client, so the events of the
  // German player are gone from Sent().
  SetUp();
  UseCountry("US");
  FirebaseAnalyticsHelper::logEvent("Score", {1});
  EXPECT_EQ(Sent(), std::vector<std::string>{"Score v1=1"});
}

TEST_F(AnalyticsTest, BeforeTheReadinessCheckSucceededEventsAreDropped) {
  // Takes back the flag that the fixture's SetUp has set.
  Pallomir::Platform::SetCheckAndFixedFirebase(false);
  FirebaseAnalyticsHelper::logEvent("Score", {1});
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(log->Contains("Can not use Firebasere at LogEventToFirebase..."));
}

TEST_F(AnalyticsTest, ControlCharactersAndLongTextsAreKeptWithinBoundsAndLogged) {
  // Each control character is replaced by one character: an underscore in the name (the newline
  // and \x01 give "Bad_Name_"), a space in a value.
  FirebaseAnalyticsHelper::logEvent("Bad\nName\x01", {std::string(10000, 'x'), "a\tb\rc"});
  auto calls = analytics->CallsTo("LogEvent");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0], "Bad_Name_");
  // The bound holds for the value's own text; the three bytes of "v1=" come on top of it.
  EXPECT_EQ(calls[0].args[1].size(), 3 + FirebaseAnalyticsHelper::kMaxValueBytes);  // "v1=" + the bound
  EXPECT_EQ(calls[0].args[2], "v2=a b c");
  // One warning covers the whole event, although its name and both of its values were changed.
  EXPECT_EQ(log->Count(rt::LogType::Warning, "was kept within its bounds"), 1);
  // A long name is cut too, and so is a list of values past the service's limit.
  FirebaseAnalyticsHelper::logEvent(std::string(500, 'n'), EventValues(40, EventValue(1)));
  // Fetched again because calls is a copy taken before the second event, which is now at index 1.
  calls = analytics->CallsTo("LogEvent");
  EXPECT_EQ(calls[1].args[0].size(), FirebaseAnalyticsHelper::kMaxNameBytes);
  // Of the 40 values offered kMaxValues remain; the extra one is the name in args[0].
  EXPECT_EQ(calls[1].args.size(), 1 + FirebaseAnalyticsHelper::kMaxValues);
}

TEST_F(AnalyticsTest, AnEventFromAnotherThreadIsHandledOnTheMainThread) {
  UseCountry("DE");  // the consent flag must be read, and only the main thread may read the store
  Pallomir::Platform::SetTOSAgreed(true);
  // Accepting the terms sends an event of its own, which would otherwise stand before the device
  // token in the comparison below.
  analytics->ClearCalls();
  // The join ends the thread before the check, so an empty list shows that the event was put off
  // and not that the thread was late.
  std::thread([] { VORLULight::logEvent("devicetoken", {"piece-one", "piece-two"}); }).join();
  EXPECT_TRUE(Sent().empty());  // not on the calling thread
  Frame();
  EXPECT_EQ(Sent(), std::vector<std::string>{"devicetoken v1=piece-one v2=piece-two"});
  // The token's pieces never reach the log.
  EXPECT_FALSE(log->Contains("piece-one"));
}

// The last value is the price of one item times the amount: 50 coins at 1.21 give 60.5 and 3
// hammers at 48.48 give 145.44. The third value is 0 for a supply and 1 for a consumption.
TEST_F(AnalyticsTest, TheEconomyLogValuesMovementsWithThePriceTable) {
  Log::SendEconomyLog(Log::LOG_FROM::EPISODE_CLEAR, Log::LOG_TYPE::SUPPLY, Log::ToLogItem("coin"), 50);
  Log::SendEconomyLog(Log::LOG_FROM::DAILY_SPIN, Log::LOG_TYPE::CONSUMPTION, Log::ToLogItem("hammer"), 3);
  Log::SendEconomyLog(Log::LOG_FROM::ON_PLAYING, Log::LOG_TYPE::CONSUMPTION, Log::LOG_ITEM::IG_MAGICWAND, 1);
  // Words are matched with their case, so "Coin" becomes NONE. Such a movement logs a warning and
  // sends no event, which is why four calls leave three lines.
  Log::SendEconomyLog(Log::LOG_FROM::READY, Log::LOG_TYPE::CONSUMPTION, Log::ToLogItem("Coin"), 1);  // NONE: no price
  EXPECT_EQ(Sent(), (std::vector<std::string>{"Economy v1=EPISODE_CLEAR v2=COIN v3=0 v4=60.5",
                                              "Economy v1=DAILY_SPIN v2=IG_HAMMER v3=1 v4=145.44",
                                              "Economy v1=ON_PLAYING v2=IG_MAGICWAND v3=1 v4=76.77"}));
  EXPECT_EQ(log->Count(rt::LogType::Warning, "NONE has no price"), 1);
  struct Word {
    const char* word;
    Log::LOG_ITEM item;
  } words[] = {{"coin", Log::LOG_ITEM::COIN},           {"move", Log::LOG_ITEM::R_MOVE},
               {"bomb", Log::LOG_ITEM::R_BOMB},         {"score", Log::LOG_ITEM::R_SCORE},
               {"hammer", Log::LOG_ITEM::IG_HAMMER},    {"magicwand", Log::LOG_ITEM::IG_MAGICWAND},
               {"honeybrush", Log::LOG_ITEM::IG_HONEYBRUSH}, {"Coin", Log::LOG_ITEM::NONE},
               {"adfree", Log::LOG_ITEM::NONE}};
  for (const Word& w : words) EXPECT_EQ(Log::ToLogItem(w.word), w.item) << w.word;
  EXPECT_EQ(Log::price(Log::LOG_ITEM::IG_MOVE), 145.45f);
  EXPECT_FALSE(Log::price(Log::LOG_ITEM::NONE));
}

// Both components sit on one object and both hear the pause and the quit, yet the statistics may
// grow by one session only. From the seeds of 4 and 1 the first pause makes the total count 5 and
// the daily count 2.
TEST_F(AnalyticsTest, APauseOrAQuitAddsTheSessionOnceAndEachCountByOne) {
  auto* helper = rt::GameObject::Create("__PallomirPlatform__")->AddComponent<FirebaseAnalyticsHelper>();
  auto* tracker = helper->gameObject()->AddComponent<VORLUHelper>();
  Frame();
  Pallomir::Profile::SetAccumSessionTime(100.f);
  Pallomir::Profile::SetAccumSessionCount(4);
  Pallomir::Profile::DailySessionCount();  // today's count starts
  Pallomir::Profile::SetDailySessionCount(1);
  Pallomir::Profile::UpdateSessionStartTime();
  Frames(300, 0.1);  // 30 s of play
  // The getter already includes the running session: 100 s stored and 300 frames of 0.1 s make
  // about 130.
  float before = Pallomir::Profile::AccumSessionTime();
  ASSERT_NEAR(before, 130.f, 0.6f);
  rt::Application::Pause(true);  // both components see the pause
  // The stored time must equal what the getter gave before the pause; adding the 30 s once per
  // component would give about 160.
  EXPECT_NEAR(rt::Prefs::GetFloat("AccumSessionTime"), before, 0.6f);
  EXPECT_EQ(Pallomir::Profile::AccumSessionCount(), 5);
  EXPECT_EQ(Pallomir::Profile::DailySessionCount(), 2);
  EXPECT_EQ(Sent("session").size(), 1u);
  // A quit while paused counts nothing more.
  helper->OnApplicationQuit();
  tracker->OnApplicationQuit();
  EXPECT_EQ(Pallomir::Profile::AccumSessionCount(), 5);
  EXPECT_EQ(Sent("session").size(), 1u);
  // After a resume the next pause is a new session.
  rt::Application::Pause(false);
  // Ten frames of 0.5 s put 5 s of play into the new session before it is paused.
  Frames(10, 0.5);
  rt::Application::Pause(true);
  EXPECT_EQ(Pallomir::Profile::AccumSessionCount(), 6);
  EXPECT_EQ(Sent("session").size(), 2u);
}

// The prefix ends up behind the version ("2.3.4" and ".B" give "2.3.4.B"). The three properties
// are read by index, so their order is part of what is checked.
TEST_F(AnalyticsTest, TheIdentityIsSetOnceAndNotForAnEUPlayerWithoutConsent) {
  FirebaseAnalyticsHelper::SetPrefix(".B");
  rt::GameObject::Create("module")->AddComponent<FirebaseAnalyticsHelper>();
  Frames(3);
  EXPECT_EQ(analytics->Count("SetUserId"), 1);
  auto props = analytics->CallsTo("SetUserProperty");
  ASSERT_EQ(props.size(), 3u);
  EXPECT_EQ(props[0].args[0], "iv");
  EXPECT_EQ(props[1].args, (std::vector<std::string>{"v", "2.3.4.B"}));
  EXPECT_EQ(props[2].args, (std::vector<std::string>{"af_id", "fake-device-id"}));
  EXPECT_FALSE(log->Contains("fake-device-id"));  // the attribution id is logged by length only
  rt::GameObject::Create("second")->AddComponent<FirebaseAnalyticsHelper>();
  Frames(3);
  // Still 1 after a second component has started: the identity belongs to the run and not to the
  // component.
  EXPECT_EQ(analytics->Count("SetUserId"), 1);

  // The second half starts afresh with a French player who has accepted nothing, so neither the
  // user id nor a property may be set.
  rt::ResetAll();
  SetUp();
  UseCountry("FR");
  rt::GameObject::Create("module")->AddComponent<FirebaseAnalyticsHelper>();
  Frames(3);
  EXPECT_EQ(analytics->Count("SetUserId"), 0);
  EXPECT_EQ(analytics->Count("SetUserProperty"), 0);
}

}  // namespace
