/*
 * Checks how scene objects become elements that a driver can address, and how an element's id
 * leads back to its component. The id parser is tested alone on plain strings; the other tests use
 * the fixture's canvas, panel, ok and button, altering them step by step, so later checks in a
 * test depend on earlier changes. Ids go out through ConstructElementId or as instance ids and
 * come back through GetElementById, which keeps a registry of what it has found. Paths, screen
 * rectangles, listed members and selection are read through Element's static functions.
 */
#include <gtest/gtest.h>

#include "UiSceneFixture.h"
#include "runtime/Log.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "testserver/elements/Element.h"
#include "testserver/elements/ElementId.h"
#include "testserver/elements/Sticky.h"
#include "testserver/server/JobRequest.h"
#include "testserver/server/ReplyText.h"

namespace {

using ElementsTest = UiSceneTest;
using QXH::Element;
using QXH::ElementId;
using QXH::JobRequest;

TEST(ElementId, PartsOfTheIdForms) {
  struct Case {
    const char* id;
    const char* object;  // nullptr: none
    const char* component;
    bool sticky, hasComponent;
  };
  // An empty side is filled from the other: ":Button" gives the object "Button", and "7:" gives
  // the component "7". With no colon the component is "Transform". The index in "Image[2]" is
  // dropped. A dash makes an id sticky, so "-77" counts as sticky though it is a plain negative
  // number.
  const Case cases[] = {
      {"QXH-8b1f8e2a-1c2d-4e5f-8a9b-0c1d2e3f4a5b:Button", "QXH-8b1f8e2a-1c2d-4e5f-8a9b-0c1d2e3f4a5b", "Button", true, true},
      {"12345", "12345", "Transform", false, false},
      {"12345:Image[2]", "12345", "Image", false, true},
      {":Button", "Button", "Button", false, true},
      {"-77", "-77", "Transform", true, false},
      {"7:", "7", "7", false, true},
      {"", nullptr, "Transform", false, false},
      {":::", nullptr, "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto object = ElementId::ObjectPart(c.id);
    EXPECT_EQ(object.has_value(), c.object != nullptr);
    // Both must be present before the texts are compared; if just one is, the check above has
    // already failed, and dereferencing here would be undefined.
    if (object && c.object) {
      EXPECT_EQ(*object, c.object);
    }
    EXPECT_EQ(ElementId::ComponentPart(c.id), c.component);
    EXPECT_EQ(ElementId::IsSticky(c.id), c.sticky);
    EXPECT_EQ(ElementId::HasComponentPart(c.id), c.hasComponent);
  }
}

TEST_F(ElementsTest, PathsNameTheObjectAndTheComponent) {
  EXPECT_EQ(Element::ConstructXPath(ok->transform()), "/Canvas/Panel/OkButton");
  EXPECT_EQ(Element::ConstructXPath(button), "/Canvas/Panel/OkButton:Button");
  rt::GameObject* named = Child(panel, "Button");
  // When the object is named after its component type, the path ends in a bare colon instead of
  // repeating the name.
  EXPECT_EQ(Element::ConstructXPath(named->AddComponent<rt::ui::Button>()), "/Canvas/Panel/Button:");
  EXPECT_EQ(Element::GetName(button), "Button");
  EXPECT_EQ(Element::GetClassName(button), "Engine.UI.Button");
  EXPECT_TRUE(Element::GetEnabled(ok->transform()));
  button->SetEnabled(false);
  EXPECT_FALSE(Element::GetEnabled(button));
}

TEST_F(ElementsTest, ScreenRectanglesFromTheTopLeftForUiRectanglesRenderersAndPoints) {
  auto* rect = rt::ui::RectTransform::Of(ok);
  // With both anchors on one point the size delta is the full size, 100 by 40, whatever the size
  // of the parent.
  rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect->SetPivot({0, 0});
  rect->SetSizeDelta({100, 40});
  // A fraction of .9 separates truncation from rounding in the location check below, as 12.9
  // becomes 12 and not 13.
  rect->SetAnchoredPosition({12.9f, 20});
  Frame();
  // Corner 1 is the top left one. World y grows upwards while the element's y grows downwards,
  // hence 600 minus the corner's y, 600 being the screen height.
  auto corners = rect->GetWorldCorners();
  QXH::ScreenRect r = Element::ConstructScreenRect(button);
  EXPECT_NEAR(r.x, corners[1].x, 1e-3);
  EXPECT_NEAR(r.y, 600 - corners[1].y, 1e-3);
  EXPECT_NEAR(r.width, 100, 1e-3);
  EXPECT_NEAR(r.height, 40, 1e-3);  // positive for a UI rectangle
  EXPECT_TRUE(Element::DetermineDisplayed(button));
  // The location truncates toward zero.
  auto located = servertest::RunCommand("GetElementLocation", {{"elementId", std::to_string(button->GetInstanceID())}});
  EXPECT_EQ(QXH::CompactText(located->Response()->Content()),
            R"({"x":")" + std::to_string(static_cast<int>(corners[1].x)) + R"(","y":")" + std::to_string(static_cast<int>(600 - corners[1].y)) +
                R"(","z":"0"})");
  auto sized = servertest::RunCommand("GetElementSize", {{"elementId", std::to_string(button->GetInstanceID())}});
  EXPECT_EQ(QXH::CompactText(sized->Response()->Content()), R"({"width":"100","height":"40","depth":"0"})");

  // Off the screen: not displayed, though active.
  rect->SetAnchoredPosition({500, 0});
  EXPECT_FALSE(Element::DetermineDisplayed(button));
  panel->SetActive(false);
  // Back at the centre, so the inactive parent is what hides the button now.
  rect->SetAnchoredPosition({0, 0});
  EXPECT_FALSE(Element::DetermineDisplayed(button));

  // A renderer seen by the main camera: its height is negative; a bare object is a point.
  rt::GameObject* cam = rt::GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 0, -10});
  auto* camera = cam->AddComponent<rt::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 3;
  rt::GameObject* sprite = rt::GameObject::Create("Sprite");
  auto* sr = sprite->AddComponent<rt::SpriteRenderer>();
  (void)sr;
  rt::GameObject* bare = rt::GameObject::Create("Bare");
  bare->transform()->SetPosition({1, 1, 0});
  QXH::ScreenRect point = Element::ConstructScreenRect(bare->transform());
  EXPECT_EQ(point.width, 0);
  EXPECT_EQ(point.height, 0);
  // The expected point comes from the camera itself and is flipped by the same 600 minus y as a UI
  // corner.
  rt::Vector3 p = camera->WorldToScreenPoint({1, 1, 0});
  EXPECT_NEAR(point.x, p.x, 1e-3);
  EXPECT_NEAR(point.y, 600 - p.y, 1e-3);
  QXH::ScreenRect drawn = Element::ConstructScreenRect(sprite->transform());
  // No sprite is assigned to the renderer, so a height of zero passes as well; a positive one does
  // not.
  EXPECT_LE(drawn.height, 0);
}

TEST_F(ElementsTest, StickyIdsAreAuthoredOrUnsafeAndResolveToTheirComponent) {
  auto* authored = ok->AddComponent<QXH::Sticky>();
  // The GUID is given in capitals; the id holds it in lower case behind the "QXH-" prefix.
  authored->Authored("8B1F8E2A-1C2D-4E5F-8A9B-0C1D2E3F4A5B");
  EXPECT_EQ(authored->Id(), "QXH-8b1f8e2a-1c2d-4e5f-8a9b-0c1d2e3f4a5b");
  EXPECT_EQ(JobRequest::ConstructElementId(button), "QXH-8b1f8e2a-1c2d-4e5f-8a9b-0c1d2e3f4a5b:Button");
  auto resolved = JobRequest::GetElementById("QXH-8b1f8e2a-1c2d-4e5f-8a9b-0c1d2e3f4a5b:Button");
  ASSERT_TRUE(resolved);
  EXPECT_EQ(*resolved, button);
  // Without a component part the id falls back to the object's transform.
  auto transform = JobRequest::GetElementById("QXH-8b1f8e2a-1c2d-4e5f-8a9b-0c1d2e3f4a5b");
  ASSERT_TRUE(transform);
  EXPECT_EQ(*transform, ok->transform());

  auto* runtime = panel->AddComponent<QXH::Sticky>();
  Frame();
  EXPECT_EQ(runtime->Id().rfind("QXH-UNSAFE-", 0), 0u);
  // 36 is the length of a GUID's text: 8+4+4+4+12 hex digits and four dashes.
  EXPECT_EQ(runtime->Id().size(), std::string("QXH-UNSAFE-").size() + 36);
  EXPECT_EQ(runtime->Path(), "/Canvas/Panel");

  // Two on one object: the second says so and makes no GUID.
  rt::GameObject* twice = Child(canvas, "Twice");
  twice->AddComponent<QXH::Sticky>();
  auto* second = twice->AddComponent<QXH::Sticky>();
  Frame();
  EXPECT_TRUE(log->Contains(QXH::Sticky::kMoreThanOne));
  EXPECT_TRUE(second->Guid().empty());

  // The first GUID belongs to no object. The second belongs to ok, which has no Toggle: a
  // component that is missing fails the lookup and does not fall back to the transform.
  for (const char* missing : {"QXH-00000000-0000-0000-0000-000000000000:Button", "QXH-8b1f8e2a-1c2d-4e5f-8a9b-0c1d2e3f4a5b:Toggle"})
    EXPECT_FALSE(JobRequest::GetElementById(missing)) << missing;
}

TEST_F(ElementsTest, InstanceIdsResolveAndTheRegistryForgetsDestroyedComponents) {
  const std::string id = std::to_string(button->GetInstanceID());
  auto found = JobRequest::GetElementById(id);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, button);
  // The lookup itself made this entry; nothing was registered by hand.
  EXPECT_EQ(JobRequest::RegisteredElementCount(), 1u);

  // Inactive objects count too.
  panel->SetActive(false);
  // This lookup adds a second entry, for the transform, which is the one that remains after the
  // button is destroyed.
  EXPECT_TRUE(JobRequest::GetElementById(std::to_string(ok->transform()->GetInstanceID())));
  panel->SetActive(true);

  rt::Destroy(button);
  Frame();
  auto gone = JobRequest::GetElementById(id);
  EXPECT_FALSE(gone);
  EXPECT_EQ(JobRequest::RegisteredElementCount(), 1u);  // the transform's entry only
  // The first is a well-formed number that no object carries. The others are not whole numbers
  // written in digits alone, and a leading number, as in "12abc", is not enough.
  for (const char* never : {"999999999", "12abc", "", "1e3"}) EXPECT_FALSE(JobRequest::GetElementById(never)) << never;

  // A negative id holds "-": only the registry finds it.
  JobRequest::RegisterElement("-5", ok->transform());
  EXPECT_TRUE(JobRequest::GetElementById("-5"));
  EXPECT_FALSE(JobRequest::GetElementById("-6"));
}

TEST_F(ElementsTest, OnlyListedMembersCanBeReadOrCalled) {
  rt::GameObject* label = Child(canvas, "Label");
  auto* text = label->AddComponent<rt::ui::Text>();
  text->SetText("hello");
  EXPECT_EQ(*Element::ReflectProperty(text, "text"), "hello");
  EXPECT_EQ(*Element::ReflectProperty(button, "interactable"), "True");  // from its base class's table
  // A member that is not listed gives an empty result, the same for properties and methods, so the
  // caller must test the result before reading it.
  EXPECT_FALSE(Element::ReflectProperty(button, "onClick"));
  EXPECT_FALSE(Element::ReflectMethod0(button, "OnSubmit"));
  EXPECT_FALSE(Element::ReflectProperty(ok->transform(), "position"));
}

TEST_F(ElementsTest, SelectedIsTheEventSystemsSelection) {
  auto* events = rt::GameObject::Create("EventSystem")->AddComponent<rt::ui::EventSystem>();
  EXPECT_FALSE(Element::GetSelected(button));
  events->SetSelectedGameObject(ok);
  // The selection is an object, not a component: the button counts as selected because it sits on
  // ok.
  EXPECT_TRUE(Element::GetSelected(button));
  EXPECT_FALSE(Element::GetSelected(panel->transform()));
}

}  // namespace
