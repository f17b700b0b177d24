#pragma once
// The candy jar: a board object that collects the colours of the matches made next to it (the splash
// hits carry the match's colour) and, once it holds all five, explodes in rings of hits round itself.
// Ordinary hits never lower its durability; the candy-jar phase explodes a full jar by setting it to
// -1 and destroying the panel with force (the candy-jar phase explodes at most one jar per pass).
//
// The jar's view (CandyJar) keeps the collected colours; they are forgotten when the view is reset.
// A jar that needs a colour its level never makes (no weight in the level's colours and no piece of
// it on the board as laid) could never fill: it starts with that colour, and the level is logged.
#include <array>
#include <vector>

#include "engine/Panel.h"
#include "pieces/blockers/ConstantPanels.h"
#include "runtime/Math.h"
#include "runtime/Routine.h"
#include "runtime/tween/Ease.h"

namespace rt {
class Animator;
class GameObject;
}  // namespace rt

class CandyJarPanel : public ConstantPanel {
  RT_COMPONENT(CandyJarPanel, ConstantPanel, "Puzzle.CandyJarPanel")

 public:
  // The jar plays "full" this long before it bursts.
  static constexpr float kFullSeconds = 1.f;
  static constexpr int kRings = 8;
  static constexpr float kFirstRingDelay = 0.25f;
  static constexpr float kRingStep = 0.1f;

  CandyJarPanel();
  // A standing jar takes the match colour (no wait); an exploding one (durability below 0) makes the
  // record wait out the jar's full animation.
  float ShowHitEffect(BoardPanel* bp, int matchColorIndex) override;
  // The jar holds every colour.
  bool IsExplodable(BoardPanel* bp);
  // The explosion: "full", then the burst, then rings 1 to 8 of hits 0.1 s apart until a ring finds
  // no cell. Runs on this kind's object and ends with the level: a new level stops it.
  rt::Routine CoShowRainbowEffect(Board* bd);
  rt::Coroutine ShowRainbowEffect(Board* bd);
  // A new level: ends the explosion of the level before, and gives every jar the colours the level
  // never makes.
  void OnGameReady();

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<Board*> ringCells_;  // a ring's cells, the room kept
};

// The jar's view: one colour object per colour slot, shown once that colour is in the jar.
class CandyJar : public Panel {
  RT_COMPONENT(CandyJar, Panel, "Puzzle.CandyJar")

 public:
  static constexpr int kSlots = 5;

  std::vector<rt::GameObject*> colorObjs;
  std::array<bool, kSlots> _getColors{};
  std::array<int, kSlots> colorIndexs{0, 1, 2, 3, 4};
  rt::Animator* animator = nullptr;

  // Shows colour object i exactly when slot i is collected.
  void SetImage();
  // Collects that colour: a colour no slot has (-1 for no match colour; a colour no piece has is also
  // logged) or one already in the jar changes nothing; otherwise its object shows, "candyjar_hit"
  // sounds and the jar plays "hit".
  void SetColor(int colorIndex);
  // The slot of that colour starts collected and shown, without the hit's sound and animation; false
  // when no slot has the colour.
  bool StartWith(int colorIndex);
  // Every slot that has a colour object is collected.
  bool IsCollectColor() const;
  void PlayAnim(std::string_view clipName);

  void Init() override;
  // Empty whenever it becomes active.
  void OnEnable() override;
};

// Makes its object quiver like jelly: the width swells and, a little later, the height shrinks, each
// swinging back and forth (or once, settling back to the scale it was created with).
class PuddingAnimation : public rt::Behaviour {
  RT_COMPONENT(PuddingAnimation, rt::Behaviour, "Puzzle.PuddingAnimation")

 public:
  rt::Vector2 targetScale{1.02f, 0.97f};
  float duration = 1.2f;
  bool playOnce = false;
  float yDelay = 0.1f;
  rt::tw::Ease ease = rt::tw::Ease::InOutCubic;

  rt::Transform* transformCache = nullptr;
  rt::Vector3 originalScale{1, 1, 1};

  // Starts the wobble of the target's pudding animation, adding one when it has none.
  static void Do(rt::GameObject* target);
  // Stops the wobble and restores the scale of creation.
  void Reset();
  void TweenScaleToOriginal();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  rt::Routine CoWobble();
};
