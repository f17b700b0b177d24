#pragma once
// After a moved turn, once the board is stable: every piece on every conveyor belt moves one cell along
// its belt, with its line-breaker token. On an open belt (BEGIN ... END) the piece at the end slides off
// the board through the belt's exit (OnRemovedPieceByConveyor) and a copy of it comes in at the first
// cell; on a closed loop the last piece moves to the first cell. An empty cell moves as a gap. After
// the moves, treasures standing on the level's treasure exits are collected; then the colour changer.
//
// The belts are read from the conveyor cells when the level is reset, defensively: a belt whose chain
// never reaches an END cell, turns back, leaves the board or the belt, or runs into another belt is
// refused with a logged error, and its cells play as ordinary cells.
#include <vector>

#include "engine/phases/GamePump.h"
#include "runtime/Math.h"

class Conveyor;

class ConveyorPump : public GamePump {
 public:
  // Every movement of the phase lasts this long (seconds).
  static constexpr float MOVE_DUR = 0.3f;
  // The depth of the views moving on and off the board, in front of the belt's ends.
  static constexpr float MOVE_DEPTH = -31.f;
  // A token coming in with its piece stays this much nearer the camera than the piece.
  static constexpr float kTokenAbovePiece = 1.f;

  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::CONVEYOR; }
  GamePump* Next() override;
  // Forgets the moves under way and reads the belts of the new board.
  void ResetPump() override;

  // Reads `conveyors` from the board.
  void UpdateConveyors();
  // Collects the treasures standing on treasure exits.
  void CheckCollectTreasure();
  // Slides the piece's view to pos; at the end the view goes back to the pool, OnRemovedPieceByConveyor
  // fires with the piece, and onComplete runs.
  void MovePieceAndRemove(GamePiece* gp, const rt::Vector3& pos, Action onComplete);
  // Slides the view of the cell's piece (and its token) to pos; at the end the piece sits on the cell,
  // the cell is stable again and onComplete runs.
  void MovePieceToBoardCenter(Board* bd, const rt::Vector3& pos, std::function<void(Board*)> onComplete);

  // Movement animations still running.
  int moveCount = 0;
  // The belts moved in this visit; the next step after the animations finishes the visit.
  bool moved = false;
  // The belts, each in the order of travel.
  std::vector<std::vector<Board*>> conveyors;

 private:
  void Shift(const std::vector<Board*>& belt);
  // The chain of cells from `start` along the belt; empty (logged) when it is no well-formed belt.
  std::vector<Board*> FollowBelt(Board* start, std::vector<bool>& visited) const;
  // The end of a slide off the board, and of a slide onto a cell.
  void Gone(GamePiece* gp);
  void Arrived(Board* bd);
  // The belt view on a cell's BACK layer, found once per view (known by its identity, so a view
  // replaced or made anew is looked up again).
  Conveyor* BeltViewOf(Board* cell);
  struct BeltView {
    int viewId = 0;
    Conveyor* view = nullptr;
  };
  std::vector<BeltView> beltViews_;
  // Pieces sliding off the board now.
  std::vector<GamePiece*> leaving_;
  // What one belt holds while it shifts (kept, so a shift allocates nothing once warm).
  std::vector<GamePiece*> scratchPieces_;
  std::vector<LineBreaker*> scratchTokens_;
};
