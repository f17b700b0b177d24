/*
 * Works out what commands report about a component, from its path and screen rectangle to its
 * listed properties and methods. ConstructScreenRect takes two world points from the object and
 * projects them through the camera CameraFor chooses, and DetermineDisplayed judges that rectangle
 * against the screen. Nothing is cached, so a rectangle holds only until the object or its camera
 * moves.
 */
#include "testserver/elements/Element.h"

#include <algorithm>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Renderer.h"
#include "runtime/draw/Screen.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/RectTransform.h"
#include "screens/scene/Scene.h"

namespace QXH {
namespace {

// The search starts at the object itself, so with nested canvases the innermost one is found, not
// the root.
const rt::ui::Canvas* NearestCanvas(const rt::GameObject* go) {
  for (const rt::GameObject* g = go; g; g = g->parentObject())
    if (auto* canvas = g->GetComponent<rt::ui::Canvas>()) return canvas;
  return nullptr;
}

// Flips y, because the engine counts it from the bottom and the result from the top: on a screen
// 1000 pixels high, 300 becomes 700. Without a camera the point is taken to be in pixels already.
rt::Vector3 ToScreen(const rt::Camera* camera, rt::Vector3 world) {
  rt::Vector3 p = camera ? camera->WorldToScreenPoint(world) : world;
  p.y = static_cast<float>(rt::Screen::height()) - p.y;
  return p;
}

}  // namespace

// Collects the names from the object up to its root, then joins them in reverse. A component
// Button on "Play" under "Menu" gives "/Menu/Play:Button"; on an object itself named "Button" it
// gives "/Menu/Button:".
std::string Element::ConstructXPath(const rt::Component* element) {
  if (!element) return {};
  const rt::GameObject* go = element->gameObject();
  std::vector<const std::string*> names;
  for (const rt::GameObject* g = go; g; g = g->parentObject()) names.push_back(&g->name());
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += "/" + **it;
  if (!dynamic_cast<const rt::Transform*>(element)) {
    path += ':';
    const std::string& shortName = element->GetTypeInfo().shortName;
    if (shortName != go->name()) path += shortName;
  }
  return path;
}

rt::Camera* Element::CameraFor(const rt::Component* element) {
  const rt::GameObject* go = element->gameObject();
  if (go->GetComponent<rt::ui::RectTransform>()) {
    // Null comes back for an overlay canvas, for no canvas at all and for a canvas without a
    // camera set; in each case ToScreen then leaves the corners unprojected.
    const rt::ui::Canvas* canvas = NearestCanvas(go);
    if (canvas && canvas->renderMode != rt::ui::RenderMode::ScreenSpaceOverlay) return canvas->worldCamera.get();
    return nullptr;
  }
  if (rt::Camera* camera = Scene::FindCameraForObject(const_cast<rt::GameObject*>(go))) return camera;
  // Outside the screens (the board): the topmost camera that draws the object's layer and sees it.
  rt::Camera* best = nullptr;
  const rt::Vector3 at = go->transform()->position();
  for (rt::Camera* c : rt::Camera::allCameras()) {
    // The mask has one bit per layer: an object on layer 8 is drawn only by cameras whose mask
    // contains 1 << 8, which is 256.
    if (!c->isActiveAndEnabled() || !c->HasArea() || (c->cullingMask & (1 << go->layer)) == 0) continue;
    rt::Vector3 v = c->WorldToViewportPoint(at);
    // Viewport coordinates run from 0 to 1 across the camera's own area, so a position outside
    // that range is not in its picture.
    if (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) continue;
    // The comparison is strict, so of two cameras with equal depth the first in the list stays.
    if (!best || c->depth > best->depth) best = c;
  }
  return best ? best : rt::Camera::main();
}

ScreenRect Element::ConstructScreenRect(const rt::Component* element) {
  if (!element) return {};
  rt::GameObject* go = element->gameObject();
  rt::Vector3 p0, p1;
  if (auto* rect = go->GetComponent<rt::ui::RectTransform>()) {
    auto corners = rect->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
    p0 = corners[1];
    p1 = corners[3];
  } else if (auto* renderer = go->GetComponent<rt::Renderer>()) {
    rt::Bounds b = renderer->bounds();
    p0 = b.min();
    p1 = b.max();
  } else {
    p0 = p1 = go->transform()->position();
  }
  const rt::Camera* camera = CameraFor(element);
  p0 = ToScreen(camera, p0);
  p1 = ToScreen(camera, p1);
  // The sign of the height follows from which corner came first. A UI rectangle with its top at
  // 200 and its bottom at 260 gives 60; a renderer with the same edges starts at its lower corner
  // and gives 200 - 260 = -60.
  return ScreenRect{p0.x, p0.y, p1.x - p0.x, p1.y - p0.y};
}

std::string Element::GetName(const rt::Component* element) { return element ? element->GetTypeInfo().shortName : std::string(); }

std::string Element::GetClassName(const rt::Component* element) { return element ? element->GetTypeInfo().fullName : std::string(); }

// Tests position only, not whether something covers the element or it is transparent. A UI
// rectangle must lie wholly on the screen: at x 1000 with width 100 it ends at 1100 and does not
// count as displayed on a screen 1080 wide.
bool Element::DetermineDisplayed(const rt::Component* element) {
  if (!element || !element->gameObject()->activeInHierarchy()) return false;
  ScreenRect r = ConstructScreenRect(element);
  const float w = static_cast<float>(rt::Screen::width()), h = static_cast<float>(rt::Screen::height());
  return r.x >= 0 && r.y >= 0 && r.x + r.width <= w && r.y + r.height <= h;
}

bool Element::GetEnabled(const rt::Component* element) {
  // Only behaviours have this switch, so a transform, or a null element, answers true.
  if (auto* b = dynamic_cast<const rt::Behaviour*>(element)) return b->enabled();
  return true;
}

bool Element::GetSelected(const rt::Component* element) {
  rt::ui::EventSystem* events = rt::ui::EventSystem::current();
  // Selection belongs to the object, so every component on the selected object answers true.
  return element && events && events->currentSelectedGameObject() == element->gameObject();
}

rt::data::Result<std::string> Element::ReflectProperty(const rt::Component* element, const std::string& name) {
  using Out = rt::data::Result<std::string>;
  if (!element) return Out::Fail("no element");
  // Walks from the component's own type up through its parents, so an entry of a derived type
  // hides one of the same name further up.
  for (const rt::TypeInfo* t = &element->GetTypeInfo(); t; t = t->parent)
    for (const rt::PropertyEntry& p : t->properties)
      if (p.name == name) return Out::Ok(p.get(element));
  return Out::Fail(element->GetTypeInfo().fullName + " has no readable property " + name);
}

rt::data::Result<std::string> Element::ReflectMethod0(rt::Component* element, const std::string& name) {
  using Out = rt::data::Result<std::string>;
  if (!element) return Out::Fail("no element");
  // The same walk as in ReflectProperty, over the operations. The first match is run at once on
  // the element, so unlike a property read it may change the game.
  for (const rt::TypeInfo* t = &element->GetTypeInfo(); t; t = t->parent)
    for (const rt::OperationEntry& op : t->operations)
      if (op.name == name) return Out::Ok(op.call(element));
  return Out::Fail(element->GetTypeInfo().fullName + " has no callable method " + name);
}

}  // namespace QXH
