/*
 * Runs a sprite as a button. Update looks for a new press on the object's collider and hands it to
 * coHandleButtonPress, a coroutine that follows that one finger or the mouse until release,
 * changing scale, image and sound and invoking the events. buttonDown is the lock between them:
 * while it is set, Update starts no second press. The images are shown by ids looked up from names
 * beforehand, and pressScale_ with scaled_ lets OnDisable undo a press that was cut short.
 */
#include "screens/widgets/SpriteButton.h"

#include "framework/sound/AudioObserver.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Time.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/draw/Camera.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Physics.h"
#include "runtime/tk/Camera.h"
#include "runtime/tk/Sprite.h"

namespace {
// How far a press ray looks for the button, and how much nearer another collider must be to block it.
constexpr float kPressRayLength = 1e8f;
constexpr float kBlockMargin = 0.01f;
}  // namespace

// Gives -1 when there is no sprite yet, without a warning even if one was asked for: names set
// before Awake stay unresolved until Start looks them up again.
int SpriteButton::SpriteIdOf(const std::string& name, bool warn) const {
  rt::tk::BaseSprite* s = sprite.get();
  int id = s ? s->GetSpriteIdByName(name) : -1;
  if (id < 0 && warn && s)
    rt::Log::Warning("SpriteButton.UpdateSpriteIds : no sprite named '" + name + "' on '" + gameObject()->name() +
                     "'; that state keeps its image");
  return id;
}

void SpriteButton::SetButtonDownSprite(std::string name) {
  buttonDownSprite = std::move(name);
  buttonDownSpriteId = SpriteIdOf(buttonDownSprite, true);
}

void SpriteButton::SetButtonUpSprite(std::string name) {
  buttonUpSprite = std::move(name);
  buttonUpSpriteId = SpriteIdOf(buttonUpSprite, true);
}

void SpriteButton::SetButtonPressedSprite(std::string name) {
  buttonPressedSprite = std::move(name);
  buttonPressedSpriteId = SpriteIdOf(buttonPressedSprite, true);
}

void SpriteButton::SetSpriteName(std::string_view name) {
  if (rt::tk::BaseSprite* s = sprite.get()) s->SetSprite(name);
  std::string n(name);
  SetButtonDownSprite(n);
  SetButtonUpSprite(n);
  SetButtonPressedSprite(n);
}

void SpriteButton::UpdateSpriteIds() {
  // An empty name means the state has no image of its own, so it gets -1 without a warning and
  // ShowSprite leaves the picture alone.
  buttonDownSpriteId = buttonDownSprite.empty() ? -1 : SpriteIdOf(buttonDownSprite, true);
  buttonUpSpriteId = buttonUpSprite.empty() ? -1 : SpriteIdOf(buttonUpSprite, true);
  buttonPressedSpriteId = buttonPressedSprite.empty() ? -1 : SpriteIdOf(buttonPressedSprite, true);
}

void SpriteButton::PlaySound(const std::shared_ptr<rt::AudioClip>& clip) {
  if (!clip) return;
  if (auto* source = GetComponent<rt::AudioSource>()) source->PlayOneShot(clip);
}

void SpriteButton::ShowSprite(int id) {
  if (id == -1) return;
  if (rt::tk::BaseSprite* s = sprite.get()) s->SetSprite(id);
}

// ---- Hit tests ------------------------------------------------------------------------------------

SpriteButton* SpriteButton::HitTest(const rt::Camera* camera, rt::Vector2 screenPosition) {
  if (!camera) return nullptr;
  return HitTest(camera->ScreenPointToRay({screenPosition.x, screenPosition.y, 0}));
}

SpriteButton* SpriteButton::HitTest(const rt::Ray& ray) {
  rt::RaycastHit hit;
  if (!rt::Physics::Raycast(ray, &hit)) return nullptr;
  // Null when the collider that was hit carries no SpriteButton, even if a button lies behind it.
  return hit.gameObject()->GetComponent<SpriteButton>();
}

std::vector<SpriteButton*> SpriteButton::HitTestAll(const rt::Camera* camera, rt::Vector2 screenPosition) {
  if (!camera) return {};
  return HitTestAll(camera->ScreenPointToRay({screenPosition.x, screenPosition.y, 0}));
}

std::vector<SpriteButton*> SpriteButton::HitTestAll(const rt::Ray& ray) {
  std::vector<SpriteButton*> out;
  for (const rt::RaycastHit& hit : rt::Physics::RaycastAll(ray))
    if (auto* b = hit.gameObject()->GetComponent<SpriteButton>()) out.push_back(b);
  return out;
}

// Used while a press is held. It tests only the button's own collider, so an object passing in
// front does not end the hold, unlike in Pressable.
bool SpriteButton::HitsSelf(rt::Vector2 screen) const {
  const rt::Camera* cam = viewCamera.get();
  const auto* own = GetComponent<rt::Collider>();
  if (!cam || !own) return false;
  rt::RaycastHit hit;
  return own->Raycast(cam->ScreenPointToRay({screen.x, screen.y, 0}), hit);
}

bool SpriteButton::Pressable(rt::Vector2 screen) const {
  const rt::Camera* cam = viewCamera.get();
  const auto* own = GetComponent<rt::Collider>();
  if (!cam || !own) return false;
  rt::Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
  rt::RaycastHit hit;
  if (!own->Raycast(ray, hit, kPressRayLength)) return false;
  // The second ray stops just short of the button, so its own collider does not count as a
  // blocker: with a hit at 10, only colliders within 9.99 block the press. If the button is closer
  // than the margin, nothing can block it.
  float inFront = hit.distance - kBlockMargin;
  return !(inFront > 0.f && rt::Physics::Raycast(ray, nullptr, inFront));
}

// Finger -1 stands for the mouse. False means the pointer is released, which ends the press; a
// touch that has dropped out of the list counts as released too. The position is written only when
// the result is true.
bool SpriteButton::FindPointer(int fingerId, rt::Vector2& position) const {
  if (fingerId == -1) {
    if (!rt::Input::GetMouseButton(0)) return false;
    rt::Vector3 m = rt::Input::mousePosition();
    position = {m.x, m.y};
    return true;
  }
  for (const rt::Touch& t : rt::Input::touches()) {
    if (t.fingerId != fingerId) continue;
    if (t.phase == rt::TouchPhase::Ended || t.phase == rt::TouchPhase::Canceled) return false;
    position = t.position;
    return true;
  }
  return false;
}

// ---- Lifecycle ------------------------------------------------------------------------------------

void SpriteButton::Awake() { sprite = GetComponent<rt::tk::BaseSprite>(); }

// A press stopped midway never reaches the line that clears buttonDown, and Update would then
// ignore every later press.
void SpriteButton::OnEnable() { buttonDown = false; }

void SpriteButton::OnDisable() {
  // A press cut off by deactivation must not leave the object shrunk: the next press would take the
  // shrunk scale as its default and shrink it further.
  if (scaled_) transform()->SetLocalScale(pressScale_);
  scaled_ = false;
}

void SpriteButton::Start() {
  if (!viewCamera) {
    rt::Camera* found = nullptr;
    // A camera assigned beforehand is kept. Otherwise the search starts at this object and climbs
    // its parents, then tries the toolkit's camera, then the main one.
    for (rt::Transform* t = transform(); t && !found; t = t->parent()) found = t->gameObject()->GetComponent<rt::Camera>();
    if (!found)
      if (rt::tk::Camera* tk = rt::tk::Camera::Instance()) found = tk->hostCamera();
    if (!found) found = rt::Camera::main();
    viewCamera = found;
  }
  if (sprite) UpdateSpriteIds();
  // Pressable and HitsSelf both fail without a collider, so the button could not be pressed.
  if (!GetComponent<rt::Collider>()) {
    auto* box = gameObject()->AddComponent<rt::BoxCollider>();
    box->size.z = 0.2f;
  }
  // PlaySound is silent without a source, so one is added when any sound is set by now.
  if ((buttonDownSound || buttonUpSound || buttonPressedSound) && !GetComponent<rt::AudioSource>()) {
    auto* source = gameObject()->AddComponent<rt::AudioSource>();
    source->playOnAwake = false;
  }
}

void SpriteButton::Update() {
  if (buttonDown) return;
  const rt::Camera* cam = viewCamera.get();
  if (!cam || !cam->enabled() || !cam->gameObject()->activeInHierarchy()) return;
  if (rt::Input::multiTouchEnabled()) {
    for (const rt::Touch& t : rt::Input::touches()) {
      if (t.phase != rt::TouchPhase::Began || !Pressable(t.position)) continue;
      StartCoroutine(coHandleButtonPress(t.fingerId));
      // One press per frame: the remaining touches and the mouse check below are skipped.
      return;
    }
  }
  if (rt::Input::GetMouseButtonDown(0)) {
    rt::Vector3 m = rt::Input::mousePosition();
    if (Pressable({m.x, m.y})) StartCoroutine(coHandleButtonPress(-1));
  }
}

// ---- Routines -------------------------------------------------------------------------------------

rt::Routine SpriteButton::coScale(rt::Vector3 defaultScale, float startScale, float endScale) {
  // Real time keeps the animation independent of any scaling of game time.
  float t0 = rt::Time::realtimeSinceStartup();
  for (float e = 0.f; e < scaleTime; e = rt::Time::realtimeSinceStartup() - t0) {
    // The factor is applied to the default scale, not the current one, so steps do not add up:
    // from 1 to 1.2 over 0.2 s, at 0.1 s it is 1.1.
    transform()->SetLocalScale(defaultScale * rt::Mathf::Lerp(startScale, endScale, e / scaleTime));
    co_yield nullptr;
  }
  // The loop ends without drawing the exact end value, so it is set here.
  transform()->SetLocalScale(defaultScale * endScale);
}

rt::Routine SpriteButton::LocalWaitForSeconds(float seconds) {
  float t0 = rt::Time::realtimeSinceStartup();
  while (rt::Time::realtimeSinceStartup() - t0 < seconds) co_yield nullptr;
}

rt::Routine SpriteButton::ScaleStep(rt::Vector3 defaultScale, float startScale, float endScale) {
  // A target scale of 1 means no scaling; callers test the empty routine with valid() and skip the
  // wait.
  if (targetScale == 1.f) return {};
  // A nested routine that does not wait would still cost the caller a frame: scale at once then.
  if (scaleTime > 0.f) return coScale(defaultScale, startScale, endScale);
  transform()->SetLocalScale(defaultScale * endScale);
  return {};
}

// Runs at the first press and again when the pointer slides back onto the button; Leave is its
// counterpart for sliding off. Their events may destroy the button, so the caller tests self right
// after.
void SpriteButton::Enter() {
  PlaySound(buttonDownSound);
  ShowSprite(buttonDownSpriteId);
  ButtonDownEvent.Invoke(this);
}

void SpriteButton::Leave() {
  PlaySound(buttonUpSound);
  ShowSprite(buttonUpSpriteId);
  ButtonUpEvent.Invoke(this);
}

// Follows one press from start to release. Each event handler may destroy this object, so self is
// tested after each one before members are touched again.
rt::Routine SpriteButton::coHandleButtonPress(int fingerId) {
  rt::Ref<SpriteButton> self(this);
  buttonDown = true;
  bool pressed = true;
  // Read before any scaling, as the steps below and OnDisable all return to this value.
  const rt::Vector3 defaultScale = transform()->localScale();
  pressScale_ = defaultScale;
  scaled_ = targetScale != 1.f;

  // The scaling finishes before Enter, so with a scaleTime of 0.3 the down sound, image and event
  // come about 0.3 s after the touch.
  if (rt::Routine r = ScaleStep(defaultScale, 1.f, targetScale); r.valid()) co_yield std::move(r);
  Enter();
  if (!self) co_return;

  for (;;) {
    rt::Vector2 at;
    if (!FindPointer(fingerId, at)) break;
    bool over = HitsSelf(at);
    // The pointer has crossed the button's edge. Moving off scales back and calls Leave, moving on
    // scales to the target and calls Enter, and the hold goes on either way.
    if (pressed != over) {
      if (rt::Routine r = pressed ? ScaleStep(defaultScale, targetScale, 1.f) : ScaleStep(defaultScale, 1.f, targetScale);
          r.valid())
        co_yield std::move(r);
      pressed ? Leave() : Enter();
      if (!self) co_return;
      pressed = over;
    }
    if (pressed) {
      // Fires once per frame while the pointer is held over the button, starting in the same pass
      // as Enter.
      ButtonAutoFireEvent.Invoke(this);
      if (!self) co_return;
    }
    co_yield nullptr;
  }

  // A release off the button skips this block, so no pressed event is sent; Leave has already
  // shown the up image.
  if (pressed) {
    if (rt::Routine r = ScaleStep(defaultScale, targetScale, 1.f); r.valid()) co_yield std::move(r);
    // Cleared before the handlers run: if one of them deactivates the object, OnDisable will not
    // overwrite a scale it may have set.
    scaled_ = false;
    PlaySound(buttonPressedSound);
    ShowSprite(buttonPressedSpriteId);
    // Order on release: the message to the target, then the up event, then the pressed event.
    if (rt::GameObject* target = targetObject.get(); target && !messageName.empty())
      target->SendMessage(messageName, rt::Any(gameObject()), rt::SendMessageOptions::RequireReceiver);
    if (!self) co_return;
    ButtonUpEvent.Invoke(this);
    if (!self) co_return;
    ButtonPressedEvent.Invoke(this);
    if (!self) co_return;
    // The pressed image stays up for this time, and since buttonDown is still set no new press can
    // begin. An object switched off by a handler skips the wait.
    if (gameObject()->activeInHierarchy() && pressedWaitTime > 0.f) co_yield LocalWaitForSeconds(pressedWaitTime);
    ShowSprite(buttonUpSpriteId);
  }
  scaled_ = false;
  buttonDown = false;
}

// ---- Audio observer -------------------------------------------------------------------------------

AudioObserver* SpriteButtonAudioExtensions::RegisterAudioObserver(SpriteButton* button,
                                                                  std::shared_ptr<rt::AudioClip> clip) {
  if (!button) return nullptr;
  // A pressed sound the button already has is kept; the clip only fills an empty place.
  if (!button->buttonPressedSound && clip) button->buttonPressedSound = std::move(clip);
  auto* source = button->GetComponent<rt::AudioSource>();
  // Start adds a source only when a sound is set, so the observer's source is made here if needed.
  if (!source) {
    source = button->gameObject()->AddComponent<rt::AudioSource>();
    source->playOnAwake = false;
  }
  return AudioSourceExtensionsForAudioObserver::RegisterAudioObserver(source);
}
