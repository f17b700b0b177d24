// The tracker: stage events and the interrupted stage, item events, the endpoint's query and queue.
#include <gtest/gtest.h>

#include "AnalyticsFixture.h"
#include "framework/platform/Profile.h"
#include "framework/store/Wallet.h"
#include "runtime/GameObject.h"
#include "runtime/Prefs.h"
#include "runtime/data/Encoding.h"
#include "runtime/tk/UIManager.h"
#include "services/tracker/VORLUHelper.h"
#include "services/tracker/VORLULight.h"

namespace {

// Tests read the sent events back as text, the event name first and its values after it as v1, v2
// and so on.
class TrackerTest : public AnalyticsTest {};

TEST_F(TrackerTest, AStageInterruptedByAPauseIsReportedAtTheNextStageStart) {
  auto* tracker = rt::GameObject::Create("__PallomirPlatform__")->AddComponent<VORLUHelper>();
  VORLUHelper::startStageEvent("Stage_7");
  Frames(255, 1.0 / 60.0);  // 4.25 s into the level
  tracker->OnApplicationPause(true);
  // The tolerance of 0.02 s leaves room for one frame of 1/60 s more or less.
  EXPECT_NEAR(rt::Prefs::GetFloat(VORLUHelper::kInterruptedKey), 4.25f, 0.02f);
  // The run is killed while paused: the next run starts clean but the record is in the store.
  VORLUHelper::Clear();
  // The stored time is replaced by one this run's clock never reached, so finding 42.5 in the
  // event proves that it came from the store.
  rt::Prefs::SetFloat(VORLUHelper::kInterruptedKey, 42.5f);
  VORLUHelper::startStageEvent("Stage_8");
  // The event carries the old stage's name although Stage_8 is the one being started. Result and
  // stars are both -1, as the stage never ended, and there is no v5.
  EXPECT_EQ(Sent("clearinfo"), std::vector<std::string>{"clearinfo v1=-1 v2=42.5 v3=Stage_7 v4=-1"});
  // The record goes away with its report; if it stayed, the next stage start could report the same
  // interruption again.
  EXPECT_FALSE(rt::Prefs::HasKey(VORLUHelper::kInterruptedKey));
  EXPECT_EQ(Pallomir::Profile::LastStageName(), "Stage_8");
}

TEST_F(TrackerTest, StageEndsReportTheResultAndAFailNeverItsStars) {
  VORLUHelper::startStageEvent("Stage_1");
  Frames(120, 0.05);  // 6 s
  VORLUHelper::endStageEvent(true, 3, 0.f);
  VORLUHelper::startStageEvent("Stage_2");
  Frames(60, 0.05);
  // Two stars are passed in, yet the event below has v4=-1 because the stage failed. Its time is
  // 60 frames of 0.05 s, so 3 s: the clock began again with Stage_2.
  VORLUHelper::endStageEvent(false, 2, 0.5f);
  EXPECT_EQ(Sent("clearinfo"), (std::vector<std::string>{"clearinfo v1=1 v2=6 v3=Stage_1 v4=3 v5=0",
                                                         "clearinfo v1=0 v2=3 v3=Stage_2 v4=-1 v5=0.5"}));
  // An end without a start asserts and sends nothing.
  VORLUHelper::endStageEvent(true, 1, 0.f);
  EXPECT_EQ(Sent("clearinfo").size(), 2u);
  EXPECT_TRUE(log->Contains("First,_call_startStageEvent"));
}

TEST_F(TrackerTest, TheWalletsMovementsAreItemEvents) {
  // The wallet calls below name no stage, so v4 has to come from this profile value, placed
  // between the third and fourth arguments.
  Pallomir::Profile::SetLastStageName("Stage_4");
  Pallomir::WalletReports::logItemUse("hammer", 1, 2, "play", 48.48f);
  Pallomir::WalletReports::logItemEarn("coin", 50, 350, "clear", 0.f);
  Pallomir::WalletReports::logItemBuy("coin", 500, 850, "iap", 4.99f);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"Tollvane_Use v1=hammer v2=1 v3=2 v4=Stage_4 v5=play v6=48.48",
                                              "Tollvane_Earn v1=coin v2=50 v3=350 v4=Stage_4 v5=clear v6=0",
                                              "Tollvane_Buy v1=coin v2=500 v3=850 v4=Stage_4 v5=iap v6=4.99"}));
}

TEST_F(TrackerTest, TheOfflineQueueKeepsAtMost99EntriesAndIdenticalEntriesApart) {
  EXPECT_TRUE(VORLUHelper::QueueLog("&e=a"));
  // A bar ends each entry instead of standing between entries, so a new one can simply be
  // appended.
  EXPECT_EQ(rt::Prefs::GetString(VORLUHelper::kQueueKey), "&e=a|");
  rt::Prefs::SetString(VORLUHelper::kQueueKey, "|&e=a|");
  EXPECT_TRUE(VORLUHelper::QueueLog("&e=b"));  // a leading bar is dropped
  EXPECT_EQ(rt::Prefs::GetString(VORLUHelper::kQueueKey), "&e=a|&e=b|");
  // Despite its name this returns the oldest entry and leaves it queued. Had it been removed, the
  // queue would be b, a before the delete below and only b after it.
  EXPECT_EQ(VORLUHelper::PopLogQueue(), "&e=a");
  // Two identical events are two entries: deleting one keeps the other.
  VORLUHelper::QueueLog("&e=a");
  VORLUHelper::DeleteLogQueue("&e=a");
  // From a, b, a the first match is deleted, which leaves b, a.
  EXPECT_EQ(rt::Prefs::GetString(VORLUHelper::kQueueKey), "&e=b|&e=a|");
  // Entries x0 to x98 fill the queue to its limit of 99. The next one is refused and the stored
  // text stays as it was, so no older entry is pushed out to make room.
  std::string full;
  for (int i = 0; i < 99; ++i) full += "&e=x" + std::to_string(i) + "|";
  rt::Prefs::SetString(VORLUHelper::kQueueKey, full);
  EXPECT_FALSE(VORLUHelper::QueueLog("&e=late"));
  EXPECT_EQ(rt::Prefs::GetString(VORLUHelper::kQueueKey), full);
  rt::Prefs::DeleteKey(VORLUHelper::kQueueKey);
  // An absent key reads as an empty queue, and the empty string tells the caller that there is
  // nothing to send.
  EXPECT_EQ(VORLUHelper::PopLogQueue(), "");
}

TEST_F(TrackerTest, TheQueryKeepsItsOrderAndItsLogShowsNoIdentifier) {
  rt::GameObject::Create("__PallomirPlatform__")->AddComponent<VORLUHelper>();
  VORLUHelper::SetPrefix(".B");
  std::string q = VORLUHelper::CommonQuery(false);
  const char* keys[] = {"log.qrv?a=", "&u=", "&aid=", "&v=", "&f=2", "&s=", "&o=", "&d=", "&it=", "&iv=", "&ar=", "&afid=", "&c=none"};
  std::size_t at = 0;
  for (const char* k : keys) {
    // Each search starts just past the previous hit, so a key that is present but out of order
    // fails too.
    std::size_t found = q.find(k, at);
    ASSERT_NE(found, std::string::npos) << k << " in " << q;
    at = found + 1;
  }
  std::string uuid = Pallomir::Profile::UUID();
  // The identifier is looked for in its escaped form. Finding it here gives meaning to the check
  // below that the log's form lacks it.
  EXPECT_NE(q.find(rt::data::UrlEscape(uuid)), std::string::npos);
  std::string shown = VORLUHelper::CommonQuery(true);
  EXPECT_EQ(shown.find(rt::data::UrlEscape(uuid)), std::string::npos);
  EXPECT_EQ(shown.find("fake-device-id"), std::string::npos);
  // A null value keeps its place as an empty v2; if it were skipped, 1.5 would move up from v3 to
  // v2.
  EXPECT_EQ(VORLUHelper::EventPart("Tollvane.Use", {"hammer", nullptr, 1.5f}), "&e=Tollvane.Use&v1=hammer&v2=&v3=1.5");
}

// The key is shorter than the text and starts over, so the third byte meets 'k' again.
TEST(TrackerCodec, EncodeWithKeyIsXorThenBase64) {
  // 'A' ^ 'k' = 0x2a, 'B' ^ 'e' = 0x27, 'C' ^ 'k' = 0x28
  EXPECT_EQ(VORLUHelper::EncodeWithKey("ABC", "ke"), rt::data::Base64Encode(std::string("\x2a\x27\x28")));
  EXPECT_EQ(VORLULight::EncodeWithKey("", "key"), "");
}

TEST_F(TrackerTest, TheLightVariantNamesTheAppAfterTheLastPartOfItsBundleId) {
  EXPECT_EQ(VORLULight::AppID(), "nibbleton");  // com.pallomir.nibbleton
  // A bundle id without a dot has no last part to cut off, so the whole id serves as the name.
  struct OneWord : FakeExt {
    std::string GetBundleIdentifier() override { return "nibbleton"; }
  };
  Pallomir::NativeInterface::SetExt(std::make_shared<OneWord>());
  EXPECT_EQ(VORLULight::AppID(), "nibbleton");
}

}  // namespace

namespace {

TEST_F(TrackerTest, TheToolkitsOncePerRunTouchEventsReachTheTracker) {
  // An ASSERT, because the calls below go straight through this hook.
  ASSERT_TRUE(rt::tk::UIManager::trackerEvent);  // set by the layer's registration
  rt::tk::UIManager::trackerEvent("firstTouchTime", 2.5f);
  rt::tk::UIManager::trackerEvent("firstPressingUIItemTime", 3.25f);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"firstTouchTime v1=2.5", "firstPressingUIItemTime v1=3.25"}));
}

}  // namespace
