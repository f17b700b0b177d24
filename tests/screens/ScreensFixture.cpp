/*
 * Gives each screen test its roots, fake ad and buyer services and a log capture, with members
 * that record the messages they receive. A test adds members under the roots, changes to one with
 * StartOn, and compares what Events::Take returns. The event list is one static shared by all the
 * handlers, so SetUp clears it to keep tests apart. Show, close and change run over several
 * frames, and Settle steps through them.
 */
#include "ScreensFixture.h"

#include "screens/Registration.h"

#include "framework/tasks/TaskManager.h"
#include "runtime/Application.h"

std::vector<std::string>& Events::All() {
  static std::vector<std::string> events;
  return events;
}

std::vector<std::string> Events::Take() { return std::exchange(All(), {}); }

void TestScreen::OnEnterScene(const rt::Any& param) {
  lastParam = param;
  Events::Add(*this, "OnEnterScene");
  // Runs after the event is recorded, so whatever the hook sets off is logged after OnEnterScene.
  // The check is needed because calling an empty std::function throws.
  if (onEnter) onEnter();
}

// These handlers are found by their string name. OnEnterScene and OnLeaveScene are virtual
// overrides and need no entry.
RT_MESSAGES(TestScreen, {"OnDidEnterScene", &TestScreen::OnDidEnterScene},
            {"OnWillLeaveScene", &TestScreen::OnWillLeaveScene}, {"OnEscape", &TestScreen::OnEscape},
            {"OnCurtainActive", &TestScreen::OnCurtainActive}, {"Ping", &TestScreen::Ping});
RT_MESSAGES(TestOverlay, {"OnEscape", &TestOverlay::OnEscape}, {"Ping", &TestOverlay::Ping});
RT_MESSAGES(TestPopup, {"OnDidEnterPopup", &TestPopup::OnDidEnterPopup},
            {"OnWillLeavePopup", &TestPopup::OnWillLeavePopup}, {"OnEscape", &TestPopup::OnEscape},
            {"Ping", &TestPopup::Ping});

bool FakeAds::IsPossibleToShowInterstitial(const std::string& zone, bool isEnter) {
  checks.emplace_back(zone, isEnter);
  // One check uses the skip up, whichever zone it asks for; the check is recorded either way.
  if (skipOnce) {
    skipOnce = false;
    return false;
  }
  return possible.count({zone, isEnter}) > 0;
}

void FakeAds::ShowInterstitial(const std::string& zone, bool isEnter, std::function<void(bool)> onClose) {
  shows.emplace_back(zone, isEnter);
  // The close is reported on a later frame, not inside this call, so onClose is captured by value
  // to outlive the parameter.
  Pallomir::TaskManager::DoNextFrame([onClose] { onClose(true); }, 1);
}

void ScreensTest::SetUp() {
  FrameworkTest::SetUp();
  RegisterScreensLayer();
  UseCountry("KR");  // assertions are reported
  // Created before the roots are built, so messages from building them are captured too.
  log = std::make_unique<rt::LogCapture>();
  Events::All().clear();
  roots = SceneMember::BuildRoots();
  ads = std::make_shared<FakeAds>();
  buyer = std::make_shared<FakeBuyer>();
  ScreenServices::SetInterstitialAds(ads);
  ScreenServices::SetBuyerState(buyer);
}

void ScreensTest::TearDown() {
  log.reset();
  FrameworkTest::TearDown();
}

TestScreen* ScreensTest::AddScreen(const std::string& name, float depth) {
  SceneMember::Layout layout;
  // The counter goes up first: members stand at x = 100, 200, 300 and so on, apart from each
  // other.
  layout.position = {100.f * static_cast<float>(++next_), 0.f, 0.f};
  layout.cameraDepth = depth;
  return SceneMember::Build<TestScreen>(roots.gameScene->transform(), name, layout);
}

TestOverlay* ScreensTest::AddOverlay(const std::string& name, float depth) {
  SceneMember::Layout layout;
  layout.position = {100.f * static_cast<float>(++next_), 0.f, 0.f};
  layout.cameraDepth = depth;
  return SceneMember::Build<TestOverlay>(roots.uiOverlay->transform(), name, layout);
}

TestPopup* ScreensTest::AddPopup(const std::string& name) {
  SceneMember::Layout layout;
  layout.position = {100.f * static_cast<float>(++next_), 0.f, 0.f};
  return SceneMember::Build<TestPopup>(roots.popupWnd->transform(), name, layout);
}

void ScreensTest::StartOn(const std::string& name, const rt::Any& param) {
  Scene::ChangeTo(name, param);
  Settle();
}

void ScreensTest::Settle() {
  // The limit of 600 frames keeps a change that does not end from hanging the test.
  for (int i = 0; i < 600 && (Scene::IsChangingScene() || Scene::IsPopupShowing() || Scene::IsPopupClosing()); ++i) Frame();
  Frame();
}

bool ScreensTest::CurtainOn(const std::string& memberName) {
  rt::GameObject* member = Member(memberName);
  rt::GameObject* curtain = member ? Scene::GetCurtain(member) : nullptr;
  return curtain && curtain->activeSelf();
}

rt::GameObject* ScreensTest::Member(const std::string& name) {
  // Screens are searched first, then popups, then overlays, so a name used in two groups finds the
  // earlier one.
  if (rt::GameObject* s = Scene::FindRegisteredScene(name)) return s;
  if (rt::GameObject* p = Scene::FindRegisteredPopup(name)) return p;
  return Scene::FindRegisteredOverlay(name);
}

int ScreensTest::Asserted(std::string_view message) const {
  std::string text;
  // Logged assertions have underscores for blanks: "Cant found handler - Broken" is searched for
  // as "Cant_found_handler_-_Broken".
  for (char c : message) text.push_back(c == ' ' ? '_' : c);
  int n = 0;
  for (const auto& line : log->Lines())
    if (line.text.rfind("[ASSERT]_", 0) == 0 && line.text.find(text) != std::string::npos) ++n;
  return n;
}
