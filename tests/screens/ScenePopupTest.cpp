// The popup stack: shows, follow-ups queued behind an entry, closes that hand the result to the opener,
// refusals, and interstitials around shows and closes.
#include "ScreensFixture.h"
#include "runtime/draw/Camera.h"
#include "screens/scene/PopupAnimation.h"

using ::testing::ElementsAre;

// Drives the popup stack from a screen and an overlay that are already up, and checks messages,
// camera depths, curtains and log lines. A shown popup adds an entry one depth higher, while a
// queued one waits in the queue of the entry on top and takes over that place when the popup there
// has closed. Shows and closes can last several frames, so the tests step or settle frames before
// they look at the outcome. The event log and the fake services are shared, so they are emptied or
// set just before the step being measured.
class ScenePopupTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    AddScreen("Main");
    AddOverlay("HUD");
    for (const char* n : {"A", "B", "C", "D"}) AddPopup(n);
    // The members have to exist by now, because the first screen change registers them and popups
    // are shown by their registered names.
    StartOn("Main");
    Scene::ShowOverlay("HUD");
    // Drops the messages of the set-up, so a test reads only what it caused itself.
    Events::Take();
  }
  static float Depth(const std::string& popup) { return SceneMember::CameraOf(Member(popup))->depth; }
  // Gives "-" for an empty stack, so tests can compare names without checking for null.
  static std::string Current() { return Scene::CurrentPopup() ? Scene::CurrentPopup()->name() : "-"; }
  // Closes the current popup and lets its close run to its end.
  void CloseCurrent(const rt::Any& result = {}) {
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(Scene::ClosePopup(Current(), result));
    Settle();
  }
  // Makes a popup slide in from below for 0.7 s.
  PopupAnimation* Animate(const std::string& popup) {
    auto* anim = Member(popup)->AddComponent<PopupAnimation>();
    anim->cam = SceneMember::CameraOf(Member(popup));
    anim->target = Panel(popup);
    anim->showDirection = PopupAnimation::DIRECTION::UP;
    anim->closeDirection = PopupAnimation::DIRECTION::DOWN;
    // Comes last, once the camera, the target and both directions are set.
    anim->Measure();
    return anim;
  }
  // Creates the panel on the first call and finds it again later, so a test can check the same
  // object that Animate moves.
  static rt::Transform* Panel(const std::string& popup) {
    rt::Transform* panel = Member(popup)->transform()->Find("panel");
    return panel ? panel : rt::GameObject::Create("panel", Member(popup)->transform())->transform();
  }
};

TEST_F(ScenePopupTest, FollowUpsTakeTheClosedPopupsSlotInOrderAndTheLastCloseFreesTheScreen) {
  ASSERT_TRUE(Scene::ShowPopup("A"));
  EXPECT_TRUE(Scene::QueuePopup("B"));
  EXPECT_TRUE(Scene::QueuePopup("C"));
  EXPECT_FALSE(Scene::IsPopupOpen("B"));  // only queued
  EXPECT_TRUE(CurtainOn("Main"));
  EXPECT_TRUE(CurtainOn("HUD"));
  float slot = Depth("A");
  EXPECT_EQ(slot, Scene::PopupBaseDepth());
  Events::Take();

  CloseCurrent();
  EXPECT_EQ(Current(), "B");
  // The follow-up takes over A's entry instead of adding one, so its camera gets the same depth.
  EXPECT_EQ(Depth("B"), slot);
  EXPECT_FALSE(Member("A")->activeSelf());
  // A has finished leaving before B receives its first message.
  EXPECT_THAT(Events::Take(), ElementsAre("A:OnWillLeavePopup", "A:OnLeavePopup", "B:DoDataExchange", "B:OnEnterPopup",
                                          "B:OnDidEnterPopup"));
  CloseCurrent();
  EXPECT_EQ(Current(), "C");
  EXPECT_EQ(Depth("C"), slot);
  EXPECT_TRUE(CurtainOn("Main"));
  // C has nothing queued behind it, so its entry goes too and the curtains come off the screen and
  // the overlay.
  CloseCurrent();
  EXPECT_EQ(Current(), "-");
  EXPECT_FALSE(CurtainOn("Main"));
  EXPECT_FALSE(CurtainOn("HUD"));
}

TEST_F(ScenePopupTest, AFollowUpBelongsToTheEntryOnTopWhenItWasQueued) {
  Scene::ShowPopup("A");
  Scene::QueuePopup("B");
  Scene::ShowPopup("C");
  // C is on top now, so D waits behind C while B still waits behind A.
  Scene::QueuePopup("D");
  EXPECT_EQ(Depth("C"), Depth("A") + 1.f);
  EXPECT_TRUE(CurtainOn("A"));
  CloseCurrent();
  EXPECT_EQ(Current(), "D");
  // D stands in C's place, one above A. B would have appeared here if the stack had a single
  // common queue.
  EXPECT_EQ(Depth("D"), Depth("A") + 1.f);
  CloseCurrent();
  // The upper entry is used up, so A is uncovered as it was, with B still waiting behind it.
  EXPECT_EQ(Current(), "A");
  EXPECT_FALSE(CurtainOn("A"));
  EXPECT_FALSE(Member("B")->activeSelf());
  CloseCurrent();
  EXPECT_EQ(Current(), "B");
  CloseCurrent();
  EXPECT_EQ(Current(), "-");
}

TEST_F(ScenePopupTest, TheCloseCallbackReceivesExactlyTheResultAndRunsBeforeTheFollowUpShows) {
  std::vector<std::string> order;
  rt::Any received;
  Scene::ShowPopup("A", std::string("in"), [&](const rt::Any& result) {
    received = result;
    order.push_back("callback");
    EXPECT_FALSE(Member("B")->activeSelf());
  });
  EXPECT_EQ(rt::AnyOr<std::string>(static_cast<TestPopup*>(Scene::GetHandler(Member("A")))->lastParam, ""), "in");
  Scene::QueuePopup("B");
  CloseCurrent(7);
  // The fallback 0 differs from 7, so a missing result or one of another type would fail here.
  EXPECT_EQ(rt::AnyOr(received, 0), 7);
  EXPECT_EQ(order.size(), 1u);
  EXPECT_TRUE(Member("B")->activeSelf());
  // Without a parameter the popup receives its own object; without a callback nothing is called.
  auto* b = static_cast<TestPopup*>(Scene::GetHandler(Member("B")));
  ASSERT_NE(rt::AnyAs<rt::GameObject*>(b->lastParam), nullptr);
  EXPECT_EQ(*rt::AnyAs<rt::GameObject*>(b->lastParam), Member("B"));
  CloseCurrent(std::string("ignored"));
}

TEST_F(ScenePopupTest, APopupOpenedFromTheCloseCallbackGoesOverTheWaitingFollowUp) {
  Scene::ShowPopup("A", {}, [](const rt::Any&) { Scene::ShowPopup("C"); });
  Scene::QueuePopup("B");
  float slot = Depth("A");
  CloseCurrent();
  EXPECT_EQ(Current(), "C");
  EXPECT_EQ(Depth("C"), slot + 1.f);  // over B's slot
  // B already holds A's old entry but is not shown while C lies over it; closing C brings it up.
  EXPECT_FALSE(Member("B")->activeSelf());
  CloseCurrent();
  EXPECT_EQ(Current(), "B");
  EXPECT_TRUE(Member("B")->activeSelf());
}

TEST_F(ScenePopupTest, RefusalsLeaveEverythingAsItWas) {
  // Nothing open: false and nothing logged.
  log->Clear();
  EXPECT_FALSE(Scene::ClosePopup("A"));
  EXPECT_TRUE(log->Lines().empty());

  // Unknown names and popups already on the stack.
  EXPECT_FALSE(Scene::ShowPopup("Nope"));
  EXPECT_FALSE(Scene::QueuePopup("Nope"));
  // One report from ShowPopup and one from QueuePopup.
  EXPECT_EQ(Asserted("'Nope' popup not found."), 2);
  Scene::ShowPopup("A");
  EXPECT_FALSE(Scene::ShowPopup("A"));
  EXPECT_FALSE(Scene::QueuePopup("A"));
  EXPECT_EQ(Asserted("'A' popup aleady shown."), 2);
  EXPECT_EQ(Scene::PopupStack().size(), 1u);
  // The refused QueuePopup must not leave A waiting behind itself.
  EXPECT_TRUE(Scene::PopupStack().back().queue.empty());

  // Closing under another popup's name closes nothing and hands no result to anyone.
  bool called = false;
  Scene::ShowPopup("B", {}, [&](const rt::Any&) { called = true; });
  EXPECT_FALSE(Scene::ClosePopup("A", 1));
  EXPECT_EQ(log->Count(rt::LogType::Error, "'A' is not current popup. Current is B"), 1);
  // A name that was never registered gets a report of its own, unlike a known popup that is not on
  // top.
  EXPECT_FALSE(Scene::ClosePopup("Nope"));
  EXPECT_EQ(Asserted("'Nope' is not exist."), 1);
  Settle();
  EXPECT_FALSE(called);
  EXPECT_EQ(Current(), "B");
  EXPECT_TRUE(Member("B")->activeSelf());

  // A popup closed twice: the second close is refused while the first runs, and after it.
  Animate("B")->closeDirection = PopupAnimation::DIRECTION::DOWN;
  // The animation keeps the close running after this call returns, which gives the second close
  // something to collide with.
  EXPECT_TRUE(Scene::ClosePopup("B"));
  EXPECT_TRUE(Scene::IsPopupClosing());
  EXPECT_FALSE(Scene::ClosePopup("B"));
  EXPECT_EQ(log->Count(rt::LogType::Warning, "Scene.ClosePopup : Another popup is closing."), 1);
  Settle();
  EXPECT_TRUE(called);
  // B is no longer on the stack; the refusal must leave A, now on top, open.
  EXPECT_FALSE(Scene::ClosePopup("B"));
  EXPECT_EQ(Current(), "A");
}

TEST_F(ScenePopupTest, CloseDuringAShowIsRefusedWithItsText) {
  // Without an animation the show would be over when ShowPopup returns, and the close would be
  // accepted.
  Animate("A");
  Scene::ShowPopup("A");
  EXPECT_TRUE(Scene::IsPopupShowing());
  EXPECT_FALSE(Scene::ClosePopup("A"));
  EXPECT_EQ(log->Count(rt::LogType::Warning, "Scene.ClosePopup : Another popup is showing."), 1);
  // Removes the messages sent as the show began, leaving only the one that follows the animation.
  Events::Take();
  Settle();
  EXPECT_FALSE(Scene::IsPopupShowing());
  EXPECT_THAT(Events::Take(), ElementsAre("A:OnDidEnterPopup"));
  EXPECT_TRUE(Scene::ClosePopup("A"));
}

TEST_F(ScenePopupTest, AResultOfTheWrongTypeIsReportedAndTheTypedCallbackIsNotCalled) {
  // -1 is neither result used here, so it shows that the callback did not run.
  int got = -1;
  Scene::ShowPopup("A", {}, Scene::Expect<int>("A", [&](const int& v) { got = v; }));
  CloseCurrent(std::string("five"));
  EXPECT_EQ(got, -1);
  EXPECT_EQ(log->Count(rt::LogType::Error, "the result of 'A' is of another type"), 1);
  Scene::ShowPopup("A", {}, Scene::Expect<int>("A", [&](const int& v) { got = v; }));
  CloseCurrent(5);
  EXPECT_EQ(got, 5);
}

TEST_F(ScenePopupTest, AnInterstitialDueOnEnteringSkipsTheShowAnimationButNotTheMessages) {
  Animate("A");
  // The pair holds the popup's name and true for entering, false for leaving.
  ads->possible = {{"A", true}};
  Scene::ShowPopup("A");
  EXPECT_THAT(ads->shows, ElementsAre(std::pair<std::string, bool>("A", true)));
  EXPECT_FALSE(Member("A")->activeSelf());  // the ad comes first
  EXPECT_EQ(Current(), "A");
  Frame();
  Frame();
  EXPECT_TRUE(Member("A")->activeSelf());
  // Two frames are far less than the 0.7 s slide, so the show can only be over if the animation
  // was left out.
  EXPECT_FALSE(Scene::IsPopupShowing());  // no animation to wait for
  EXPECT_THAT(Events::Take(), ElementsAre("A:DoDataExchange", "A:OnEnterPopup", "A:OnDidEnterPopup"));
  // The panel stands at its resting place, not at the offset where a slide from below starts.
  EXPECT_EQ(Panel("A")->localPosition(), rt::Vector3::zero());

  // One due on leaving: the popup stays up under the ad and closes without its animation.
  ads->possible = {{"A", false}};
  EXPECT_TRUE(Scene::ClosePopup("A"));
  EXPECT_TRUE(Member("A")->activeSelf());
  Frame();
  Frame();
  EXPECT_FALSE(Member("A")->activeSelf());
  // One ad for entering and one for leaving.
  EXPECT_EQ(ads->shows.size(), 2u);
}

TEST_F(ScenePopupTest, AZoneMissingFromTheConfigurationSkipsTheAdButStillSkipsTheAnimation) {
  // Still reports an interstitial as due, but has no zone to show it in.
  struct NoZone : FakeAds {
    bool HasInterstitialZone(const std::string&, bool) override { return false; }
  };
  auto noZone = std::make_shared<NoZone>();
  noZone->possible = {{"A", true}};
  ScreenServices::SetInterstitialAds(noZone);
  Animate("A");
  Scene::ShowPopup("A");
  EXPECT_TRUE(noZone->shows.empty());
  EXPECT_TRUE(Member("A")->activeSelf());  // at once
  EXPECT_FALSE(Scene::IsPopupShowing());
}

TEST_F(ScenePopupTest, ABuyerIsNeverCheckedForInterstitials) {
  buyer->rich = true;
  // Ads are due both ways, so only the buyer's state can explain that none is asked for.
  ads->possible = {{"A", true}, {"A", false}};
  // Forgets the checks made while the set-up changed screens.
  ads->checks.clear();
  Scene::ShowPopup("A");
  CloseCurrent();
  EXPECT_TRUE(ads->checks.empty());
  EXPECT_TRUE(ads->shows.empty());
}

TEST_F(ScenePopupTest, EventsFireWhenAShowAndACloseStart) {
  int opened = 0, closed = 0;
  Scene::onPopupOpened = [&] { ++opened; };
  Scene::onPopupClosed = [&] {
    ++closed;
    EXPECT_TRUE(Scene::IsPopupClosing() || !Member("A")->activeSelf());
  };
  Scene::QueuePopup("A");  // on an empty stack it shows at once
  EXPECT_EQ(opened, 1);
  Scene::QueuePopup("B");
  EXPECT_EQ(opened, 1);
  CloseCurrent();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(opened, 1);  // a follow-up is not an opening
}

TEST_F(ScenePopupTest, RegisteringOneMorePopupRefusesATakenName) {
  // Built without a parent, outside the popup root, so it becomes known only through RegistPopup.
  rt::GameObject* extra = SceneMember::Build<TestPopup>(nullptr, "Extra", {})->gameObject();
  EXPECT_TRUE(Scene::RegistPopup(extra));
  EXPECT_FALSE(extra->activeSelf());
  EXPECT_TRUE(Scene::ShowPopup("Extra"));
  // A second object under the same name: the name decides, and the first one stays registered.
  rt::GameObject* again = SceneMember::Build<TestPopup>(nullptr, "Extra", {})->gameObject();
  EXPECT_FALSE(Scene::RegistPopup(again));
  EXPECT_EQ(log->Count(rt::LogType::Error, "'Extra' is already registered."), 1);
}
