// The registry, messages to handlers of one kind, overlays, curtains, the lock and the back key.
#include "ScreensFixture.h"
#include "runtime/draw/Camera.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/UIManager.h"
#include "runtime/ui/Text.h"
#include "screens/scene/IndicatorWithMessage.h"

using ::testing::ElementsAre;

class SceneRegistryTest : public ScreensTest {};

TEST_F(SceneRegistryTest, RegistersEveryChildOfTheRootsDeactivatedAndReportsStrayRootsAndMissingHandlers) {
  AddScreen("A");
  AddPopup("P");
  rt::GameObject::Create("Broken", roots.popupWnd->transform());  // no handler
  rt::GameObject::Create("GameSceneBackground");                  // a second match for the root name
  Scene::Init();
  EXPECT_EQ(Asserted("Root must be one : GameScene"), 1);
  EXPECT_EQ(Asserted("Cant found handler - Broken"), 1);
  ASSERT_TRUE(Scene::IsRegisteredScene("A"));
  EXPECT_TRUE(Scene::IsRegisteredPopup("Broken"));  // registered all the same
  EXPECT_FALSE(Member("A")->activeSelf());
  EXPECT_FALSE(Member("P")->activeSelf());
  // A popup without a handler shows, and its required messages are reported by name, nothing more.
  EXPECT_TRUE(Scene::ShowPopup("Broken"));
  EXPECT_EQ(log->Count(rt::LogType::Error, "SendMessage OnEnterPopup has no receiver!"), 1);
}

TEST_F(SceneRegistryTest, RegistrationAfterRegistrationKeepsThePopupBaseDepth) {
  // The deepest camera is the overlay's 4.5, and the base above it comes out as 5. If a later Init
  // built on the result of an earlier one, the value would climb with each call, so the same 5 is
  // expected after the third.
  AddScreen("A", 3.f);
  AddOverlay("O", 4.5f);
  Scene::Init();
  EXPECT_EQ(Scene::PopupBaseDepth(), 5.f);
  Scene::Init();
  Scene::Init();
  EXPECT_EQ(Scene::PopupBaseDepth(), 5.f);
}

TEST_F(SceneRegistryTest, SendMessageReachesTheScreenEveryActivePopupAndActiveOverlaysOfTheKind) {
  AddScreen("A");
  AddPopup("P");
  AddPopup("Q");
  AddOverlay("O");
  AddOverlay("Hidden");
  Scene::Init();
  // Registration leaves A, P, Q and both overlays deactivated, so there is no target yet: the call
  // returns false and no handler runs.
  EXPECT_FALSE(Scene::SendMessage<IHandlerBase>("Ping"));  // nothing on screen
  EXPECT_TRUE(Events::Take().empty());

  StartOn("A");
  Scene::ShowOverlay("O");
  Scene::ShowPopup("P");
  Scene::ShowPopup("Q");  // P stays open under Q
  // Drops the enter events of the screen, overlay and popups, so that the lists below hold pings
  // alone.
  Events::Take();
  EXPECT_TRUE(Scene::SendMessage<IHandlerBase>("Ping"));
  // The order is part of the contract: the screen first, then the popups from the newest down,
  // then the overlays. "Hidden" is registered but was not shown, so it gets nothing.
  EXPECT_THAT(Events::Take(), ElementsAre("A:Ping", "Q:Ping", "P:Ping", "O:Ping"));
  // The template argument filters by handler type: A and O are on screen too, but neither is a
  // TestPopup.
  EXPECT_TRUE(Scene::SendMessage<TestPopup>("Ping"));
  EXPECT_THAT(Events::Take(), ElementsAre("Q:Ping", "P:Ping"));
  EXPECT_TRUE(Scene::SendMessage<IGameScene>("Ping"));
  EXPECT_THAT(Events::Take(), ElementsAre("A:Ping"));
  // A required message nobody of that kind answers is reported; one nobody is sent is not.
  EXPECT_TRUE(Scene::SendMessage<TestOverlay>("Unknown"));
  // The true result above says only that a TestOverlay was there to be sent to. That it has no
  // entry for the name shows up in the log instead.
  EXPECT_EQ(log->Count(rt::LogType::Error, "SendMessage Unknown has no receiver!"), 1);
}

TEST_F(SceneRegistryTest, OverlaysEnterWithTheirObjectWhenGivenNothingAndKeepTheirCurtainWhileHidden) {
  AddScreen("A");
  TestOverlay* overlay = AddOverlay("O");
  Scene::Init();
  Scene::ShowOverlay("O");
  EXPECT_THAT(Events::Take(), ElementsAre("O:DoDataExchange", "O:OnEnterUIOveray"));
  // AnyAs gives a pointer into the stored value, or null when the type differs. With no argument
  // given, the overlay's own object arrives as the parameter.
  ASSERT_NE(rt::AnyAs<rt::GameObject*>(overlay->lastParam), nullptr);
  EXPECT_EQ(*rt::AnyAs<rt::GameObject*>(overlay->lastParam), Member("O"));
  EXPECT_FALSE(CurtainOn("O"));
  // Showing an overlay that is already open enters it again with the new parameter, which is why
  // the list below starts with a second DoDataExchange and enter before the leave.
  Scene::ShowOverlay("O", std::string("again"));
  EXPECT_EQ(rt::AnyOr<std::string>(overlay->lastParam, ""), "again");
  Scene::CloseOverlay("O");
  EXPECT_THAT(Events::Take(), ElementsAre("O:DoDataExchange", "O:OnEnterUIOveray", "O:OnLeaveUIOveray"));
  EXPECT_FALSE(Member("O")->activeSelf());
  // CurtainOn reads the curtain's own active flag, so it can be true while the overlay is
  // inactive.
  EXPECT_TRUE(CurtainOn("O"));
  // An unknown name is reported and changes nothing.
  Scene::ShowOverlay("Nope");
  Scene::CloseOverlay("Nope");
  // One report comes from the show and one from the close.
  EXPECT_EQ(Asserted("'Nope' overlay not found."), 2);
  EXPECT_TRUE(Events::Take().empty());
}

TEST_F(SceneRegistryTest, TopOverlayCameraIsTheDeepestActiveOneAboveZero) {
  AddScreen("A");
  AddOverlay("Zero", 0.f);
  AddOverlay("Below", -1.f);
  AddOverlay("High", 7.f);
  Scene::Init();
  Scene::ShowOverlay("Zero");
  Scene::ShowOverlay("Below");
  // Both overlays are active, but depths 0 and -1 do not count: the depth must be above zero, not
  // equal to it.
  EXPECT_EQ(Scene::TopOverlayCamera(), nullptr);
  Scene::ShowOverlay("High");
  EXPECT_EQ(Scene::TopOverlayCamera(), SceneMember::CameraOf(Member("High")));
}

TEST_F(SceneRegistryTest, CurtainCoversAlittleMoreThanTheViewAndTellsTheMember) {
  TestScreen* a = AddScreen("A");
  Scene::Init();
  Scene::SetCurtain(Member("A"), true);
  rt::Camera* cam = SceneMember::CameraOf(Member("A"));
  auto* box = Scene::GetCurtain(Member("A"))->GetComponent<rt::BoxCollider>();
  // An orthographic camera sees twice its half-height, and the factor 1.2 adds a fifth. A
  // half-height of 5 would give 2 * 5 * 1.2 = 12. The width is the same value times the aspect.
  EXPECT_NEAR(box->size.y, 2.f * cam->orthographicSize * 1.2f, 1e-4f);
  EXPECT_NEAR(box->size.x, 2.f * cam->orthographicSize * cam->aspect() * 1.2f, 1e-4f);
  // The flag is set by OnCurtainActive, which reaches the screen by name through its message
  // table.
  EXPECT_TRUE(a->curtainOn);
  Scene::SetCurtain(Member("A"), false);
  EXPECT_FALSE(a->curtainOn);
  EXPECT_FALSE(CurtainOn("A"));
}

TEST_F(SceneRegistryTest, LocksDoNotNestAndShowTheIndicatorOnlyWhenAsked) {
  AddScreen("A");
  AddOverlay("O");
  AddPopup("P");
  StartOn("A");
  Scene::ShowOverlay("O");

  Scene::Lock();
  EXPECT_TRUE(Scene::IsLocked());
  EXPECT_TRUE(CurtainOn("A"));
  EXPECT_TRUE(CurtainOn("O"));
  // Either state will do here: the indicator has not been created yet, or it exists and is
  // inactive.
  EXPECT_TRUE(IndicatorWithMessage::instance() == nullptr || !IndicatorWithMessage::instance()->gameObject()->activeSelf());
  Scene::Unlock();

  Scene::Lock(true);
  ASSERT_NE(IndicatorWithMessage::instance(), nullptr);
  EXPECT_TRUE(IndicatorWithMessage::instance()->gameObject()->activeSelf());
  EXPECT_EQ(IndicatorWithMessage::instance()->Text(), "Loading...");
  // Locking again while locked replaces the text of the indicator already showing.
  Scene::Lock("Buying");
  EXPECT_EQ(IndicatorWithMessage::instance()->Text(), "Buying");
  // Two Lock calls came before this single Unlock, and it ends the lock completely. Code that
  // locks twice must not count on needing two unlocks.
  Scene::Unlock();
  EXPECT_FALSE(Scene::IsLocked());
  EXPECT_FALSE(IndicatorWithMessage::instance()->gameObject()->activeSelf());
  EXPECT_FALSE(CurtainOn("A"));
  EXPECT_FALSE(CurtainOn("O"));

  // With a popup open the lock covers the popup, and the unlock frees only the popup.
  Scene::ShowPopup("P");
  Scene::Lock();
  EXPECT_TRUE(CurtainOn("P"));
  Scene::Unlock();
  EXPECT_FALSE(CurtainOn("P"));
  // A and O were free before the popup opened. They stay covered while it is open, so an unlock
  // must not uncover what lies beneath it.
  EXPECT_TRUE(CurtainOn("A"));
  EXPECT_TRUE(CurtainOn("O"));
}

class BackKeyTest : public ScreensTest {
 protected:
  // Quarter-second frames add up exactly.
  void Release(double secondsBefore) {
    // Rounds to whole frames: 1.25 s gives 1.25 * 4 + 0.5 = 5.5, cut to 5 frames. A quarter has an
    // exact binary form, so the sum carries no rounding error to the one-second limit.
    Frames(static_cast<int>(secondsBefore * 4 + 0.5), 0.25);
    rt::Input::InjectKey(rt::KeyCode::Escape, true);
    // Key down and key up get a frame each so that both changes are seen, and the frames have zero
    // length so that the press itself adds no time.
    Frame(0.0);
    rt::Input::InjectKey(rt::KeyCode::Escape, false);
    Frame(0.0);
  }
  int Escapes(const std::string& who) {
    int n = 0;
    // The comparison binds before the +=, so a match adds 1. Take also empties the log, so each
    // call counts only what came since the last one.
    for (const std::string& e : Events::Take()) n += e == who + ":OnEscape";
    return n;
  }
};

TEST_F(BackKeyTest, AtMostOnePressASecondGoesToThePopupElseTheScreenNeverToOverlays) {
  AddScreen("A");
  AddOverlay("O");
  AddPopup("P");
  StartOn("A");
  Scene::ShowOverlay("O");
  Scene::SetEnableAndroidEscapeEvent(true);
  Scene::SetEnableAndroidEscapeEvent(true);  // hooked once all the same
  EXPECT_EQ(rt::tk::UIManager::Instance()->OnInputUpdate.count(), 1);
  Events::Take();
  Release(1.0);
  EXPECT_EQ(Escapes("A"), 1);
  // A refused press does not restart the count: after the handled press, 0.5 s is too soon, but
  // with the next 0.5 s the full second is reached and the press goes through.
  Release(0.5);
  EXPECT_EQ(Escapes("A"), 0);
  Release(0.5);
  EXPECT_EQ(Escapes("A"), 1);
  // Time adds up while locked: the first press after the unlock is handled once a second has passed.
  Scene::Lock();
  Release(1.25);
  Scene::Unlock();
  Events::Take();
  // No time is added here, so only the 1.25 s that ran under the lock can let this press through.
  Release(0.0);
  EXPECT_EQ(Escapes("A"), 1);
  Scene::ShowPopup("P");
  Events::Take();
  Release(1.0);
  auto events = Events::Take();
  // The whole log is compared, so an OnEscape at A or O would fail the test too.
  EXPECT_THAT(events, ElementsAre("P:OnEscape"));
}

TEST_F(BackKeyTest, WithNothingShownTheBackKeyOnlyWarns) {
  // Called directly, with no member built and no input hook set, so there is neither a popup nor a
  // screen to receive it.
  Scene::Escape();
  EXPECT_EQ(log->Count(rt::LogType::Warning, "Escape : Does not response any scene or popup."), 1);
}
