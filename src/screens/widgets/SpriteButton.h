#pragma once
// A touch button that reads the pointer itself: every frame it casts the touches that began (or the
// mouse press) through its camera against its own collider, and a press counts only when no other
// collider lies in front of it (a screen's curtain blocks it). While held it shrinks the object, swaps
// the sprite between a down, an up and a pressed image chosen by name, plays a down, an up and a pressed
// clip, and raises its events; a press released over the button also sends a named message to a
// target object. All of it runs on real time, so it works while the game's time scale is 0.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/tk/UIItem.h"

namespace rt {
class AudioClip;
class Camera;
class Collider;
namespace tk {
class BaseSprite;
}
}  // namespace rt

class AudioObserver;

class SpriteButton : public rt::Behaviour {
  RT_COMPONENT(SpriteButton, rt::Behaviour, "SpriteButton")

 public:
  SpriteButton() = default;

  // Subscribers are called in subscription order with the button; Add returns the id Remove takes.
  using ButtonEvent = rt::tk::UIEvent<SpriteButton*>;

  // The camera whose rays find the button; looked up at start when not set.
  rt::Ref<rt::Camera> viewCamera;
  // Sprite names per state and their ids in the sprite's collection (-1: no change of image).
  std::string buttonDownSprite, buttonUpSprite, buttonPressedSprite;
  int buttonDownSpriteId = -1, buttonUpSpriteId = -1, buttonPressedSpriteId = -1;
  std::shared_ptr<rt::AudioClip> buttonDownSound, buttonUpSound, buttonPressedSound;
  // Receiver and name of the press message (empty: none).
  rt::Ref<rt::GameObject> targetObject;
  std::string messageName;

  ButtonEvent ButtonDownEvent, ButtonUpEvent, ButtonAutoFireEvent, ButtonPressedEvent;

  // The sprite on the same object whose image is swapped (found when the component wakes).
  rt::Ref<rt::tk::BaseSprite> sprite;
  // A press routine runs; no new press is taken meanwhile.
  bool buttonDown = false;
  float targetScale = 0.95f;     // factor on the local scale while held
  float scaleTime = 0.03f;       // real seconds per change of scale
  float pressedWaitTime = 0.3f;  // real seconds the pressed sprite stays after a press

  // Writing a name also looks its id up in the sprite's collection (-1 when absent, with a warning).
  const std::string& ButtonDownSprite() const { return buttonDownSprite; }
  void SetButtonDownSprite(std::string name);
  const std::string& ButtonUpSprite() const { return buttonUpSprite; }
  void SetButtonUpSprite(std::string name);
  const std::string& ButtonPressedSprite() const { return buttonPressedSprite; }
  void SetButtonPressedSprite(std::string name);
  // `spriteName`: shows that sprite and makes it the image of every state.
  void SetSpriteName(std::string_view name);
  // Ids of the three names: -1 for an empty name, else the collection's id.
  void UpdateSpriteIds();
  // Plays the clip once on the object's audio source (overlapping earlier ones); nothing without either.
  void PlaySound(const std::shared_ptr<rt::AudioClip>& clip);

  // The button on the nearest collider along the ray (none when nothing is hit or it has no button).
  static SpriteButton* HitTest(const rt::Camera* camera, rt::Vector2 screenPosition);
  static SpriteButton* HitTest(const rt::Ray& ray);
  // The buttons on every collider along the ray, in the order the physics query reports them.
  static std::vector<SpriteButton*> HitTestAll(const rt::Camera* camera, rt::Vector2 screenPosition);
  static std::vector<SpriteButton*> HitTestAll(const rt::Ray& ray);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  rt::Routine coHandleButtonPress(int fingerId);
  rt::Routine coScale(rt::Vector3 defaultScale, float startScale, float endScale);
  rt::Routine LocalWaitForSeconds(float seconds);
  // coScale when there is a scale to animate; none (after setting the end scale) otherwise.
  rt::Routine ScaleStep(rt::Vector3 defaultScale, float startScale, float endScale);
  // The pointer comes onto or goes off the button: sound, sprite and event.
  void Enter();
  void Leave();
  int SpriteIdOf(const std::string& name, bool warn) const;
  // Whether a press starting at the screen point reaches the button (its collider hit, nothing in front).
  bool Pressable(rt::Vector2 screen) const;
  bool HitsSelf(rt::Vector2 screen) const;
  // The followed pointer's position; false once it was let go.
  bool FindPointer(int fingerId, rt::Vector2& position) const;
  void ShowSprite(int id);
  // The local scale at the start of the running press, put back if the press is cut off.
  rt::Vector3 pressScale_;
  bool scaled_ = false;
};

struct SpriteButtonAudioExtensions {
  // Couples the button's clips to the sound switches: `clip` becomes the pressed sound when the button
  // has none; an audio source and an observer are added when missing. Returns the observer.
  static AudioObserver* RegisterAudioObserver(SpriteButton* button, std::shared_ptr<rt::AudioClip> clip);
};
