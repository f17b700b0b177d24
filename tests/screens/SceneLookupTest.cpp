// Member look-ups, bounds and cameras, and the curtains swallowing real touches.
#include "ScreensFixture.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/Sprite.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/draw/Texture.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/Camera.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tk/UIManager.h"

// Checks how a member's handler, camera, bounds and curtain are found, and that curtains keep real
// taps away from a screen's button. The tests build members under the fixture's roots, and
// Scene::Init or the first StartOn then registers them, which also deactivates them. Look-ups that
// skip inactive objects therefore need the member switched on first. Failed look-ups return null
// and leave a line in the log, so the tests check both the result and the number of reports.
class SceneLookupTest : public ScreensTest {};

// A handler named after its screen, as the game's screens are.
class NamedScreenHandler : public IGameScene {
  // The class is registered with the prefix "Test." but added below as plain "NamedScreenHandler",
  // so adding a component by string has to work without the prefix.
  RT_COMPONENT(NamedScreenHandler, IGameScene, "Test.NamedScreenHandler")

 public:
  NamedScreenHandler() = default;
  void DoDataExchange() override {}
  void OnEnterScene(const rt::Any&) override {}
  void OnLeaveScene() override {}
};

TEST_F(SceneLookupTest, AMembersHandlerIsTheComponentNamedAfterIt) {
  SceneMember::BuildWithNamedHandler(roots.gameScene->transform(), "NamedScreen", {});
  rt::GameObject* named = SceneMember::Build(roots.gameScene->transform(), "NamedScreen", {});  // replaces it
  named->AddComponent<TestScreen>();  // the first handler, not the named one
  // Added second on purpose: a look-up that took the first IGameScene on the object would return
  // the TestScreen and fail the check below.
  named->AddComponent("NamedScreenHandler");
  // The handler name is the member's name plus "Handler", here "UnnamedHandler". No such class is
  // registered, so the member is built without a handler and the error is logged.
  rt::GameObject* missing = SceneMember::BuildWithNamedHandler(roots.popupWnd->transform(), "Unnamed", {});
  EXPECT_EQ(log->Count(rt::LogType::Error, "'UnnamedHandler' is not registered"), 1);
  EXPECT_EQ(Scene::GetHandler(missing), nullptr);
  Scene::Init();
  EXPECT_EQ(Scene::GetHandler("NamedScreen"), named->GetComponent<NamedScreenHandler>());
  EXPECT_EQ(Scene::GetHandler("Nobody"), nullptr);
}

TEST_F(SceneLookupTest, HandlersCamerasAndBoundsAreFoundFromAnyObjectOfAMember) {
  AddScreen("A");
  Scene::Init();
  rt::GameObject* member = Member("A");
  // Puts two levels between the object and the member, so the look-ups have to climb past the
  // direct parent.
  rt::GameObject* deep = rt::GameObject::Create("deep", rt::GameObject::Create("widget", member->transform())->transform());
  EXPECT_EQ(Scene::FindSceneRoot(deep), member);
  EXPECT_FALSE(Scene::IsSceneRoot(deep));
  EXPECT_TRUE(Scene::IsSceneRoot(member));
  // The member is a screen, so asking for a popup handler finds the root but no handler of that
  // type.
  EXPECT_EQ(Scene::FindHandler<IPopupWnd>(deep), nullptr);
  // Both look among active objects only: registration deactivated the member.
  EXPECT_EQ(Scene::FindCameraForObject(deep), nullptr);
  EXPECT_EQ(Scene::FindInChildren(member, "deep"), nullptr);
  member->SetActive(true);
  EXPECT_EQ(Scene::FindCameraForObject(deep), SceneMember::CameraOf(member));
  EXPECT_EQ(Scene::FindInChildren(member, "deep"), deep);

  // Bounds: from the object's position grown by its renderers; GetBound adds colliders and is
  // centred relative to the object.
  deep->transform()->SetPosition({104.f, 1.f, 0.f});
  auto* sprite = deep->AddComponent<rt::SpriteRenderer>();
  sprite->SetSprite(rt::Sprite::Create(rt::Texture2D::CreateSolid(200, 200, rt::Color::red()), rt::Rect(0, 0, 200, 200)));
  rt::Bounds render = Scene::GetRenderBound(deep);
  EXPECT_EQ(render.center, rt::Vector3(104.f, 1.f, 0.f));
  // 200 pixels give 2 units, that is 100 pixels to a unit.
  EXPECT_NEAR(render.size().x, 2.f, 1e-4f);
  auto* box = deep->AddComponent<rt::BoxCollider>();
  box->size = {4.f, 1.f, 1.f};
  rt::Bounds all = Scene::GetBound(deep);
  EXPECT_EQ(all.center, rt::Vector3::zero());
  // The box is 4 wide and shares its centre with the sprite, which is 2 wide, so the union is 4
  // and not 6.
  EXPECT_NEAR(all.size().x, 4.f, 1e-4f);

  // Missing parts are reported and give nothing.
  EXPECT_EQ(Scene::GetCamera(nullptr), nullptr);
  EXPECT_EQ(Asserted("Scene.GetCamera sceneMember is null"), 1);
  rt::GameObject* bare = rt::GameObject::Create("Bare");
  EXPECT_EQ(Scene::GetCurtain(bare), nullptr);
  Scene::SetCurtain(bare, true);
  // One report comes from GetCurtain and one from SetCurtain.
  EXPECT_EQ(Asserted("curtain is null"), 2);
}

TEST_F(SceneLookupTest, AToolkitCameraSizesTheCurtainFromItsScreenExtents) {
  SceneMember::Layout layout;
  layout.toolkitCamera = true;
  SceneMember::Build<TestScreen>(roots.gameScene->transform(), "T", layout);
  Scene::Init();
  rt::Camera* cam = SceneMember::CameraOf(Member("T"));
  auto* tkCam = rt::tk::Camera::CameraForHost(cam);
  ASSERT_NE(tkCam, nullptr);
  // With the origin in the bottom left corner the view no longer surrounds the camera's position,
  // so the curtain's centre has to move by half the extents.
  tkCam->orthographicOrigin = rt::tk::CameraOrigin::BottomLeft;
  tkCam->UpdateCameraMatrix();
  rt::Rect extents = tkCam->ScreenExtents();
  Scene::SetCurtain(Member("T"), true);
  auto* box = Scene::GetCurtain(Member("T"))->GetComponent<rt::BoxCollider>();
  // The curtain is a fifth larger than the view: extents 10 wide give a box 12 wide, 1 past either
  // edge.
  EXPECT_NEAR(box->size.x, extents.width * 1.2f, 1e-4f);
  EXPECT_NEAR(box->size.y, extents.height * 1.2f, 1e-4f);
  EXPECT_EQ(box->center, rt::Vector3(extents.width / 2.f, extents.height / 2.f, 0.f));
  rt::Vector2 world = Scene::GetCameraSizeInWorldSpace(cam);
  EXPECT_NEAR(world.x, extents.width, 1e-4f);
  EXPECT_NEAR(world.y, extents.height, 1e-4f);
}

TEST_F(SceneLookupTest, TheScreensCurtainSwallowsTouchesWhileAPopupIsOpen) {
  TestScreen* screen = AddScreen("A");
  AddPopup("P");
  rt::GameObject* button = rt::GameObject::Create("button", screen->transform());
  button->AddComponent<rt::BoxCollider>()->size = {4.f, 4.f, 0.2f};
  int clicks = 0;
  button->AddComponent<rt::tk::UIItem>()->OnClick.Add([&](rt::tk::UIItem*) { ++clicks; });
  StartOn("A");
  rt::Vector2 centre{rt::Screen::width() / 2.f, rt::Screen::height() / 2.f};
  auto tap = [&] {
    rt::Input::InjectTap(centre);
    Frames(3);
  };
  tap();
  EXPECT_EQ(clicks, 1);
  Scene::ShowPopup("P");
  tap();
  EXPECT_EQ(clicks, 1);
  Scene::ClosePopup("P");
  // The close has to run to its end before the curtain is lifted and the button can be tapped
  // again.
  Settle();
  tap();
  EXPECT_EQ(clicks, 2);
  // The lock has to stop taps by itself, as no popup is open any more.
  Scene::Lock();
  tap();
  EXPECT_EQ(clicks, 2);
  Scene::Unlock();
  tap();
  EXPECT_EQ(clicks, 3);
}
