#pragma once
// One rocket volley: up to three rockets that leave a cell, fly (through the play overlay) to target
// cells chosen by the level's goals, and each hit its target and the target's four direct neighbours.
// The rocket piece and the rocket box fire volleys (RocketBombPiece.h).
//
// Targets come from two lists shared by every volley of a cascade, so that the volleys of one turn
// spread over the board: the goal targets first, the normal pieces once no goal target is left. A
// target taken out of a list takes its four direct neighbours with it (not on a bonus level). The drop
// phase empties both lists when the cascade ends; a new level empties them too.
//
// A volley completes when every rocket that found a target has hit, whatever their number: a board
// with nothing to aim at sends no rocket and the volley completes at once, so the flight count of the
// firing kind always comes back down.
#include <cstdint>
#include <vector>

#include "engine/Block.h"
#include "engine/InlineAction.h"
#include "engine/PuzzleTypes.h"
#include "runtime/Routine.h"

class Board;
class GameManager;

namespace rt {
class Animator;
class GameObject;
class SpriteRenderer;
}  // namespace rt

class RocketBomb : public Block {
  RT_COMPONENT(RocketBomb, Block, "Puzzle.RocketBomb")

 public:
  static constexpr const char* kPoolName = "RocketBomb";
  static constexpr const char* kShotState = "shot";
  static constexpr float kHitDelay = 0.1f;
  // Rocket i starts kFlightStart + kFlightStep × i seconds into its flight; its flame lights after
  // kFlameStart + kFlameStep × i seconds.
  static constexpr float kFlightStart = 0.3f;
  static constexpr float kFlightStep = 0.1f;
  static constexpr float kFlameStart = 0.3f;
  static constexpr float kFlameStep = 0.2f;

  // ---- Template settings ----
  std::vector<rt::GameObject*> rockets;
  rt::GameObject* fireworkString = nullptr;
  std::vector<rt::SpriteRenderer*> rocketSprites;
  std::vector<rt::SpriteRenderer*> fires;
  rt::Animator* animator = nullptr;

  // ---- The shared target lists ----
  static std::vector<Board*> candidateBlocks;
  static std::vector<Board*> candidateNormalBlocks;
  static void ClearCandidates();

  // Fires the volley from bd; onComplete runs once every launched rocket has hit (at once when none
  // found a target).
  void Fire(Board* bd, InlineAction onComplete);
  using Block::Reset;
  // Places the view on bd and readies the rockets.
  void Reset(Board* bd);
  // Grows with every volley this view fires, so a step of an earlier volley knows it is stale.
  std::uint32_t Serial() const { return serial_; }
  // Rockets launched by the last volley and hits so far.
  int Launched() const { return launched_; }
  int Hits() const { return hitCount_; }

  // The next target: a goal target, else a normal piece; none when the board offers neither.
  static Board* GetDestroyTarget();
  static void SetMissionCandidates();
  static void SetNotMissionBlockCandidates();
  // Takes target and its Top, Bottom, Right and Left out of the list.
  static void Remove(std::vector<Board*>& candidates, Board* target);
  // The cells holding a normal piece of that colour, in cell order.
  static std::vector<Board*> GetNormalBoard(int index);
  // Below every ice-cream cone, down to the bottom row: the cells a hit could clear a way through.
  static std::vector<Board*> GetSinkerBottomBoard();
  // The shaded cells under picture-puzzle images.
  static std::vector<Board*> GetPuzzleBoard();
  // The target, then its Top, Bottom, Right and Left that are neither holes nor invisible walls.
  static std::vector<Board*> GetHitTarget(Board* target);
  // The same into `out` (cleared first).
  static void GetHitTarget(Board* target, std::vector<Board*>& out);
  static void Hit(const std::vector<Board*>& cells);
  static void ShowEffect(Board* bd);
  // The sticks on the four sides of the cell each lose one layer.
  static void HitBlocker(Board* bd);
  static void ShowReadyBombEffect(const std::vector<Board*>& cells);
  rt::Routine CoSetActive(rt::GameObject* go, float seconds);
  GameManager* GM() const;

  void Release() override;

 private:
  std::vector<Board*> hitCells_;  // the hit's cells, kept from hit to hit
  void OnRocketHit(int rocket, Board* target, std::uint32_t serial);
  void Complete();

  InlineAction onComplete_;
  std::vector<bool> hitRockets_;
  std::vector<Board*> targets_;  // a volley's targets, the room kept
  int hitCount_ = 0;
  int launched_ = 0;
  std::uint32_t serial_ = 0;
};
