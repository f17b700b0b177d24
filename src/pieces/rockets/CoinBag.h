#pragma once
// The coin bag over a yeti cave (CavePanel.h). While it is on screen, every hit on the cave makes it
// throw that many coins, in arcs, to random ordinary cells that hold a matchable piece (or nothing) and
// no coin yet; where a coin lands the cell's piece becomes a coin piece (the normal kind, colour 5).
// Destroying coin pieces while a bag is on screen counts the level's coins (NormalPiece).
//
// Coins in flight belong to the level they were thrown in: once that bag has gone (a level set up
// again, a replay, the play screen left) a coin still lands and goes back to the pool but converts
// nothing, so no coin piece appears on the next level's board.
#include <cstdint>

#include "engine/PuzzleTypes.h"
#include "framework/pool/QVRecycler.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"

class Board;

namespace rt {
class Animator;
class ParticleSystem;
}  // namespace rt

class CoinBag : public QVRecycler {
  RT_COMPONENT(CoinBag, QVRecycler, "Puzzle.CoinBag")

 public:
  static constexpr const char* kPoolName = "CoinBag";
  // The bag's scale, and its factor on a screen wider than kWideAspect.
  static constexpr float kScale = 2.5f;
  static constexpr float kWideFactor = 0.78f;
  static constexpr float kWideAspect = 0.7f;
  // The throw: the arc, then a small bounce, 1.2 s in all.
  static constexpr float kJumpSeconds = 0.8f;
  static constexpr float kRiseSeconds = 0.15f;
  static constexpr float kBounceSeconds = 0.25f;

  // The bag now on screen, or none.
  static CoinBag* Current;
  static void ResetForTests();

  rt::Animator* coinBag = nullptr;
  rt::ParticleSystem* coinPang = nullptr;

  // Plays "coinbag" and the bag's "play", then throws the coins.
  void OnHitCoinBag(int coinCount);
  void ThrowCoin(int coinCount);
  // A coin from the pool (the template of the normal kind's colour-5 skin), at 0.95 × scale.
  rt::GameObject* GetCoinBlock(const rt::Vector3& scale);
  void Throw(rt::GameObject* go, Board* target, Action onComplete);
  // The cell's piece becomes a coin piece, whatever it was; the hint stops.
  static void ConvertBoard(Board* bd);
  // Current := none and back to the pool.
  void Recycle();

  void Reset() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Grows each time a bag leaves the screen: a coin thrown before lands without converting.
  static std::uint32_t generation_;
};
