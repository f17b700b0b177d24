#pragma once
// The inspector of a level's goals, limits, scores and spawn rules beside the editor's board: it copies
// them out of a level record into its fields, where the designer edits them, and back, and names the
// level's main goal kind. Once a level is shown, the inspector's arrays and spawn records are the level's
// own (an edit reaches the record at once); its plain values reach it through GetConditionsInspector.
#include <functional>
#include <string>
#include <vector>

#include "engine/PuzzleTypes.h"
#include "leveldata/LevelTree.h"
#include "runtime/Behaviour.h"

// An array of the inspector: its own values until a level is shown, then that level's array.
template <class T>
class SharedArray {
 public:
  SharedArray() = default;
  explicit SharedArray(std::vector<T> values) : own_(std::move(values)) {}
  std::vector<T>& get() { return bound_ ? *bound_ : own_; }
  const std::vector<T>& get() const { return bound_ ? *bound_ : own_; }
  void Bind(std::vector<T>& levelArray) { bound_ = &levelArray; }
  // Keeps the values and lets go of the level (before the level goes away).
  void Unbind() {
    if (bound_) own_ = *bound_;
    bound_ = nullptr;
  }
  bool bound() const { return bound_ != nullptr; }
  // Forgets the level without reading it (it may be gone already).
  void Forget() { bound_ = nullptr; }

 private:
  std::vector<T> own_;
  std::vector<T>* bound_ = nullptr;
};

class EditWinningConditions : public rt::Behaviour {
  RT_COMPONENT(EditWinningConditions, rt::Behaviour, "EditWinningConditions")

 public:
  struct WinningConditionsEditorSettings {
    std::vector<std::vector<int>> typeProbabilities;
  };

  std::vector<int> normalProbability = std::vector<int>(6, 100);
  std::vector<int> easyProbability = std::vector<int>(6, 100);
  bool enableEasy = false;
  int activateEasy = 0;
  bool enableSpiralSnow = false;
  int movePerSpiralSnow = 5, minSpiralSnowCount = 1, maxSpiralSnowCount = 1, spiralSnowSpawnCountPerMove = 1;
  bool enableTimeBomb = false;
  int movePerTimeBomb = 5, minTimeBombCount = 1, maxTimeBombCount = 1, timeBombSpawnCountPerMove = 1;
  int defaultFallBackTime = 9;
  bool isTimerGame = false;
  float TimeGiven = 120.f;
  bool isMaxMovesGame = false;
  int allowedMoves = 40;
  bool scoreRequiredWin = true, scoreEndsGame = false;
  int scoreToReach = 10000, scoreMilestone2 = 20000, scoreMilestone3 = 30000;
  bool shadesRequiredWin = true, shadesEndsGame = true;
  bool isClearChocolateGame = false, chocolateRequiredWin = true, chocolateEndsGame = true;
  bool isGetTypesGame = false, typesRequiredWin = true;
  bool typeEndsGame = true;
  SharedArray<int> numToGet{std::vector<int>(9, 0)};
  bool isTreasureGame = false, treasureRequiredWin = true, treasureEndsGame = true, enableTreasure = false;
  int icePop = 2, icecreamCone = 2, maxOnScreen = 1, treasureSpawnCountPerMove = 1;
  bool isSpecialJewelGame = false;
  SharedArray<int> specialJewels{std::vector<int>(9, 0)};
  bool isFairyGame = false, enableFairyPiece = false;
  int numberOfFairy = 0, numberOfCupcake = 0;
  bool isPenguinGame = false;
  int maxPenguinOnScreen = 4, numberOfPenguin = 0, chanceToPenguinSpawn = 10;
  bool enableMysteryPiece = false;
  int movePerMysteryPiece = 5, minMysteryPieceCount = 0, maxMysteryPieceCount = 0, mysteryPieceSpawnCountPerMove = 1;
  SharedArray<int> mysteryPieceConvertProbability{std::vector<int>(16, 0)};
  int movePerFairyPiece = 5, minFairyPieceCount = 0, maxFairyPieceCount = 0, fairyPieceSpawnCountPerMove = 1;
  bool enableChameleon = false;
  int movePerChameleon = 5, minChameleonPieceCount = 0, maxChameleonPieceCount = 0, chameleonSpawnCountPerMove = 1;
  SharedArray<int> chameleonSpawnColumn{std::vector<int>(9, 0)};
  bool isYetiGame = false;
  int yetiHealth = 30, attackPerMove = 5, yetiBallDropProbability = 20, minYetiBallPieceCount = 0,
      maxYetiBallPieceCount = 0, minYetiAttackCount = 1, maxYetiAttackCount = 3;
  SharedArray<int> attackConvertProbability{std::vector<int>(9, 0)};
  SharedArray<int> yetiBallSpawnColumn{std::vector<int>(9, 0)};
  bool isBossGame = false;
  int bossHealth = 30, bossType = 0, bossHealCount = 0, bossActionPerMove = 0;
  SharedArray<int> bossAttackConvertProbability{std::vector<int>(9, 0)};
  int minBossAttackCount = 1, maxBossAttackCount = 3;
  bool isBonusGame = false, isSnowGame = false, isDoughnutGame = false, isCupcakeGame = false, isClearBlockerGame = false;
  SharedArray<int> blockers{std::vector<int>(2, 0)};
  SharedArray<Data::ImpressionInfo> blockerInfos{std::vector<Data::ImpressionInfo>(2)};
  bool isCageGame = false, isPackageGame = false, isGetTimeBombGame = false, isCandyJarGame = false;
  int movePerTreasure = 3;
  float magnification2 = 1.7f, magnification3 = 2.7f;

  // Level record to inspector; fills in the arrays the level leaves out (the level changes).
  void SetConditionsInspector(Data::Level& level);
  // Inspector to level record; returns the same record.
  Data::Level& GetConditionsInspector(Data::Level& level);
  // The level's main goal kind; COUNT (with the error logged) when no goal flag is set.
  GAME_MODE GetGameMode() const;
  // Lets go of the level the arrays refer to, keeping their values.
  void Unbind();

  // The inspector's fields as the goals panel edits them, in the order above: a name, the kind of value
  // and the text form (a list as numbers separated by commas). Set refuses a text that is not a value of
  // the field's kind, with the reason.
  struct Field {
    enum class Kind { Bool, Int, Float, List };
    std::string name;
    Kind kind;
    std::function<std::string(const EditWinningConditions&)> get;
    std::function<bool(EditWinningConditions&, const std::string& text, std::string& why)> set;
  };
  static const std::vector<Field>& Fields();
  static const Field* FindField(const std::string& name);

  // Going away: the level may already be gone, so its arrays are not read.
  void OnDestroy() override;
};
