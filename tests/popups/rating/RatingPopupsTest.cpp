// The rating chain as the clear popup runs it after level 30, with the real questions: the back key on
// "HavingFunPopup" gives no result and so no follow-up; a yes and a rating mark the progress record as
// rated, save it and open the review page once; a "not really" leads to the feedback question, which
// opens the mail only on Send. And the unused "SendFeedbackPopup", a review page that is not https, and
// a screenshot of each question.
#include <gtest/gtest.h>

#include "app/hud/Mission.h"
#include "leveldata/LevelTree.h"
#include "popups/level/ClearPopupButton.h"
#include "popups/level/ClearPopupHandler.h"
#include "popups/small/SmallPopupsFixture.h"
#include "runtime/Prefs.h"
#include "runtime/android/Java.h"
#include "runtime/testing/RecordingJavaHost.h"
#include "screens/scene/Scene.h"

namespace {

// Wins level 30 so that the clear popup asks its question, then answers along each branch and
// checks the popup on top, the sounds, the stored counter, the rated mark and the links opened.
// WinLevelThirty is the common start: it resets the counter, which lets one test run the chain
// several times, provided the clear popup is closed between rounds. Links are collected in
// `opened` and compared as whole strings. The last two tests cover a popup outside that chain and
// a store whose page is not https.
constexpr const char* kFun = "HavingFunPopup";
constexpr const char* kRate = "RatePopup";
constexpr const char* kFeedback = "GiveUsFeedbackPopup";
constexpr const char* kReview = "https://apps.apple.com/app/id1234567890?mt=8&action=write-review";
constexpr const char* kMail = "mailto:support@pallomir.com?subject=[nibbleton/2.3.4/LinuxPlayer]";

class RatingTest : public SmallPopupsTest {
 protected:
  void SetUp() override {
    SmallPopupsTest::SetUp();
    // The store type decides which review page is opened; this one leads to kReview. The last test
    // switches it before winning the level.
    platform->storeType = PlatformContext::StoreType::AppleStore;
    MakeController(LevelAt(30));
    MakeGoalBar({});
    Start();
  }
  // Level 30 won with three stars: the clear popup asks "HavingFunPopup" once its buttons are in.
  void WinLevelThirty() {
    // The counter stands at 1 after a question and at 3 after a rating, so it is put back to 0 to
    // have the question asked in every round.
    rt::Prefs::SetInt(ClearPopupHandler::HAVINGFUN_SHOW_COUNT_KEY, 0);
    Open("ClearPopup", ClearInfo{LevelAt(30), 0, 3, 12345, 0});
    // The loop is bounded, so a question that never comes ends in the assertion below instead of a
    // hang.
    for (int i = 0; i < 600 && !Scene::IsPopupOpen(kFun); ++i) Step();
    Settle();
    ASSERT_EQ(Scene::CurrentPopup()->name(), kFun);
  }
  bool Rated() const { return tree->gameData->record().Rated; }
  // Gives an empty string when no popup is open, so a comparison fails with a readable message
  // instead of reading through a null pointer.
  std::string Top() const { return Scene::CurrentPopup() ? Scene::CurrentPopup()->name() : std::string(); }
};

TEST_F(RatingTest, TheBackKeyOnHavingFunGivesNoResultSoNeitherQuestionFollows) {
  WinLevelThirty();
  TakeSounds();
  Back();
  Settle();
  EXPECT_EQ(Top(), "ClearPopup");
  EXPECT_FALSE(Scene::IsPopupOpen(kRate));
  EXPECT_FALSE(Scene::IsPopupOpen(kFeedback));
  // The one closing sound shows that no button was pressed and that no further popup opened, which
  // would have added "popup".
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"popdown"});
  EXPECT_EQ(rt::Prefs::GetInt(ClearPopupHandler::HAVINGFUN_SHOW_COUNT_KEY), 1) << "asked once";
  EXPECT_FALSE(Rated());
  EXPECT_TRUE(opened.empty());
}

TEST_F(RatingTest, YesThenRateMarksTheRecordRatedSavesItAndOpensTheReviewPageOnce) {
  WinLevelThirty();
  ExpectDrawn(kFun, drawn::kGreenButton, {0.5f, 0.6f, 0.4f, 0.2f}, "Yes!");
  // Drops the sounds of the win and of the question's opening, so the exact list below holds only
  // what the click causes.
  TakeSounds();
  Click(kFun, "slide/form/btnYes");
  Settle();
  // The order matters: the question's closing sound comes before the click's own, and "popup" last
  // belongs to the rating question that follows.
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"popdown", "button_click", "popup"}));
  ASSERT_EQ(Top(), kRate);
  ExpectDrawn(kRate, {0.96f, 0.77f, 0.26f, 1.f}, {0.2f, 0.27f, 0.6f, 0.12f}, "the five stars");
  Click(kRate, "slide/form/btnRate");
  Settle();
  EXPECT_TRUE(Rated());
  // Rated() reads the record in memory; searching the stored text shows that the change was
  // written as well.
  EXPECT_NE(rt::Prefs::GetString("gamedata").find("\"Rated\":true"), std::string::npos) << "the record is saved";
  EXPECT_EQ(opened, std::vector<std::string>{kReview});
  // The recover point is set when the page is opened; in the last test, where no page opens, it
  // stays unset.
  EXPECT_EQ(platform->recoverPoint, "tollvane");
  EXPECT_EQ(Top(), "ClearPopup");
  // Being asked adds one, as the back key test shows with 1, while a rating takes the counter to
  // 3.
  EXPECT_EQ(rt::Prefs::GetInt(ClearPopupHandler::HAVINGFUN_SHOW_COUNT_KEY), 3) << "the clear popup never asks again";
}

TEST_F(RatingTest, NoThanksAndTheBackKeyOnTheRatingCloseWithFalseAndOpenNothing) {
  for (bool back : {false, true}) {
    SCOPED_TRACE(back ? "back key" : "no thanks");
    WinLevelThirty();
    Click(kFun, "slide/form/btnYes");
    Settle();
    ASSERT_EQ(Top(), kRate);
    TakeSounds();
    if (back) Back(); else Click(kRate, "slide/form/btnNoThanks");
    Settle();
    EXPECT_EQ(Top(), "ClearPopup");
    // Both ways close the popup with "popdown"; only the button adds its click, again after the
    // closing sound.
    const std::vector<std::string> sounds = back ? std::vector<std::string>{"popdown"}
                                                 : std::vector<std::string>{"popdown", "button_click"};
    EXPECT_EQ(TakeSounds(), sounds);
    EXPECT_EQ(rt::Prefs::GetInt(ClearPopupHandler::HAVINGFUN_SHOW_COUNT_KEY), 1) << "a refusal is asked again later";
    // The clear popup has to be gone before the next round opens it again.
    Click("ClearPopup", "slide/form/close");
    Settle();
  }
  EXPECT_FALSE(Rated());
  EXPECT_TRUE(opened.empty());
}

TEST_F(RatingTest, NotReallyLeadsToTheFeedbackQuestionWhichOpensTheMailOnlyOnSend) {
  struct Case {
    // A null button stands for the back key, here and in the next test.
    const char* button;
    bool mail;
  } cases[] = {{"slide/form/btnNoThanks", false}, {nullptr, false}, {"slide/form/btnSend", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button ? c.button : "back key");
    // Emptied in each round, so the comparison below also catches a mail opened twice or one
    // opened by a refusal.
    opened.clear();
    WinLevelThirty();
    Click(kFun, "slide/form/btnNotReally");
    Settle();
    ASSERT_EQ(Top(), kFeedback);
    if (c.mail) {
      ExpectDrawn(kFeedback, drawn::kGreenButton, {0.5f, 0.6f, 0.4f, 0.2f}, "Send");
    }
    if (c.button) Click(kFeedback, c.button); else Back();
    Settle();
    EXPECT_EQ(Top(), "ClearPopup");
    // Only Send opens the mail; "no thanks" and the back key must leave the list empty.
    EXPECT_EQ(opened, c.mail ? std::vector<std::string>{kMail} : std::vector<std::string>{});
    Click("ClearPopup", "slide/form/close");
    Settle();
  }
  EXPECT_FALSE(Rated());
}

TEST_F(RatingTest, SendFeedbackOpensTheMailOnYesAndClosesWithItsAnswer) {
  struct Case {
    const char* button;
    bool answer;
    // The sounds expected on leaving; the one made on opening is taken separately before the
    // press.
    std::vector<std::string> sounds;
  } cases[] = {
      {"slide/form/btnYes", true, {"button_click", "popup"}},
      {"slide/form/btnNo", false, {"button_click", "popup"}},
      {nullptr, false, {"popup"}},  // the back key makes no sound of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button ? c.button : "back key");
    opened.clear();
    TakeSounds();
    Open("SendFeedbackPopup");
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"popup"});
    if (c.answer) {
      ExpectDrawn("SendFeedbackPopup", drawn::kGreenButton, {0.5f, 0.6f, 0.4f, 0.2f}, "Yes");
    }
    if (c.button) Click("SendFeedbackPopup", c.button); else Back();
    Settle();
    EXPECT_FALSE(Scene::IsPopupOpen("SendFeedbackPopup"));
    // The fallback is the opposite of the expected answer, so a popup that closes without a result
    // fails in every round.
    EXPECT_EQ(rt::AnyOr(result, !c.answer), c.answer);
    EXPECT_EQ(TakeSounds(), c.sounds) << "leaving plays the popup sound";
    EXPECT_EQ(opened, c.answer ? std::vector<std::string>{kMail} : std::vector<std::string>{});
  }
}

TEST_F(RatingTest, AReviewPageThatIsNotHttpsIsLoggedTheRatingStillCounts) {
  // On the device the Google build's review page is the store app's "market:" link.
  platform->storeType = PlatformContext::StoreType::GoogleStore;
  WinLevelThirty();
  Click(kFun, "slide/form/btnYes");
  Settle();
  // The Java host is installed only now, so the win and the first question run as in the other
  // tests and just the rating click sees a device. It is taken away again when the test's scope
  // ends.
  rt::android::ScopedJavaHost onDevice(std::make_shared<rt::android::RecordingJavaHost>());
  Click(kRate, "slide/form/btnRate");
  Settle();
  // One warning and no opened link: the page is turned down before anything is launched.
  EXPECT_EQ(Warned("RatePopupHandler.OnClickSend : the store page is not an https link"), 1);
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(platform->recoverPoint.has_value());
  // The record is marked whether or not the page could be opened, so the player's answer is not
  // lost.
  EXPECT_TRUE(Rated());
  EXPECT_EQ(Top(), "ClearPopup");
}

}  // namespace
