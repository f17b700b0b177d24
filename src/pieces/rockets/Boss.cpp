/*
 * Runs the boss figure, its pooled effects, the damage number and the health bar. The figure and
 * the bar each subscribe to QKVRelay::OnChangeBossHealth and take the full health from the current
 * level. The figure answers a change with a shake, a heal or the defeat routine, and bossDead then
 * shuts out later changes. PlayEffect takes effects from the pool and AbandonEffect gives them
 * back after a wait. Returns to the pool check IsOccupied first, because an object may already
 * have gone back by another path.
 */
#include "pieces/rockets/Boss.h"

#include <string>
#include <utility>

#include "engine/GameManager.h"
#include "engine/PuzzleLog.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "framework/pool/QVPool.h"
#include "framework/util/SceneObjectExt2.h"
#include "leveldata/LevelTree.h"
#include "runtime/Messages.h"
#include "runtime/Reset.h"
#include "runtime/draw/Animator.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tween/Tweens.h"

namespace tw = rt::tw;

Boss* Boss::Current = nullptr;

static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "Boss", &Boss::ResetForTests);

RT_MESSAGES(BossProgress, {"OnLeaveScene", &BossProgress::OnLeaveScene});

namespace {

constexpr float kShakeSeconds = 0.5f;
const rt::Vector2 kShakeOffset{0.5f, 0.5f};
constexpr float kEffectSeconds = 1.f;

const Data::Level* Level() {
  const GameManager* gm = QKVUtils::GM;
  return gm ? gm->CurrentLevel() : nullptr;
}

// Answers 0 without a controller or a level too, so callers must not divide by it unchecked.
int FullHealth() {
  const Data::Level* level = Level();
  return level ? level->bossHealth : 0;
}

// A pooled effect at a world position, playing one of its children.
BossEffect* PlayEffect(const rt::Vector3& at, std::string_view name) {
  auto* effect = QVPool::GetItem<BossEffect>(BossEffect::kPoolName);
  if (!effect) return nullptr;
  effect->transform()->SetPosition(at);
  effect->Play(name);
  return effect;
}

}  // namespace

// ---- The figure ----

rt::GameObject* Boss::Figure() const { return boss ? boss->gameObject() : nullptr; }

void Boss::Reset() {
  QVRecycler::Reset();
  PrevAttackMove = 0;
  bossDead = false;
}

void Boss::OnEnable() {
  Current = this;
  ShowHealth();
  if (Message) Message->SetActive(false);
  // Registered with this as the owner, which is how OnDisable finds it again; left in place, it
  // would keep calling a figure that is back in the pool.
  QKVRelay::OnChangeBossHealth.Add([this](int health, int damage) { OnChangeBossHealth(health, damage); }, this);
  StartCoroutine(CoBossEntry());
}

// Runs Recycle as well, so that a figure switched off by something else still clears Current and
// the defeat flag.
void Boss::OnDisable() {
  Recycle();
  QKVRelay::OnChangeBossHealth.RemoveOwner(this);
}

void Boss::OnDestroy() {
  // Another figure may have enabled itself and taken the place since, and must keep it.
  if (Current == this) Current = nullptr;
}

void Boss::ShowHealth() {
  const GameManager* gm = QKVUtils::GM;
  if (bossHealth) bossHealth->SetText(std::to_string(gm ? gm->BossHealth() : 0) + " / " + std::to_string(FullHealth()));
}

void Boss::Recycle() {
  if (Current == this) Current = nullptr;
  if (GameManager* gm = QKVUtils::GM) gm->isBossDeadEffect = false;
  // Recycled from its own deactivation the view is on its way back already.
  if (QVPool::IsOccupied(gameObject())) QVPool::Abandon(gameObject());
}

void Boss::OnChangeBossHealth(int health, int damage) {
  if (bossDead) return;
  ShowHealth();
  const GameManager* gm = QKVUtils::GM;
  if (!gm || gm->State() != QKV_GAMESTATE::PLAY) return;
  // Tested before the sign of the damage, so a change that brings the health to 0 starts the
  // defeat and neither the shake nor the heal below.
  if (health <= 0) {
    StartCoroutine(CoBossDeadEffect());
    return;
  }
  // The damage works as a signed change: -3 or 0 shakes the figure, while 4 goes on to the heal
  // below.
  if (damage <= 0) {
    if (rt::GameObject* figure = Figure()) QVCommon::SceneObjectExt2::Shake(figure, kShakeSeconds, kShakeOffset);
    return;
  }
  const Data::Level* level = Level();
  // The attack state depends on the level's bossType; the heal effect plays for either kind.
  if (level && level->bossType != 0 && boss) boss->Play(kAttackState);
  if (BossEffect* effect = PlayEffect(transform()->position(), "heal"))
    StartCoroutine(AbandonEffect(effect->gameObject(), kEffectSeconds));
}

// Timeline: shake and score at 0 s, speech bubble at 0.2 s, bubble gone and figure sinking from
// 1.2 s, back to the pool at about 3.2 s. The controller's isBossDeadEffect stays on for the whole
// of it, until Recycle clears it.
rt::Routine Boss::CoBossDeadEffect() {
  GameManager* gm = QKVUtils::GM;
  if (gm) gm->isBossDeadEffect = true;
  bossDead = true;
  if (rt::GameObject* figure = Figure()) QVCommon::SceneObjectExt2::Shake(figure, kShakeSeconds, kShakeOffset);
  if (gm) gm->IncreaseScore(kDefeatScore, transform()->localPosition(), 6);
  co_yield rt::WaitForSeconds{0.2f};
  if (Message) {
    Message->SetActive(true);
    Message->transform()->SetLocalScale(rt::Vector3::zero());
    tw::DOScale(Message->transform(), 0.7f, 0.25f)->SetEase(tw::Ease::OutBack);
  }
  if (bossMessage) bossMessage->SetText(kDefeatText);
  co_yield rt::WaitForSeconds{1.f};
  if (rt::GameObject* figure = Figure())
    tw::DOLocalMove(figure->transform(), {-0.18f, -1.8f, 20.f}, 2.f)->SetEase(tw::Ease::Linear);
  if (Message) Message->SetActive(false);
  // Recycle clears Current only while it still points here, so a new figure that appears during
  // the sinking stays registered.
  if (Current == this) Current = nullptr;
  // Given back from a delayed call, not from this routine, which its own deactivation would stop.
  rt::Ref<Boss> self(this);
  // The handle is asked again when the wait is over, since the figure may be gone by then.
  auto recycle = [self] {
    if (Boss* b = self.get()) b->Recycle();
  };
  // Through the controller's kept slots, which keep the handle in place.
  if (gm) {
    // The 2 s match the length of the sinking move, so the figure leaves once it has reached its
    // lowest point.
    gm->InertFlights().LandAfter(nullptr, 2.f, recycle, gameObject());
    co_return;
  }
  tw::NewSequence()->AppendInterval(2.f)->AppendCallback(recycle)->SetTarget(gameObject());
}

// Puts the figure back at its starting place, which undoes the sinking of an earlier use, then
// looks again after each yield until the game is in play and raises bossEntry once.
rt::Routine Boss::CoBossEntry() {
  if (rt::GameObject* figure = Figure()) figure->transform()->SetLocalPosition({-0.18f, 0.21f, 20.f});
  while (true) {
    GameManager* gm = QKVUtils::GM;
    if (gm && gm->State() == QKV_GAMESTATE::PLAY) {
      gm->bossEntry = true;
      co_return;
    }
    co_yield nullptr;
  }
}

void Boss::BossAttack(Action callback) {
  if (boss) boss->Play(kAttackState);
  StartCoroutine(ShowBossAttackEffect(std::move(callback)));
}

// The aura shows at 0 s, the attack at 1 s, and both go back to the pool at about 2 s. The
// callback runs at 1 s, as the attack starts and not when it ends. Deactivating the figure during
// the first second stops the routine, and the callback is then not run.
rt::Routine Boss::ShowBossAttackEffect(Action callback) {
  BossEffect* aura = PlayEffect(transform()->position(), "aura");
  rt::Ref<rt::GameObject> first(aura ? aura->gameObject() : nullptr);
  co_yield rt::WaitForSeconds{1.f};
  BossEffect* attack = PlayEffect(transform()->position(), "attack");
  StartCoroutine(AbandonEffect(first, kEffectSeconds));
  if (attack) StartCoroutine(AbandonEffect(attack->gameObject(), kEffectSeconds));
  if (callback) callback();
}

rt::Routine Boss::AbandonEffect(rt::Ref<rt::GameObject> go, float t) {
  co_yield rt::WaitForSeconds{t};
  // During the wait the effect may have been destroyed or given back already, so both are checked.
  if (rt::GameObject* effect = go.get(); effect && QVPool::IsOccupied(effect)) QVPool::Abandon(effect);
}

void Boss::AbandonDeadEffect() {
  if (deadEffect && QVPool::IsOccupied(deadEffect->gameObject())) QVPool::Abandon(deadEffect->gameObject());
}

// ---- The effect ----

void BossEffect::ResetParticle() {
  for (rt::ParticleSystem* p : ps)
    if (p) p->Clear();
  for (rt::GameObject* child : {magicPoof, heal, aura, attack})
    if (child) child->SetActive(false);
}

void BossEffect::Play(std::string_view particleName) {
  // A pooled effect may still show the child of its last use; hiding all four first leaves just
  // the one asked for.
  ResetParticle();
  for (rt::ParticleSystem* p : ps)
    if (p) p->sortingOrder = 10;
  rt::GameObject* shown = particleName == "magicPoof" ? magicPoof
                          : particleName == "heal"    ? heal
                          : particleName == "aura"    ? aura
                          : particleName == "attack"  ? attack
                                                      : nullptr;
  if (shown) shown->SetActive(true);
}

// ---- The damage number ----

void BossHitEffect::ShowHitEffect(int damage) {
  if (hitDamage) hitDamage->SetText(std::to_string(damage));
  if (!hitEffect) return;
  rt::Transform* t = hitEffect->transform();
  t->SetLocalScale(rt::Vector3::zero());
  rt::GameObject* go = gameObject();
  // Grows for 0.5 s, holds for 0.1 s and shrinks for 0.2 s, so the number goes back to the pool
  // after 0.8 s.
  tw::NewSequence()
      ->Append(tw::DOScale(t, 1.f, 0.5f)->SetEase(tw::Ease::OutBack))
      ->AppendInterval(0.1f)
      ->Append(tw::DOScale(t, 0.f, 0.2f)->SetEase(tw::Ease::OutBack))
      ->AppendCallback([go] {
        if (QVPool::IsOccupied(go)) QVPool::Abandon(go);
      })
      ->SetTarget(go);
}

// ---- The health bar ----

void BossProgress::OnEnable() {
  if (background) background->SetActive(true);
  if (foreground) foreground->SetActive(true);
  if (warp) warp->SetActive(false);
  // Disabling the bar does not unsubscribe it, so enabling it again would otherwise add a second
  // handler for the same owner.
  QKVRelay::OnChangeBossHealth.RemoveOwner(this);
  QKVRelay::OnChangeBossHealth.Add([this](int health, int damage) { OnChangeBossHealth(health, damage); }, this);
}

void BossProgress::OnLeaveScene() { QKVRelay::OnChangeBossHealth.RemoveOwner(this); }

void BossProgress::OnDestroy() { QKVRelay::OnChangeBossHealth.RemoveOwner(this); }

void BossProgress::OnChangeBossHealth(int health, int) {
  const int full = FullHealth();
  if (full <= 0) {
    PuzzleLog::ErrorOnce("BossProgress.OnChangeBossHealth : the level's bossHealth is " + std::to_string(full) +
                         "; the bar shows empty.");
    if (progressMiddle) progressMiddle->SetDimensions({0.f, kHeight});
    return;
  }
  // The casts keep the division from dropping the fraction: 15 of 30 gives 0.5 and a width of 29,
  // where whole numbers would give 0.
  float w = static_cast<float>(health) / static_cast<float>(full) * kFullWidth;
  // An empty bar swaps its background and foreground for warp, and a negative width is raised to
  // 0. The swap lasts until the next OnEnable, even if the health rises again.
  if (w <= 0.f) {
    if (background) background->SetActive(false);
    if (foreground) foreground->SetActive(false);
    if (warp) warp->SetActive(true);
    w = 0.f;
  }
  if (progressMiddle) progressMiddle->SetDimensions({w, kHeight});
}

void BossProgress::OnGameReady() {
  // Sets the full width without reading the health; later changes come through the relay.
  if (progressMiddle) progressMiddle->SetDimensions({kFullWidth, kHeight});
}
