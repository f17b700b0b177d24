#pragma once
// One cell of the fixed 9 x 9 board (index x + 9·y, y growing upward). The controller makes the 81
// cells once and every level reuses them. A cell holds at most one piece record, one panel record,
// one line-breaker token and one picture-puzzle fragment view, plus its own layers: the shaded floor,
// the sticks on its top and right edges, the portal and two markers. It answers the board's
// questions, finds its neighbours, funnels every hit, and keeps the state the phases poll.
//
// State: the phases wait for STABLE. Pending hits (DestroyCount) and pending falls (UnstableCount)
// both feed it, and a pending hit always wins: the cell shows WAIT_DESTROY while any hit is under
// way, DROP while only falls are, and STABLE only when both counts are 0. (Letting the last counter
// to change decide would let a finished fall show STABLE while a hit still waits, and a phase would
// go on too early.)
//
// Layer views are borrowed from the object pool and returned to it; the cell owns only references.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/Puzzle.h"
#include "engine/PuzzleTypes.h"
#include "engine/SlotPool.h"
#include "framework/util/Point.h"
#include "pieces/specials/LineBreaker.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"

class BoardStateInfo;

class Board {
 public:
  enum class STATE : int { STABLE = 0, SWAP = 1, DROP = 2, WAIT_DESTROY = 3 };
  static const char* StateName(STATE s);

  // The hit parameters every hit funnels into.
  struct HitArgs {
    bool isByMatch = false;
    bool performPower = true;  // a token on the cell is queued when the piece is destroyed
    float delay = 0.f;
    int extraScore = 0;
    bool isSplashHit = false;  // splash from a neighbouring match
    bool isShowEffect = false;
    bool isSpecialAttack = false;  // from a special power; passes the sticks by
    int matchColor = -1;
  };

  Board(GameManager* gm, Point pt, const rt::Vector3& localPosition);
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // ---- Identity and position ----
  Point PT;
  int X() const { return PT.X; }
  int Y() const { return PT.Y; }
  GameManager* GM() const { return gm_; }
  // The world position of the centre, taken once when the cell is made.
  rt::Vector3 Position() const { return position_; }
  rt::Vector3 LocalPosition() const { return localPosition_; }
  PORTAL_TYPE PortalType = PORTAL_TYPE::NONE;
  int PortalIndex = 0;
  bool IsPortal() const { return PortalType != PORTAL_TYPE::NONE; }
  // Drawing order of effects that start here: higher for lower rows, then further right.
  int LayerOrder() const { return X() - 9 * Y() + 81; }
  // "BD[Point:[x,y], PND:<kind>, PD:<kind>]" ("Unknown" without a panel kind, "EMPTY" when not filled).
  std::string ToString() const;

  bool IsStealed = false;
  bool IsNeedDropCheck = false;
  bool IsSelected = false;

  // ---- Contents ----
  GamePiece* Piece() const { return piece_; }
  // Makes this cell the piece's owner (and points its view's tracker here); the previous piece is
  // left alone.
  void SetPiece(GamePiece* piece);
  BoardPanel* Panel() const { return panel_; }
  void SetPanel(BoardPanel* panel);
  LineBreaker* Breaker() const { return breaker_; }
  void SetBreaker(LineBreaker* breaker);
  // Forgets the token (the token itself is left alone).
  void RemoveBreaker() { breaker_ = nullptr; }
  ::Puzzle* GetPuzzle() const { return puzzle_.get(); }
  void SetPuzzle(::Puzzle* puzzle);
  bool IsFilled() const;
  PieceDefinition* PD() const;
  PanelDefinition* PND() const;
  int ColorIndex() const;
  bool HasLineBreaker() const { return breaker_ != nullptr; }
  const std::vector<Board*>& Neighbours() const { return neighbours_; }

  // ---- Neighbours (none off the board) ----
  Board* Top() const;
  Board* Bottom() const;
  Board* Right() const;
  Board* Left() const;
  Board* TopLeft() const;
  Board* TopRight() const;
  Board* BottomLeft() const;
  Board* BottomRight() const;
  Board* operator[](QKV_DIRECTION direction) const;
  // The existing neighbours in the order Top, Bottom, Right, Left, TopLeft, TopRight, BottomLeft,
  // BottomRight. Calling it again rebuilds the list rather than adding the neighbours twice.
  void UpdateNeighbours();
  QKV_DIRECTION GetNeighborDirection(const Board* neighbor) const;

  // ---- Area queries ----
  std::vector<Board*> GetBoardsInDirection(QKV_DIRECTION direction) const;
  // Cells whose Chebyshev distance d satisfies min < d <= max, bottom row first, left to right.
  std::vector<Board*> GetBoardsFromArea(int min, int max) const;
  // The same into `out` (cleared first), for callers that keep the storage.
  void GetBoardsFromArea(int min, int max, std::vector<Board*>& out) const;
  std::vector<Board*> GetBoardsFromDistance(int distance) const { return GetBoardsFromArea(distance - 1, distance); }
  // Every other cell whose centre lies within radius world units, in index order.
  std::vector<Board*> GetBoardsFromRadius(float radius) const;
  // The same into `out` (cleared first), which keeps its storage for the next query.
  void GetBoardsFromRadius(float radius, std::vector<Board*>& out) const;
  bool IsColStable(const Board* bd) const;

  // ---- Predicates ----
  bool IsStable() const { return state_ == STATE::STABLE; }
  bool IsFillable() const;
  bool IsMatchable() const;
  bool IsStealable() const;
  bool IsDropable() const;

  // ---- Counters and state ----
  STATE State() const { return state_; }
  // Checked against the transition table; a wrong transition is logged and set all the same.
  void SetState(STATE value);
  int DestroyCount() const { return destroyCount_; }
  void SetDestroyCount(int count);
  int UnstableCount() const { return dropCount_; }
  void SetUnstableCount(int count);

  // ---- Shaded floor ----
  int ShadedDurability() const { return shadedDurability_; }
  void SetShadedDurability(int value);
  void UpdateShaded();
  bool IsShaded() const { return shaded_.get() != nullptr; }

  // ---- Sticks: H on the top edge, V on the right edge; 3 is permanent ----
  static constexpr int kPermanentStick = 3;
  int BlockerHDurability() const { return blockerHDurability_; }
  void SetBlockerHDurability(int value);
  int BlockerVDurability() const { return blockerVDurability_; }
  void SetBlockerVDurability(int value);
  void UpdateBlockerH();
  void UpdateBlockerV();
  // Sets both as the level says (no floor, no permanence, no sound) and rebuilds both views.
  void ResetStickBlocker(int hIndex, int vIndex);
  bool IsBlockedUp() const { return blockerHDurability_ >= 0; }
  bool IsBlockedRight() const { return blockerVDurability_ >= 0; }
  bool IsBlockedDown() const;
  bool IsBlockedLeft() const;
  // A diagonal step is blocked when both orthogonal detours round the corner are cut.
  bool IsBlockedUpRight() const;
  bool IsBlockedUpLeft() const;
  bool IsBlockedDownRight() const;
  bool IsBlockedDownLeft() const;
  void HitBlocker(QKV_DIRECTION dir, float delay);
  void DestroyBlocker(QKV_DIRECTION dir);
  // Whether DestroyBlocker(dir) would find a stick to lower now.
  bool HasStickToward(QKV_DIRECTION dir) const;
  // Not called by the game; kept for the editor and tools.
  void CreateBlocker(int slot, const rt::Vector3& blockerPos, const rt::Quaternion& rot);
  rt::GameObject* BlockerView(int slot) const { return blockers_[slot].get(); }
  rt::GameObject* ShadedView() const { return shaded_.get(); }
  rt::GameObject* PortalView() const { return portal_.get(); }

  // ---- Portal and picture ----
  void SetupPortal(PORTAL_TYPE portalType, int index);
  // No portal any more: an ordinary cell (a portal left without its pair).
  void ClearPortal();
  void SetupPuzzle(const PuzzleControl::Info& info);
  void ResetPuzzle();
  // The picture's view leaves the cell (its flight to the goal icon takes it over); the placement
  // stays. None when the cell shows no picture.
  ::Puzzle* TakePuzzle();
  const std::optional<PuzzleControl::Info>& PuzzleInfo() const { return puzzleInfo_; }

  // ---- Markers ----
  void ShowReadyBombEffect();
  void HideReadyBombEffect();
  void ShowRoundMatchEffect();
  void HideRoundMatchEffect();
  rt::GameObject* ReadyBombView() const { return readyBombEffect_.get(); }
  rt::GameObject* RoundMatchView() const { return roundMatchEffect_.get(); }

  // ---- Loop enclosure ----
  bool IsArriveAtSelectedBoardInDirection(QKV_DIRECTION direction) const;
  bool IsSpecialBoardByRoundMatch() const;

  // ---- Resets ----
  void ResetPanel(PanelDefinition* pnd, int durability, rt::Any info);
  void ResetPiece(PieceDefinition* pd, int colorIndex, int durability);
  void ResetBreaker(LineBreaker::TYPE type);
  void ResetBreaker(LineBreaker::TYPE type, bool isCreateEffect);
  // Empties the cell for a new level. Hits still under way from before are dropped: their
  // completions no longer touch this cell.
  void ResetBoard();

  // ---- Colour change (the phase puts the cell in SWAP first; it ends STABLE) ----
  void ChangeColorPiece(PieceDefinition* pd, int colorIndex);

  // ---- Hits: every hit funnels into Hit(HitArgs, onComplete) ----
  int Hit(const HitArgs& args, Action onComplete = {});
  int Hit(bool isByMatch, bool performPower, float delay, int extraScore, bool isSplashHit, bool isShowEffect,
          bool isSpecialAttack, int matchColor, Action onComplete);
  int SplashHit();
  int SplashHit(float delay);
  int SplashHit(float delay, int matchColor);
  int SplashHit(Action onComplete);
  int Hit();
  int Hit(bool isByMatch);
  int Hit(bool isByMatch, bool isShowEffect);
  int Hit(float delay);
  int Hit(float delay, int matchColor);
  int Hit(float delay, bool isSpecialAttack, int extraScore);
  int Hit(bool performPower, float delay);
  int Hit(bool isByMatch, Action onComplete);
  int Hit(Action onComplete);
  int Hit(float delay, Action onComplete);
  int Hit(bool isByMatch, bool performPower, float delay, int extraScore);

  // ---- Removal without a hit ----
  void RemovePiece(bool force, float delay, Action onComplete);
  void RemovePiece() { RemovePiece(true, 0.f, {}); }
  void RemovePiece(bool force) { RemovePiece(force, 0.f, {}); }
  void RemovePiece(float delay) { RemovePiece(true, delay, {}); }

  // ---- Refill (BoardRefill.cpp) ----
  // Which upper diagonal the refill tries first; flips on every try, over the whole board.
  static bool tryRightFirst;
  static void ResetStatics() { tryRightFirst = false; }
  // One pass of the refill for this cell: takes the piece above (or from a creator, a portal entrance,
  // an upper diagonal), or spawns one at the top of its column, and lets it fall in. True when the cell
  // is filled, about to be, or must wait for its source; false when nothing can reach it now.
  bool StealPiece();
  // The source straight above: the paired entrance for a portal exit, else the first cell up the column
  // that is not a hole (holes are looked past); none at the top.
  Board* GetTopBoard() const;
  // An upper diagonal of bd that can give its piece (nothing empty below it), the sides alternating.
  Board* GetSideBoardToSteal(Board* bd) const;
  // The empty cells a piece leaving this cell could still fall through.
  int BottomUnfilledCount() const;
  // Gives the cell a new piece of that kind and skin, raised by spawnHeight (default one cell) and moved
  // by depth; the state is left alone.
  void SpawnPiece(PieceDefinition* pd, int skinNum);
  void SpawnPiece(PieceDefinition* pd, int skinNum, float depth);
  void SpawnPiece(PieceDefinition* pd, int skinNum, float spawnHeight, float depth);
  // The creators' pieces: each fills the cell when its kind's spawn chance says yes.
  static bool SpawnTimeBomb(Board* board);
  static bool SpawnSpiralSnow(Board* board);
  static bool SpawnIcecream(Board* board);
  // A special kind that the kinds offer for this cell.
  static bool SpawnSpecial(Board* bd);
  // A portal entrance hands its piece (and token) over: they sink one cell into the portal and go.
  void MoveOutPiece();
  void MoveOutLineBreaker();

  // ---- Snapshot ----
  BoardStateInfo GetStateInfo() const;

 private:
  struct HitJob {
    HitArgs args;
    Action onComplete;
    PieceDefinition* kind = nullptr;  // the struck piece's kind, told when the destroy completes
    int prevColor = 0;
    GamePiece* record = nullptr;  // the record a removal lets go
    unsigned generation = 0;
  };
  // One fall into this cell under way: the token of a source that met this cell's own token, and the
  // level the fall belongs to.
  struct FallJob {
    LineBreaker* overlapToken = nullptr;
    unsigned generation = 0;
  };
  void FallDone(int job);
  // A colour change under way: the new kind and colour, the scale the view had, and its level.
  struct ColorJob {
    PieceDefinition* pd = nullptr;
    int colorIndex = 0;
    rt::Vector3 remembered;
    unsigned generation = 0;
    rt::Ref<rt::GameObject> fresh;
  };
  void ColorShrunk(int job);
  void ColorGrown(int job);
  // This cell takes the source's piece record (its own empty record, if any, is let go).
  void TakePieceFrom(Board* source);
  PieceDefinition* PlainKind() const;
  int Destroy(int job);
  void HitDone(int job);
  void PieceHitDone(int job);
  void PanelHitDone(int job, bool hit);
  void RemoveDone(int job);
  void ApplyCounters();
  void ChangeState(STATE value, bool fromCounters);
  void ReplaceStickView(int slot, int durability);
  void StickSetter(int slot, int value);
  rt::Transform* Parent() const;
  float Size() const;

  GameManager* gm_;
  rt::Vector3 position_;
  rt::Vector3 localPosition_;
  STATE state_ = STATE::STABLE;
  GamePiece* piece_ = nullptr;
  BoardPanel* panel_ = nullptr;
  LineBreaker* breaker_ = nullptr;
  rt::Ref<::Puzzle> puzzle_;
  int shadedDurability_ = -1;
  int blockerHDurability_ = -1;
  int blockerVDurability_ = -1;
  int destroyCount_ = 0;
  int dropCount_ = 0;
  rt::Ref<rt::GameObject> shaded_;
  rt::Ref<rt::GameObject> portal_;
  rt::Ref<rt::GameObject> roundMatchEffect_;
  rt::Ref<rt::GameObject> readyBombEffect_;
  std::array<rt::Ref<rt::GameObject>, 2> blockers_;
  std::optional<PuzzleControl::Info> puzzleInfo_;
  std::vector<Board*> neighbours_;
  SlotPool<HitJob> jobs_;
  SlotPool<FallJob> falls_;
  SlotPool<ColorJob> colors_;
  unsigned generation_ = 0;
};
