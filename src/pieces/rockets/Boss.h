#pragma once
// The boss figure over its block of cells (BossPanel.h), its effects, its damage number and the health
// bar of the play display. The figure shows its health as "{0} / {1}", shakes when hit, plays its heal
// when it heals, and when its health falls to 0 or below during play it is beaten: it shakes, 10000
// points are scored, its speech bubble shows, it sinks out of view and goes back to the pool.
#include <string_view>
#include <vector>

#include "engine/PuzzleTypes.h"
#include "framework/pool/QVRecycler.h"
#include "runtime/GameObject.h"
#include "runtime/Routine.h"

namespace rt {
class Animator;
class ParticleSystem;
class SpriteRenderer;
namespace tk {
class SlicedSprite;
class TextMesh;
}  // namespace tk
}  // namespace rt

class BossEffect;

class Boss : public QVRecycler {
  RT_COMPONENT(Boss, QVRecycler, "Puzzle.Boss")

 public:
  static constexpr const char* kPoolName = "Boss";
  static constexpr int kDefeatScore = 10000;
  static constexpr const char* kDefeatText = "I'll beat you beat\n you next time!";
  static constexpr const char* kAttackState = "witch_attack";

  // ---- Template settings ----
  rt::Animator* boss = nullptr;
  BossEffect* deadEffect = nullptr;
  rt::GameObject* Message = nullptr;
  rt::tk::TextMesh* bossMessage = nullptr;
  rt::tk::TextMesh* bossHealth = nullptr;

  bool bossDead = false;
  int PrevAttackMove = 0;

  // The figure now on screen, or none (none already while a beaten boss sinks).
  static Boss* Current;
  static void ResetForTests() { Current = nullptr; }

  void OnChangeBossHealth(int health, int damage);
  // Current := none, the controller's defeat flag off, back to the pool.
  void Recycle();
  void BossAttack(Action callback);
  rt::Routine AbandonEffect(rt::Ref<rt::GameObject> go, float t);
  void AbandonDeadEffect();
  rt::Routine CoBossEntry();
  rt::Routine CoBossDeadEffect();
  rt::Routine ShowBossAttackEffect(Action callback);

  void Reset() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ShowHealth();
  rt::GameObject* Figure() const;
};

class BossEffect : public QVRecycler {
  RT_COMPONENT(BossEffect, QVRecycler, "Puzzle.BossEffect")

 public:
  static constexpr const char* kPoolName = "boss_effect";
  rt::GameObject* magicPoof = nullptr;
  rt::GameObject* heal = nullptr;
  rt::GameObject* aura = nullptr;
  rt::GameObject* attack = nullptr;
  std::vector<rt::ParticleSystem*> ps;

  // Shows the child of that exact name ("magicPoof", "heal", "aura", "attack"); any other shows none.
  void Play(std::string_view particleName);
  void ResetParticle();
};

class BossHitEffect : public QVRecycler {
  RT_COMPONENT(BossHitEffect, QVRecycler, "Puzzle.BossHitEffect")

 public:
  rt::SpriteRenderer* hitEffect = nullptr;
  rt::tk::TextMesh* hitDamage = nullptr;
  void ShowHitEffect(int damage);
};

// The boss's health bar on the play display: the middle's width is the health's share of 58 units.
class BossProgress : public rt::Behaviour {
  RT_COMPONENT(BossProgress, rt::Behaviour, "Puzzle.BossProgress")

 public:
  static constexpr float kFullWidth = 58.f;
  static constexpr float kHeight = 0.5f;

  rt::GameObject* background = nullptr;
  rt::GameObject* foreground = nullptr;
  rt::GameObject* warp = nullptr;
  rt::tk::SlicedSprite* progressMiddle = nullptr;

  void OnEnable() override;
  // The screen framework's leave message to the screen's object.
  void OnLeaveScene();
  // A full health of 0 or less cannot be shared out: logged, and the bar shows empty.
  void OnChangeBossHealth(int health, int damage);
  void OnGameReady();
  void OnDestroy() override;
};
