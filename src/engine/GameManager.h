#pragma once
// The level controller of the play scene: one component, reached everywhere through QKVUtils::GM. It
// owns the 81 cells, the kind registry, the piece and panel records and the tokens, and the per-level
// counters and settings.
//
// This is the part of the controller that the board model needs: waking (registry and grid), cell
// lookups, the kind lookups, state and score, colours, and the record stores. Setting a level up from
// its record, the turn loop with its phases, link input, goal gains and the end of a level complete it
// (see src/engine/README.md for what goes where).
//
// The kinds are components of two child objects, pieceManager and panelManager, in the code order of
// the level data (leveldata/Kinds.h): a level's per-cell codes are positions in PieceTypes and
// PanelTypes. CreatePuzzleBoard (PuzzleBoard.h) builds the controller with both.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GamePiece.h"
#include "engine/IPlayOverlay.h"
#include "engine/PieceDefinition.h"
#include "engine/PanelDefinition.h"
#include "engine/PuzzleTypes.h"
#include "framework/util/Point.h"
#include "pieces/LineBreaker.h"
#include "runtime/Behaviour.h"
#include "runtime/Math.h"

namespace Data {
class Level;
}

class GameManager : public rt::Behaviour {
  RT_COMPONENT(GameManager, rt::Behaviour, "Puzzle.GameManager")

 public:
  static constexpr int WIDTH = 9;
  static constexpr int HEIGHT = 9;
  static constexpr int kCellCount = WIDTH * HEIGHT;
  static constexpr const char* STOPWATCH_KEY = "FIRST_MOVE";

  enum class INPUT_STATE : int { NONE = 0, DOWN = 1, DRAG = 2, UP = 3 };

  // ---- Static state (one copy for the run) ----
  // The boosters recorded for the next level or continue, by START_ITEM.
  static std::array<bool, 4> startItems;
  // Told when a frog gets ready to jump (true) or the ready frog is cleared (false).
  static std::function<void(bool)> OnEnableFrogJump;
  static void ResetStatics();

  // ---- Scene references ----
  rt::GameObject* pieceManager = nullptr;
  rt::GameObject* panelManager = nullptr;
  // The play overlay; null runs with the inert one.
  IPlayOverlay* playOverlayHandler = nullptr;

  // ---- Settings (defaults; the scene sets shadedScore and useJellyBounce) ----
  int shadedScore = 0;
  int bonusScore = 1000;
  int movesPerBonus = 1;
  float suggestionTimer = 5.f;
  float gravity = 150.f;
  float startVelocity = 10.f;
  float maxVelocity = 30.f;
  float startDelay = 0.1f;
  float sequenceDelay = 0.05f;
  int bossSpecialAttackDamage = 2;
  int coinSpecialAttackEarn = 2;
  bool useJellyBounce = false;
  float sloshingRatio = 0.1f;
  float bounceRatio = 0.05f;
  float bounceDuration = 0.1f;
  std::vector<int> probability = {100, 100, 100, 100, 100, 100};

  // ---- Per-level flags and goal counters (arrays keep their identity across levels) ----
  bool bossEntry = false;
  bool isBossDeadEffect = false;
  bool isAnimateGain = false;
  std::array<int, 6> JewelMatchCounts{};
  std::array<int, 9> SpecialMatchCounts{};
  std::array<int, 2> BlockerCounts{};
  INPUT_STATE mouseState = INPUT_STATE::NONE;

  // ---- Lifecycle ----
  // Sets QKVUtils::GM, registers the kinds of both managers and builds the 81 cells.
  void Awake() override;
  void OnDestroy() override;

  // ---- Cells ----
  // None when x or y lies outside 0..8.
  Board* Item(int x, int y) const;
  Board* Item(Point pt) const { return Item(pt.X, pt.Y); }
  // None (logged once) for an index outside 0..80.
  Board* Item(int index) const;
  const std::vector<Board*>& Boards() const { return boards_; }
  // The cell size in world units: 1.27 on a screen wider than 0.7, else 1.62 (read when waking).
  float Size() const { return size_; }

  // ---- Kind registry ----
  const std::vector<PieceDefinition*>& PieceTypes() const { return pieceTypes_; }
  const std::vector<PanelDefinition*>& PanelTypes() const { return panelTypes_; }
  // The registered kind of that class name, when it is a T; none otherwise.
  template <class T>
  T* GetPieceType() const {
    return dynamic_cast<T*>(FindType(T::StaticType().shortName));
  }
  template <class T>
  T* GetPanelType() const {
    return dynamic_cast<T*>(FindType(T::StaticType().shortName));
  }
  // Asserts that the name is registered; none when it is not.
  rt::Component* FindType(std::string_view className) const;
  // The kind of a level code. A code outside the registry (bad level data) logs once and gives the
  // basic kind (NormalPiece, BasicPanel), so the cell still plays.
  PieceDefinition* PieceTypeAt(int code) const;
  PanelDefinition* PanelTypeAt(int code) const;
  PieceDefinition* BasicPieceType() const;
  PanelDefinition* BasicPanelType() const;

  // ---- Level values ----
  const Data::Level* CurrentLevel() const { return currentLevel_; }
  // Level set-up stores the level here.
  void SetCurrentLevel(const Data::Level* level) { currentLevel_ = level; }
  QKV_GAMESTATE State() const { return state_; }
  void SetState(QKV_GAMESTATE s) { state_ = s; }
  std::int64_t Score() const { return score_; }
  // Fires OnChangeScore on a change.
  void SetScore(std::int64_t value);
  // Adds to the score (OnChangeScore when num is not 0) and shows a positive gain as a floating number
  // at the cell (or position), in the score colour (6: white).
  void IncreaseScore(int num, Point pt, int colorIndex);
  void IncreaseScore(int num, const rt::Vector3& position, int colorIndex);
  int CoinCount() const { return coinCount_; }
  void SetCoinCount(int value) { coinCount_ = value; }
  int Moves() const { return moves_; }
  float PlayTime() const { return playTime_; }
  int PenguinMatchCount = 0;
  int FairyMatchCount = 0;
  int CupcakeMatchCount = 0;
  int MagicBubbleDestroyCount = 0;
  int IcePopCollectCount = 0;
  int IcecreamConeCollectCount = 0;
  int RocketBombAnimatingCount = 0;

  // A colour drawn by the weights in `probability`, other than `except` when except >= 0 and another
  // colour can be drawn at all. Colours of weight 0 are never drawn.
  int GetRandomColorIndex(int except);

  std::deque<LineBreaker*>& PerformPowerWaitingQueue() { return performPowerWaitingQueue_; }
  std::vector<Board*>& SelectedBoard() { return selectedBoard_; }
  const std::vector<Board*>& SelectedBoard() const { return selectedBoard_; }
  std::vector<Board*>& RoundMatchBoards() { return roundMatchBoards_; }
  // Pooled objects made during the level; the level reset returns them to the pool.
  std::vector<rt::GameObject*>& AbandonList() { return abandonList_; }

  // The cell's debug colour (a development aid; no effect on play).
  void OnChangeBoardState(Board* bd, Board::STATE state);
  rt::Color GizmoColor(int index) const;

  // ---- Goal gains: the flight of an item to its goal icon goes through the play overlay ----
  void AnimateToPackage(GamePiece* gp, int colorIndex);
  void AnimateGainJewel(GamePiece* gp, int remain, int colorIndex);
  void AnimateGainCoin(GamePiece* gp, int coinCount, int colorIndex);

  // ---- Link input from the piece trackers ----
  void OnMouseDownEvent(Point pt);
  void OnMouseEnterEvent(Point pt);
  void OnMouseUpEvent(Point pt);

  IPlayOverlay* PlayOverlay() const;

  // ---- Record stores: records and tokens live as long as the controller ----
  GamePiece* NewPiece(Board* owner);
  // The cell let the record go; it is reused once no work refers to it.
  void ForgetPiece(GamePiece* gp);
  BoardPanel* NewPanel(Board* owner);
  void ForgetPanel(BoardPanel* bp);
  LineBreaker* NewLineBreaker(Board* owner, LineBreaker::TYPE type, bool isGuide, bool isCreateEffect);
  // Records made so far (tests, benchmarks).
  int PieceRecordCount() const { return pieceStore_.Count(); }

 private:
  void RegisterKinds();
  void BuildCells();

  float size_ = 1.27f;
  std::vector<std::unique_ptr<Board>> cells_;
  std::vector<Board*> boards_;
  std::vector<PieceDefinition*> pieceTypes_;
  std::vector<PanelDefinition*> panelTypes_;
  std::map<std::string, rt::Component*, std::less<>> typeDict_;
  std::vector<rt::Color> gizmoDict_;

  const Data::Level* currentLevel_ = nullptr;
  QKV_GAMESTATE state_ = QKV_GAMESTATE::PENDING;
  std::int64_t score_ = 0;
  int moves_ = 0;
  float playTime_ = 0.f;
  int coinCount_ = 0;

  std::deque<LineBreaker*> performPowerWaitingQueue_;
  std::vector<Board*> selectedBoard_;
  std::vector<Board*> roundMatchBoards_;
  std::vector<rt::GameObject*> abandonList_;

  RecordStore<GamePiece> pieceStore_;
  RecordStore<BoardPanel> panelStore_;
  std::vector<std::unique_ptr<LineBreaker>> breakerStore_;
};
