/*
 * Keeps one lock indicator behind a static reference and makes it on demand. Show and Hide both
 * pass through Initialize, which instantiates the registered prefab or, when none is registered,
 * the template built here in code. Show then activates the object, writes the text and moves the
 * collider to the main camera; Hide only deactivates it, so the same object serves the next Show.
 * The reset hook empties the reference, after which the next use makes a new indicator.
 */
#include "screens/scene/IndicatorWithMessage.h"

#include "framework/diagnostics/Debugger.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Prefab.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/SpriteAtlas.h"
#include "runtime/physics/Collider.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

using Pallomir::Diagnostics::Debugger;

namespace {

// A static inside a function is built on the first call, so it is ready whatever order the static
// objects of other files are initialised in.
rt::Ref<IndicatorWithMessage>& Instance() {
  static rt::Ref<IndicatorWithMessage> instance;
  return instance;
}

const bool kReset = rt::RegisterReset(rt::Layer::Screens, "IndicatorWithMessage", &IndicatorWithMessage::Clear);

rt::GameObject* Stretched(const char* name, rt::Transform* parent) {
  rt::GameObject* go = rt::ui::CreateUIObject(name, parent);
  auto* r = go->GetComponent<rt::ui::RectTransform>();
  // Anchors on opposite corners with a zero size delta keep the rectangle equal to its parent's at
  // every size.
  r->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  r->SetSizeDelta({0.f, 0.f});
  return go;
}

// The default template: a dimmed screen with the message in the middle, over everything, and a
// collider that the touch hit test finds before anything the main camera sees.
void BuildIndicator(rt::GameObject& root) {
  auto* indicator = root.AddComponent<IndicatorWithMessage>();
  rt::GameObject* canvasObject = rt::GameObject::Create("canvas", root.transform());
  canvasObject->AddComponent<rt::ui::Canvas>()->sortingOrder = 32000;
  Stretched("dim", canvasObject->transform())->AddComponent<rt::ui::Image>()->SetColor({0.f, 0.f, 0.f, 0.5f});
  rt::GameObject* box = rt::ui::CreateUIObject("box", canvasObject->transform());
  box->GetComponent<rt::ui::RectTransform>()->SetSizeDelta({420.f, 140.f});
  auto* panel = box->AddComponent<rt::ui::Image>();
  if (auto atlas = rt::Resources::Load<rt::SpriteAtlas>("screens")) panel->SetSprite(atlas->GetSprite("indicator_panel"));
  auto* text = Stretched("message", canvasObject->transform())->AddComponent<rt::ui::Text>();
  text->SetFontSize(32);
  text->SetAlignment(rt::TextAnchor::MiddleCenter);
  text->SetColor(rt::Color::white());
  indicator->message = text;
  rt::GameObject* blocker = rt::GameObject::Create("boxCollider", root.transform());
  auto* collider = blocker->AddComponent<rt::BoxCollider>();
  collider->size = {10000.f, 10000.f, 0.1f};
  collider->center = {0.f, 0.f, 1.f};  // in front of the camera it is moved onto, not around it
  indicator->boxCollider = blocker->transform();
}

}  // namespace

IndicatorWithMessage* IndicatorWithMessage::instance() { return Instance().get(); }

// Marks the root, so that everything above the indicator in its hierarchy is kept along with it.
void IndicatorWithMessage::Awake() { rt::DontDestroyOnLoad(gameObject()->transform()->root()->gameObject()); }

void IndicatorWithMessage::Initialize() {
  if (Instance()) return;
  if (!rt::Prefabs::Exists("IndicatorWithMessage")) rt::Prefabs::Register("IndicatorWithMessage", &BuildIndicator);
  rt::GameObject* go = rt::Instantiate("IndicatorWithMessage");
  if (!go) return;
  Instance() = go->GetComponent<IndicatorWithMessage>();
  Debugger::Assert(Instance() != nullptr, "IndicatorWithMessage.Initialize : the template has no indicator");
}

void IndicatorWithMessage::Show(const std::string& text) {
  Initialize();
  IndicatorWithMessage* indicator = Instance().get();
  if (!indicator) return;
  rt::Log::Info("IndicatorWithMessage.Show: " + indicator->gameObject()->name());
  indicator->gameObject()->SetActive(true);
  indicator->SetText(text);
  // Repeated on every Show, because the main camera may have moved or changed since the last one.
  // Without a main camera the collider stays where it was.
  if (rt::Camera* main = rt::Camera::main(); main && indicator->boxCollider)
    indicator->boxCollider->SetPosition(main->transform()->position());
}

void IndicatorWithMessage::Hide() {
  Initialize();
  if (IndicatorWithMessage* indicator = Instance().get()) indicator->gameObject()->SetActive(false);
}

std::string IndicatorWithMessage::Text() const { return message ? message->text() : std::string(); }

void IndicatorWithMessage::SetText(const std::string& text) {
  Debugger::Assert(message != nullptr, "IndicatorWithMessage.Text : Message is null.");
  // Tested again after the assertion, so a missing text component leaves the call without effect
  // wherever execution continues.
  if (message) message->SetText(text);
}

// Only the reference is dropped here; the object itself is not destroyed.
void IndicatorWithMessage::Clear() { Instance() = nullptr; }
