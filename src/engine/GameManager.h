#pragma once
// The level controller of the play scene: one component, reached everywhere through QKVUtils::GM. It
// owns the 81 cells, the kind registry, the piece and panel records and the tokens, the fifteen phases
// of the turn loop and the per-level counters and settings.
//
// The kinds are components of two child objects, pieceManager and panelManager, in the code order of
// the level data (leveldata/Kinds.h): a level's per-cell codes are positions in PieceTypes and
// PanelTypes. PuzzlePrefabs::CreatePuzzleBoard builds the controller with both and with its two board
// outlines.
//
// One level: Reset(level) lays the board (state PENDING, the drop phase first), StartGame starts the
// turn loop (PLAY), Pause/Resume hold it, EndGame stops it (OVER), ContinueGame resumes an ended level.
// The turn loop (CoPump) lets the current phase choose the next one once per frame while the level is
// in PLAY or BONUS. The source files: GameManager.cpp (waking, registry, cells, records),
// GameManagerLevel.cpp (lifecycle, turn loop, timer, state properties), GameManagerSetup.cpp (board
// set-up, colours, portals, treasure exits, start-match elimination), GameManagerBoosters.cpp (start
// and continue boosters), GameManagerEnd.cpp (goals, fail, bonus-time entry), GameManagerQueries.cpp
// (counts, typed searches, runs, pictures, shock waves).
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Board.h"
#include "engine/GainFlights.h"
#include "engine/KeptQueue.h"
#include "engine/BoardPanel.h"
#include "engine/GamePiece.h"
#include "engine/IPlayOverlay.h"
#include "engine/MatchResolution.h"
#include "engine/PieceDefinition.h"
#include "engine/PanelDefinition.h"
#include "engine/PuzzleTypes.h"
#include "framework/util/Point.h"
#include "pieces/specials/LineBreaker.h"
#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Routine.h"

namespace Data {
class Level;
}

class DashBound;
class HintHandler;
class LineHandler;
namespace rt {
class Sprite;
}
class IBonusRibbon;
class ITutorial;
class GamePump;
class IdlePump;
class WaitStablePump;
class ShufflePump;
class MatchPump;
class PuzzlePump;
class DropPump;
class TimebombPump;
class SnowmanPump;
class ConveyorPump;
class ColorChangerPump;
class PenguinJumpPump;
class PenguinSpawnPump;
class CandyJarPump;
class ClearPump;
class FailPump;

class GameManager : public rt::Behaviour {
  RT_COMPONENT(GameManager, rt::Behaviour, "Puzzle.GameManager")

 public:
  static constexpr int WIDTH = 9;
  static constexpr int HEIGHT = 9;
  static constexpr int kCellCount = WIDTH * HEIGHT;
  static constexpr const char* STOPWATCH_KEY = "FIRST_MOVE";
  // Start-match elimination gives up after this many rounds and plays the board as it is.
  static constexpr int kMaxEliminationRounds = 10000;

  enum class INPUT_STATE : int { NONE = 0, DOWN = 1, DRAG = 2, UP = 3 };

  // The cells whose colour the set-up fixed, by cell index: kFixedKeep never changes in the start-match
  // elimination, kFixedKind keeps its kind but may get another colour, kNotFixed (a normal piece of a
  // random colour) may be replaced.
  static constexpr signed char kNotFixed = -1;
  static constexpr signed char kFixedKind = 0;
  static constexpr signed char kFixedKeep = 1;
  using FixedDict = std::array<signed char, kCellCount>;

  GameManager();
  ~GameManager() override;

  // ---- Static state (one copy for the run) ----
  // The boosters recorded for the next level or continue, by START_ITEM.
  static std::array<bool, 4> startItems;
  // Told when a frog gets ready to jump (true) or the ready frog is cleared (false).
  static std::function<void(bool)> OnEnableFrogJump;
  // Special piece kinds append themselves when they match; nothing reads it.
  static std::vector<PieceDefinition*> makingSpecialPieces;
  static void ResetStatics();
  // Records the boosters for the next set-up or continue, in START_ITEM order.
  static void EquipItems(bool score, bool bomb, bool move, bool continueMove);

  // ---- Scene references ----
  rt::GameObject* pieceManager = nullptr;
  rt::GameObject* panelManager = nullptr;
  // The dashed outline round the level's cells and its shadow (set by the prefab).
  DashBound* bound = nullptr;
  DashBound* boundShadow = nullptr;
  // The play overlay, the tutorial and the bonus ribbon (null runs with the inert ones), and another hint
  // finder than the controller's own (tests).
  IPlayOverlay* playOverlayHandler = nullptr;
  ITutorial* tutorial = nullptr;
  IBonusRibbon* bonusRibbon = nullptr;
  HintHandler* hintHandler = nullptr;
  // The line through the link being drawn (on the controller's object; set by the prefab).
  LineHandler* lineHandler = nullptr;

  // ---- Settings (defaults; the scene sets shadedScore and useJellyBounce) ----
  int shadedScore = 0;
  int bonusScore = 1000;
  int movesPerBonus = 1;
  // Tokens bonus time makes at most: a level cleared early with a huge move limit would otherwise
  // spend minutes in it. The moves past them are spent at once, each worth its bonus score.
  int maxBonusTokens = 60;
  float suggestionTimer = 5.f;
  // Colourings the shuffle tries after its first before it gives the level up.
  int shuffleTries = 1000;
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
  // Colour weights by colour index; the level reset replaces them with the level's.
  std::vector<int> probability = {100, 100, 100, 100, 100, 100};

  // ---- Per-level flags and goal counters (arrays keep their identity across levels) ----
  bool makingSpecialPiece = false;
  bool bossEntry = false;
  bool isBossDeadEffect = false;
  std::array<int, 6> JewelMatchCounts{};
  std::array<int, 9> SpecialMatchCounts{};
  std::array<int, 2> BlockerCounts{};
  INPUT_STATE mouseState = INPUT_STATE::NONE;
  int TutorialBlksCount = 0;
  // A move was made in the current turn (set by the move, cleared by the match or drop phase).
  bool PlayMoved = false;
  int Seed = 0;
  // Score gains times 1.1, rounded down.
  bool ExtraScore = false;
  // A time bomb reached 0 this turn.
  bool ExplodedBomb = false;
  int LastColorIndex = 0;
  int ContinueCount = 0;
  bool EscapedPenguin = false;
  int PenguinMatchCount = 0;
  int CupcakeMatchCount = 0;
  int FairyMatchCount = 0;
  int MagicBubbleDestroyCount = 0;
  int ComboCount = 1;
  int ExtraMoves = 0;
  float ExtraTimes = 0.f;
  FAIL_REASON FailReason = FAIL_REASON::NONE;
  int IcePopCollectCount = 0;
  int IcecreamConeCollectCount = 0;
  GAMEOVER_REASON GameoverReason = GAMEOVER_REASON::NONE;
  int RocketBombAnimatingCount = 0;
  float PlayTime = 0.f;
  // The yeti's health on a yeti level (the level's yetiHealth at the reset, 0 on other levels); the
  // yeti goal is met at 0.
  int YetiHealth = 0;

  // ---- The phases of the turn loop (owned by the controller) ----
  IdlePump* idlePump = nullptr;
  WaitStablePump* waitStablePump = nullptr;
  ShufflePump* shufflePump = nullptr;
  MatchPump* matchPump = nullptr;
  PuzzlePump* puzzlePump = nullptr;
  DropPump* dropPump = nullptr;
  TimebombPump* timebombPump = nullptr;
  SnowmanPump* snowmanPump = nullptr;
  ConveyorPump* conveyorPump = nullptr;
  ColorChangerPump* colorChangerPump = nullptr;
  PenguinJumpPump* penguinJumpPump = nullptr;
  PenguinSpawnPump* penguinSpawnPump = nullptr;
  ClearPump* clearPump = nullptr;
  FailPump* failPump = nullptr;
  CandyJarPump* candyJarPump = nullptr;
  // All fifteen, in the order the level reset resets them.
  const std::vector<GamePump*>& Pumps() const { return resetOrder_; }
  GamePump* Pump() const { return pump_; }
  void SetPump(GamePump* pump) { pump_ = pump; }

  // ---- Lifecycle ----
  // Sets QKVUtils::GM, registers the kinds of both managers and builds the 81 cells.
  void Awake() override;
  // Listens to the relay's panel taps and booster uses while enabled.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Prepares a level: stops everything of the previous level that could still act (the turn loop and
  // the controller's routines, the timer, the booster sequences), sets every counter to its start
  // value, lays the board and resets the phases. State PENDING; the drop phase comes first and nothing
  // advances before StartGame.
  void Reset(const Data::Level* level, bool forScreenShot = false);
  // Starts the prepared level: the turn loop, the timer on timed levels. State PLAY, input on.
  void StartGame();
  // Holds the level (PAUSE, input off); Resume returns to the state the level was paused in.
  void Pause();
  void Resume();
  // Stops the level: input off, the turn loop and the timer stopped, state OVER.
  void EndGame(GAMEOVER_REASON reason);
  // ... then fires OnGameOver with the score.
  void EndGame(GAMEOVER_REASON reason, bool isWin, int grade);
  // Resumes an ended level after a bought continue: the continue boosters, the drop phase first.
  void ContinueGame();
  // The turn loop: one routine over many frames; a second one started while one runs ends at once.
  rt::Routine CoPump();
  bool EnabledPump() const { return enabledPump_; }
  // Completes the floating score numbers and kills the rocket tweens.
  void InitTween();
  // Whether the link drawn so far follows the tutorial's prescribed cells (true when none are).
  bool IsInOrderTutorial() const;
  // One second of a timed level (the repeating call): not while paused.
  void Timer();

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
  // A NormalPiece (the class or a kind derived from it).
  static bool IsNormalKind(const PieceDefinition* pd);

  // ---- Level values ----
  const Data::Level* CurrentLevel() const { return currentLevel_; }
  // Tests that lay cells by hand set the level here; Reset stores it too.
  void SetCurrentLevel(const Data::Level* level) { currentLevel_ = level; }
  QKV_GAMESTATE State() const { return state_; }
  // Stores a different value; fires nothing.
  void SetState(QKV_GAMESTATE s) { state_ = s; }
  bool IsStable() const { return isStable_; }
  void SetIsStable(bool value) { isStable_ = value; }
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
  // On a change: the first move of a level never failed in a row nor cleared logs "FirstMove"; on a
  // level without a timer OnChangeRemainMove fires with the moves left.
  void SetMoves(int value);
  // Input is possible: PLAY, every cell stable and the input flag set.
  bool CanMove() const;
  // Turning input off drops the hint.
  void SetCanMove(bool value);
  int BossHealth() const { return bossHealth_; }
  // On a change: OnChangeBossHealth with the new value and the change.
  void SetBossHealth(int value);
  Board* ReadiedFrog() const { return readiedFrog_; }
  // A ready frog turns input off, none turns it on again; OnEnableFrogJump is told either way.
  void SetReadiedFrog(Board* cell);

  // The star thresholds of the level as played: three non-decreasing scores (a level with fewer was
  // logged and padded with its last one).
  const std::array<int, 3>& StarScores() const { return starScores_; }
  // The level's three star thresholds as the game reads them: a missing one is the last one given, and
  // none asks less than the one before. The grade and the score bar's star events both use these.
  static std::array<int, 3> CheckedStarScores(const Data::Level& level);
  // The level's penguin spawn cells and treasure exits that lie on the board (others were logged).
  const std::vector<Point>& PenguinSpawnCells() const { return penguinSpawnCells_; }
  const std::vector<Point>& TreasureGoalCells() const { return treasureGoalCells_; }
  // The analytics name of the profile's last stage: "theme:index" from "x/y@z", else "initial".
  static std::string LastStageNameForGA();

  // ---- Derived values ----
  int ColorCount() const { return static_cast<int>(colorIndices_.size()); }
  const std::vector<int>& ColorIndices() const { return colorIndices_; }
  float GivenTime() const;
  int AllowedMoves() const;
  int TreasuresCollectCount() const { return IcePopCollectCount + IcecreamConeCollectCount; }
  int TotalRequireTreasureCount() const;
  int ShadedCount() const;
  int PackageCount() const;
  int PuzzleCount() const;
  int SnowCount() const;
  int DoughnutCount() const;
  int CandyJarCount() const;
  int CageCount() const;
  int TimeBombCount() const;
  // Caramel snowmen and honey breads shown (their views' counts).
  int SnowmanCount() const;
  // The cells the caramel of bd may spread to: up, down, left, right, not cut off by a stick, holding
  // a normal piece on a BasicPanel (bd asserted to be a caramel cell).
  std::vector<Board*> GetProliferatableBoards(Board* bd) const;
  // The same, appended to `out`.
  void GetProliferatableBoards(Board* bd, std::vector<Board*>& out) const;
  bool IsCollectedAllJewel() const;
  bool IsCollectedAllSpecialJewel() const;
  bool IsCollectedAllBlocker() const;
  QKV_DIFFICULT Difficult() const;
  bool IsIdlePump() const;
  bool IsAllBoardStable() const;
  bool IsFinishDropAndMatch() const { return IsAllBoardStable(); }
  bool IsFinishAllBoardWaitDestroy() const;
  // No piece on the board is still flying to a target cell.
  bool IsAllBoardMoved() const;

  // ---- Colours ----
  // The colours in play (weight not 0), ascending; sets `probability` from the level first.
  std::vector<int> GetColorIndices();
  // A colour drawn by the weights; colours of weight 0 are never drawn.
  int GetRandomColorByProbability();
  // A colour other than `except` when except >= 0 and another colour can be drawn at all.
  int GetRandomColorIndex(int except);
  int GetColorIndex() { return GetRandomColorByProbability(); }
  // The colour of a matchable piece found by visiting the cells in random order; 0 when there is none.
  int GetExistColorIndex();

  // ---- Board set-up ----
  void SetupBoard(const Data::Level* level);
  void UpdatePortals();
  // The entrance of an exit, or the first exit of an entrance; none when unpaired (asserted).
  Board* GetPortalOfTheOtherSide(const Board* bd) const;
  // The paired entrance of an exit, without the assertions (the refill asks on every pass).
  Board* PairedEntrance(const Board* exit) const;
  void SetupPuzzle(const Data::Level* level);
  void UpdateTreasureGoal();
  void ClearTreasureGoal();
  rt::GameObject* TreasureMarker(const Board* bd) const;
  void IncreaseTreasure(Board* bd, TREASURE_TYPE tt);
  // A treasure that came to rest on one of the level's treasure exits is collected.
  void CollectTreasure(GamePiece* gp);
  void EliminateStartMatch(const FixedDict& fixedDict);
  bool FindMatchAndReplace(const FixedDict& fixedDict);
  bool ReplaceMatch(Board* bd, const FixedDict& fixedDict);
  // The second way of the start-match elimination, for boards the random rounds cannot settle.
  bool FindMatchAndResolve(const FixedDict& fixedDict);
  bool MakesStartRun(Board* bd, int color);
  // A colour in play (drawn in random order) that makes no run at the cell; false when none does or the
  // cell keeps its colour.
  bool RecolourWithoutRun(Board* bd, const FixedDict& fixedDict);
  // The run of matchable cells of that colour left and right of bd (down and up for the column); empty
  // unless it holds at least two cells.
  std::vector<Board*> GetRowMatchableBoards(Board* bd, int colorIndex, QKV_DIRECTION except);
  std::vector<Board*> GetColMatchableBoards(Board* bd, int colorIndex, QKV_DIRECTION except);
  void removeLineBreakerGuide();

  // ---- Boosters ----
  // Places the recorded pre-level boosters (BOMB, MOVE, SCORE), each once.
  void AllocateStartItems(const FixedDict* fixedDict);
  rt::Routine CoGenerateSpecialArrow(std::vector<Board*> targets);
  // Places the recorded continue boosters (MOVE, CONTINUE_MOVE), each once.
  void AllocateContinueItems();
  void AddExtraMoves(int addMoves);
  void AddExtraTimes(float addTimes);
  bool DidGameOverByTimeBomb() const;
  // The tween id of the booster sequences (the level reset kills them).
  long long BoosterTweenId() const;
  // A new token of that kind on the cell with its creation effect, its sound and its sparkle.
  void PlaceToken(Board* bd, LineBreaker::TYPE type);

  // ---- End of a turn and of a level ----
  // All goals of the level are met: each goal flag the level sets is tested against its counter.
  bool IsClearedLevel(const Data::Level& level) const;
  // The yeti of a yeti level loses health with every coin its cave makes the bag throw.
  void HitYeti(int damage);
  // Moves or time used up.
  bool IsOverTimeOrMove() const;
  bool IsFailLevel() const { return IsOverTimeOrMove() || ExplodedBomb; }
  // Ends a failed level by its limit, or after showing the explosion of a time bomb that ran out.
  void ExecuteFail();
  rt::Routine ShowExplosion(std::function<void()> onComplete);
  // Waits for the goal flights, shows the bonus ribbon, then runs bonus time.
  void ExecuteBonusTime();
  rt::Routine CoShowClearRibbonPopup();
  rt::Routine CoBonusTime();
  // Moves are left (extra moves counted) or a token lies on the board.
  bool ExistBonusTime() const;
  bool IsRemainLineBreaker() const;
  // A cell drawn among those that hold a destroyable piece and no token; none when there is none.
  Board* GetBonusTargetBoard();
  // The bonus score of `tokens` tokens never made (the moves past maxBonusTokens), in one change.
  void IncreaseScoreOfUnmadeBonus(std::int64_t tokens);
  // A token of a drawn line kind on the cell, worth bonusScore; false without a cell.
  bool CreateLineBreakerPerBonus(Board* target);
  // Every token on the board is queued to fire (the drop phase fires them) and leaves its cell.
  void DestroyLineBreaker();
  // 3, 2, 1 or 0 stars by the level's thresholds.
  int GetStarGrade() const;
  // Nothing in the game calls it.
  void IncreaseCombo();
  // Clears the link the turn resolved (a link being drawn meanwhile stays; GameManagerLink.cpp).
  void CreateSpecialPiece();
  // Starts the shuffle routine (its first step sets the state SHUFFLE at once).
  void Shuffle();
  // Recolours the plain pieces until the board offers a link (at most shuffleTries more colourings, all
  // in one frame), flickers random colours for half a second, then sets the colouring found and plays
  // on; the level ends with NO_MORE_TO_MATCH when no colouring offers one.
  rt::Routine CoShuffle();
  // The older swap suggestions (nothing in the game calls them): for each cell in index order its
  // orthogonal neighbours (top, bottom, left, right) a swap with which would make three in a row, or
  // with which a special combines; only cells with candidates are listed.
  std::vector<std::pair<Board*, std::vector<Board*>>> GetSuggestablePieces();
  std::vector<Board*> GetCandidatesOfMatch(Board* bd);
  // The first suggestion found: the run a swap would make with the cell itself last, or the combinable
  // pairs (cell, neighbour); empty when the board has none.
  std::vector<Board*> GetSuggestablePieces2();
  std::vector<Board*> GetCandidatesOfMatch2(Board* bd);
  // The board as text, top row first: "9" for an empty cell, the colour digit of a piece, nothing
  // otherwise; every row ends with a newline.
  std::string ToString() const;

  // ---- Queries ----
  // T a panel kind: the cells whose panel kind is exactly T; T a piece kind: the cells holding a piece
  // of exactly T. In cell order.
  template <class T>
  std::vector<Board*> GetBoards() const;
  // The same by level code (exact kind, stand-ins included).
  std::vector<Board*> GetBoards(Data::PanelCode code) const;
  std::vector<Board*> GetBoards(Data::PieceCode code) const;
  // The pieces whose kind is a T or derives from T, in cell order.
  template <class T>
  std::vector<GamePiece*> GetPieces() const;
  // The run of matchable cells of colour c from start in direction d, nearest first (a stone at the
  // start stops the walks along the axes it cannot be switched on).
  std::vector<Board*> GetMatchableBoards(Board* start, int colorIndex, QKV_DIRECTION direction);
  bool IsMatchableBoard(const Board* bd, int colorIndex) const;
  std::vector<Board*> GetSameColorBoards(Board* start, int colorIndex, QKV_DIRECTION direction);
  std::vector<Board*> GetSameColorBoards(Board* start, QKV_DIRECTION direction);
  bool CanBeMatched(Board* bd, int colorIndex, QKV_DIRECTION except);
  bool CanBeMatched(Board* bd, QKV_DIRECTION except);
  bool IsMatchableBoardByColor(Board* bd, int colorIndex, QKV_DIRECTION except);
  std::vector<Board*> MatchableBoardByColor(Board* bd, int colorIndex, QKV_DIRECTION except);
  bool IsCombinable(Board* a, Board* b) const;
  // The cells covered by the picture anchored at bd; cells beyond the board are left out.
  std::vector<Board*> GetBoardsBelongedToPuzzle(const Board* anchor) const;
  // The same into `out` (cleared first), for callers that keep the storage.
  void GetBoardsBelongedToPuzzle(const Board* anchor, std::vector<Board*>& out) const;
  // Pushes the pieces within radius of pt away and lets them spring back (views only); nothing for a
  // radius of 0 or less.
  void ShootShockWave(Point pt, float radius, float force, float duration);
  void ShootShockWaveSplash(Point pt, const std::vector<Board*>& cells, float radius, float force, float duration);

  KeptQueue<LineBreaker*>& PerformPowerWaitingQueue() { return performPowerWaitingQueue_; }
  std::vector<Board*>& SelectedBoard() { return selectedBoard_; }
  const std::vector<Board*>& SelectedBoard() const { return selectedBoard_; }
  std::vector<Board*>& RoundMatchBoards() { return roundMatchBoards_; }
  // Pooled objects made during the level; the level reset returns them to the pool.
  std::vector<rt::GameObject*>& AbandonList() { return abandonList_; }
  // The link preview token while a long link is drawn.
  LineBreaker* breakerGuide = nullptr;

  // The cell's debug colour (a development aid; no effect on play).
  void OnChangeBoardState(Board* bd, Board::STATE state);
  rt::Color GizmoColor(int index) const;

  // ---- Score and goal gains (GameManagerGains.cpp) ----
  // Counts a combination of special pieces; reports what the level still asks for (not below 0).
  void CollectSpecialJewel(SJ_COMBINE_TYPE type);
  // On a clear-the-blockers level: counts a destroyed blocker piece and flies it to its goal icon
  // while the goal still asks for some.
  void CollectBlocker(PieceDefinition* kind, Point pt);
  // A goal item is in the air (the bonus ribbon waits for the last one to land).
  bool IsAnimateGain() const { return gainFlights_.InAir() > 0; }
  int GainFlightsInAir() const { return gainFlights_.InAir(); }
  // The book the inert overlay keeps its flights in.
  GainFlights& InertFlights() { return gainFlights_; }
  // The flights of collected items to their goal icons, through the play overlay; each display event
  // fires when its item lands.
  void AnimateGainJewel(GamePiece* gp, int remain, int colorIndex);
  void AnimateGainCoin(GamePiece* gp, int coinCount, int colorIndex);
  void AnimateGainPackage(GamePiece* gp, int remain, int colorIndex);
  void AnimateGainPuzzle(Board* bd);
  void AnimateGainTreasure(Board* bd, TREASURE_TYPE tt, int remain);
  void AnimateGainBlocker(Board* bd, BLOCKER_TYPE tt, int remain);
  void AnimateGainPenguin(Board* bd, int remain);
  void AnimateGainSnow(Board* bd, int remain);
  void AnimateGainCupcake(Board* bd, int remain);
  void AnimateGainTimeBomb(Board* bd, int remain);
  void AnimateGainDoughnut(Board* bd, int remain);
  void AnimateGainCage(Board* bd, int remain);
  void AnimateGainCandyJar(Board* bd, int remain);
  // A matched piece flies into the package the link feeds (GamePiece::TargetBoard), which is hit when
  // it arrives.
  void AnimateToPackage(GamePiece* gp, int colorIndex);
  // The snowman spreading from a to b: b's piece and token go and b gets a snowman panel on arrival.
  void AnimateToIncrease(Board* a, Board* b, Action onComplete);
  void AnimateFireRocket(rt::GameObject* go, Board* startBoard, Board* targetBoard, float startSec, InlineAction onComplete);
  // The sprite a view template shows (read once per template); none for an unknown template.
  std::shared_ptr<rt::Sprite> TemplateSprite(std::string_view templateName) { return MoldSprite(templateName); }

  // ---- Link input (GameManagerLink.cpp) ----
  // The pointer events of the piece views. Taken only while the level is in play with input on: a
  // press starts a link on a matchable cell of a stable, idle board; enters extend it, step back or
  // close a loop; the release accepts it as a move or throws it away. A release while the board is
  // still settling is kept, and decided once the idle phase finds the board stable again.
  void OnMouseDownEvent(Point pt);
  void OnMouseEnterEvent(Point pt);
  void OnMouseUpEvent(Point pt);
  // Abandons the link being drawn (the cancel area); a link already accepted as a move is left alone.
  void CancelSelect();
  // A cell's piece was replaced, or hit outside a match: a link being drawn through that cell is
  // abandoned (CancelSelect).
  void OnPieceReplaced(const Board* bd);
  bool CanSelectPiece(Point pt) const;
  bool IsBlocked(const Board* a, const Board* b) const;
  bool IsRoundMatchable(Board* first, Board* entered);
  bool IsNotMatchable(std::span<Board* const> cells) const;
  bool IsAllPackages(std::span<Board* const> cells) const;
  bool IsAllJamJar(std::span<Board* const> cells) const;
  void OnPlayerMove();
  // Dims every piece that could not join a link of that colour; -1 restores every piece.
  void HighLightSameColor(int colorIndex);
  // The guide lines of the tokens lying in the link (from three cells), redrawn when their number changes.
  void ShowLineBreakerEffect();
  void ClearLineEffects();
  void LineBreakerEffect(LineBreaker* token);
  void CreateGuideLine(const rt::Vector3& position, float angle);
  // The preview token on the last cell of a link of five cells or more.
  void LineBreakerGuide(bool isEnter);
  LineBreaker::TYPE GetLineBreakerType(std::span<Board* const> link) const;
  // The flash when the link has just grown to exactly 5, 7 or 10 cells.
  void CheckSpecialPiece(Point pt);
  // The idle phase found the board stable: a release kept meanwhile is decided now.
  void SettlePendingRelease();
  bool HasPendingRelease() const { return pendingRelease_; }
  const std::vector<rt::GameObject*>& LineEffects() const { return lineEffects_; }
  int lineEffectCount = 0;

  // ---- Match resolution (GameManagerLink.cpp) ----
  void CreateLineBreaker(std::span<Board* const> link, float delay);
  void CreateLineBreakerByRoundMatch(std::span<Board* const> link);
  void SplashHit(std::span<Board* const> baseBoards, float roundMatchDelay);
  std::vector<Board*> GetAroundBoards(std::span<Board* const> baseBoards) const;
  void PlaySoundSequence(const char* clipName, int count, float delay, float volume);

  // ---- Relay handlers while enabled ----
  // A tap while a frog is ready picks its landing cell: input goes off.
  void OnClickPanel(Point pt);
  // A booster drops the hint.
  void OnUseGameItem(GAME_ITEM item);

  // The installed interfaces, or their inert defaults.
  IPlayOverlay* PlayOverlay() const;
  ITutorial* Tutorial() const;
  IBonusRibbon* BonusRibbon() const;
  HintHandler* Hints() const;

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
  // Logs a level that no play can decide: no limit, or goals met before the first move.
  void CheckLevelEnd(const Data::Level& level);
  // Link input is taken: the level is in play and input is on.
  bool TakesLinkInput() const;
  void DecideRelease();
  void StepBack(int cells);
  void AfterLinkChange(bool grew, Point entered);
  void LoopCheck(Board* entered);
  void ClearLinkFeedback();
  // Stops what a move left running (delayed steps, firing tokens, flights, the link's feedback).
  void ResetMoveState();
  // The book of a flight that lands with `onLand`, handed to the overlay with the flown item.
  Action BeginFlight(InlineAction onLand);
  // A pooled "GainedMissionItem" at the cell showing that sprite, at that scale or fitted to a cell.
  rt::GameObject* GainedItem(Board* bd, const std::shared_ptr<rt::Sprite>& sprite, const rt::Vector3& scale, bool fitted);
  // The sprite a view template shows (its own or its first child's), read once per template.
  std::shared_ptr<rt::Sprite> MoldSprite(std::string_view templateName);
  // A gained item showing the template's sprite, fitted to a cell, for that goal.
  GainItem FittedGain(Board* bd, std::string_view templateName, GAME_MODE mode);
  void RegisterKinds();
  void BuildCells();
  // The level's colour weights, checked: six non-negative entries giving some colour a weight, or none
  // (logged).
  std::vector<int> CheckedWeights(const std::vector<int>& weights, const char* member) const;
  // The star thresholds, penguin spawn cells and treasure exits of the level, checked.
  void CheckLevelValues(const Data::Level& level);
  void StartTimer();
  // The run along one line through bd (first direction, then second), empty unless two cells long.
  std::vector<Board*> LineMatchableBoards(Board* bd, int colorIndex, QKV_DIRECTION first, QKV_DIRECTION second,
                                          QKV_DIRECTION except);
  // The cells passing `test`, in cell order; the test is taken as it is (no function object to build).
  template <class Test>
  std::vector<Board*> BoardsWhere(Test&& test) const {
    std::vector<Board*> out;
    for (Board* b : boards_)
      if (test(*b)) out.push_back(b);
    return out;
  }
  template <class Test>
  int CountWhere(Test&& test) const {
    int n = 0;
    for (const Board* b : boards_)
      if (test(*b)) ++n;
    return n;
  }

  float size_ = 1.27f;
  std::vector<std::unique_ptr<Board>> cells_;
  std::vector<Board*> boards_;
  std::vector<PieceDefinition*> pieceTypes_;
  std::vector<PanelDefinition*> panelTypes_;
  std::map<std::string, rt::Component*, std::less<>> typeDict_;
  std::vector<rt::Color> gizmoDict_;

  std::vector<std::unique_ptr<GamePump>> phases_;
  std::vector<GamePump*> resetOrder_;
  GamePump* pump_ = nullptr;
  bool enabledPump_ = false;
  // Grows with every reset and continue: a turn-loop step that was under way when the level was set up
  // again does not write its answer over the new level's first phase.
  unsigned levelEpoch_ = 0;
  QKV_GAMESTATE pausedFrom_ = QKV_GAMESTATE::PLAY;
  // The bonus ribbon closed while the game was paused in FINAL: Resume starts bonus time.
  bool bonusOnResume_ = false;
  rt::Coroutine pumpRoutine_;  // the turn loop

  const Data::Level* currentLevel_ = nullptr;
  QKV_GAMESTATE state_ = QKV_GAMESTATE::PENDING;
  bool isStable_ = false;
  bool canMove_ = false;
  std::int64_t score_ = 0;
  int moves_ = 0;
  int coinCount_ = 0;
  int bossHealth_ = 0;
  Board* readiedFrog_ = nullptr;
  std::vector<int> colorIndices_;
  std::array<int, 3> starScores_{};
  std::vector<Point> penguinSpawnCells_;
  std::vector<Point> treasureGoalCells_;
  // Each portal exit with its paired entrance, in cell order.
  std::vector<std::pair<Board*, Board*>> portalDict_;
  // The treasure-exit markers under their cells.
  std::vector<std::pair<Board*, rt::Ref<rt::GameObject>>> triangles_;

  KeptQueue<LineBreaker*> performPowerWaitingQueue_;
  std::vector<Board*> shockWaveCells_;  // ShootShockWave's list, kept between waves
  std::vector<Board*> selectedBoard_;
  std::vector<Board*> roundMatchBoards_;
  std::vector<Board*> enclosedScratch_;
  std::vector<MatchResolution::Splash> splashScratch_;
  std::vector<rt::GameObject*> lineEffects_;
  bool pendingRelease_ = false;
  GainFlights gainFlights_;
  std::map<std::string, std::shared_ptr<rt::Sprite>, std::less<>> moldSprites_;
  std::vector<rt::GameObject*> abandonList_;

  // The hint finder the controller uses unless hintHandler names another.
  std::unique_ptr<HintHandler> ownHints_;

  RecordStore<GamePiece> pieceStore_;
  RecordStore<BoardPanel> panelStore_;
  std::vector<std::unique_ptr<LineBreaker>> breakerStore_;
};

template <class T>
std::vector<Board*> GameManager::GetBoards() const {
  static_assert(std::is_base_of_v<PanelDefinition, T> || std::is_base_of_v<PieceDefinition, T>,
                "GetBoards takes a piece kind or a panel kind");
  const std::string_view name = T::StaticType().shortName;
  if constexpr (std::is_base_of_v<PanelDefinition, T>)
    return BoardsWhere([name](const Board& b) { return b.PND() && b.PND()->ClassName() == name; });
  else
    return BoardsWhere([name](const Board& b) { return b.IsFilled() && b.PD()->ClassName() == name; });
}

template <class T>
std::vector<GamePiece*> GameManager::GetPieces() const {
  std::vector<GamePiece*> out;
  for (Board* b : boards_)
    if (b->IsFilled() && dynamic_cast<T*>(b->PD())) out.push_back(b->Piece());
  return out;
}
