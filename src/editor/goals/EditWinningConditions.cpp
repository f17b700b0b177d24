/*
 * Carries a level's goals and spawn settings into the inspector's members and back, and offers
 * those members as named text fields for the goals panel. SetConditionsInspector comes first: it
 * completes missing arrays in the level itself, binds the shared arrays to them and moves the
 * spiral-snow rule into the first blocker record. The panel then reads and changes members through
 * Fields and FindField, whose setters run the parsers at the top and give a reason when they
 * refuse a text. GetConditionsInspector writes the members into a level. GetGameMode works out the
 * mode from the goal flags as they stand at that moment.
 */
#include "editor/goals/EditWinningConditions.h"

#include <charconv>
#include <cctype>

#include "runtime/Log.h"

namespace {

using E = EditWinningConditions;
using Kind = EditWinningConditions::Field::Kind;

// The arrays a level may leave out, as the inspector fills them in.
const std::vector<int> kConvertProbabilities = {25, 20, 10, 5, 5, 5, 5, 20, 5};
// Lists typed into the goals panel are short; anything longer is not a level's list.
constexpr size_t kMaxListValues = 81;

// Strips white space at both ends only; text of nothing but white space becomes empty, which the
// number parsers refuse.
std::string Trim(const std::string& t) {
  size_t b = 0, e = t.size();
  while (b < e && std::isspace(static_cast<unsigned char>(t[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(t[e - 1]))) --e;
  return t.substr(b, e - b);
}

// The whole text must be one number that fits an int. " 42 " gives 42, while "4.5" is refused
// because parsing stops at the point, and "+5" because from_chars takes no plus sign. On refusal
// `out` keeps its value, so a mistyped field does not change the level.
bool ParseInt(const std::string& text, int& out, std::string& why) {
  const std::string t = Trim(text);
  int v = 0;
  const auto [end, fault] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || fault != std::errc() || end != t.data() + t.size()) {
    // Only the first 16 characters are quoted, which keeps the message short however long the
    // input was.
    why = "\"" + t.substr(0, 16) + "\" is not a whole number";
    return false;
  }
  out = v;
  return true;
}

// Works like ParseInt, and also refuses "nan": from_chars accepts it, but it is the one value that
// is not equal to itself, which the last test catches. from_chars ignores the locale, so the
// decimal sign is a point everywhere.
bool ParseFloat(const std::string& text, float& out, std::string& why) {
  const std::string t = Trim(text);
  float v = 0;
  const auto [end, fault] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || fault != std::errc() || end != t.data() + t.size() || !(v == v)) {
    why = "\"" + t.substr(0, 16) + "\" is not a number";
    return false;
  }
  out = v;
  return true;
}

// Matches exact lower-case words or the digits 1 and 0, so "True" is refused. The returns use the
// comma operator to set `out` and report success in one statement.
bool ParseBool(const std::string& text, bool& out, std::string& why) {
  const std::string t = Trim(text);
  if (t == "true" || t == "1") return out = true, true;
  if (t == "false" || t == "0") return out = false, true;
  why = "\"" + t.substr(0, 16) + "\" is not true or false";
  return false;
}

// Commas and white space both end a value, and empty stretches between them are skipped: "1, 2,,3"
// gives 1, 2, 3. Empty text is accepted and gives an empty list. The values gather in a local
// list, so `out` changes only when the whole text is good.
bool ParseList(const std::string& text, std::vector<int>& out, std::string& why) {
  std::vector<int> values;
  std::string token;
  // Ends the current value, if there is one. The size is tested after the push, so the 82nd value
  // is the one that fails, and parsing stops there instead of running through the rest of a long
  // text.
  auto flush = [&]() {
    if (token.empty()) return true;
    int v = 0;
    if (!ParseInt(token, v, why)) return false;
    values.push_back(v);
    token.clear();
    return values.size() <= kMaxListValues || (why = "more than 81 values", false);
  };
  for (char c : text) {
    if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
      if (!flush()) return false;
    } else {
      token += c;
    }
  }
  // The last value has no separator after it and would be lost without this call.
  if (!flush()) return false;
  out = std::move(values);
  return true;
}

// The form ParseList reads back: 5, 0, 7 becomes "5, 0, 7", and an empty list becomes empty text.
std::string ListText(const std::vector<int>& v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(v[i]);
  return s;
}

// to_chars writes the shortest text that reads back as the same float, so 0.1f shows as "0.1" and
// showing a value and entering it again does not shift it.
std::string FloatText(float f) {
  char buffer[32];
  auto [end, fault] = std::to_chars(buffer, buffer + sizeof buffer, f);
  return fault == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Element i of an array, 0 where it is shorter.
int At(const std::vector<int>& v, size_t i) { return i < v.size() ? v[i] : 0; }

}  // namespace

// ---- Level to inspector, inspector to level ---------------------------------------------------------

void EditWinningConditions::SetConditionsInspector(Data::Level& level) {
  // The scalar settings are plain copies, so editing them does not touch the level until
  // GetConditionsInspector runs. A new setting needs a line here, one there, and an entry in
  // Fields if the panel is to show it.
  enableSpiralSnow = level.enableSpiralSnow;
  movePerSpiralSnow = level.movePerSpiralSnow;
  minSpiralSnowCount = level.minSpiralSnowCount;
  maxSpiralSnowCount = level.maxSpiralSnowCount;
  spiralSnowSpawnCountPerMove = level.spiralSnowSpawnCountPerMove;
  enableTimeBomb = level.enableTimeBomb;
  movePerTimeBomb = level.movePerTimeBomb;
  minTimeBombCount = level.minTimeBombCount;
  maxTimeBombCount = level.maxTimeBombCount;
  timeBombSpawnCountPerMove = level.timeBombSpawnCountPerMove;
  defaultFallBackTime = level.defaultFallBackTime;
  isTimerGame = level.isTimerGame;
  isMaxMovesGame = level.isMaxMovesGame;
  isClearChocolateGame = level.isClearChocolateGame;
  isGetTypesGame = level.isGetTypesGame;
  isTreasureGame = level.isTreasureGame;
  isSpecialJewelGame = level.isSpecialJewelGame;
  isPenguinGame = level.isPenguinGame;
  isFairyGame = level.isFairyGame;
  isYetiGame = level.isYetiGame;
  isBossGame = level.isBossGame;
  isBonusGame = level.isBonusGame;
  isSnowGame = level.isSnowGame;
  isDoughnutGame = level.isDoughnutGame;
  isCupcakeGame = level.isCupcakeGame;
  isCandyJarGame = level.isCandyJarGame;
  isCageGame = level.isCageGame;
  isPackageGame = level.isPackageGame;
  isGetTimeBombGame = level.isGetTimeBombGame;
  // The names differ on the two sides: TimeGiven here is givenTime in the level, and typeEndsGame
  // further down is typesEndsGame.
  TimeGiven = level.givenTime;
  allowedMoves = level.allowedMoves;
  scoreRequiredWin = level.scoreRequiredWin;
  scoreEndsGame = level.scoreEndsGame;
  // Three thresholds; a level with fewer (which the build refuses) gains zeros, so none is read past the end.
  if (level.scoreToReach.size() < 3) level.scoreToReach.resize(3, 0);
  // The level keeps its thresholds in one array, the inspector in three numbers: 1000, 2000, 3000
  // becomes scoreToReach 1000, scoreMilestone2 2000 and scoreMilestone3 3000.
  scoreToReach = level.scoreToReach[0];
  scoreMilestone2 = level.scoreToReach[1];
  scoreMilestone3 = level.scoreToReach[2];
  shadesRequiredWin = level.shadesRequiredWin;
  shadesEndsGame = level.shadesEndsGame;
  chocolateRequiredWin = level.chocolateRequiredWin;
  chocolateEndsGame = level.chocolateEndsGame;
  typesRequiredWin = level.typesRequiredWin;
  typeEndsGame = level.typesEndsGame;
  // Only an empty array is filled in; one of another length stays as it is. The filling comes
  // before Bind so that the array bound is already complete. The arrays below follow the same
  // pattern.
  if (level.numToGet.empty()) level.numToGet.assign(6, 0);
  numToGet.Bind(level.numToGet);
  treasureRequiredWin = level.treasureRequiredWin;
  treasureEndsGame = level.treasureEndsGame;
  enableTreasure = level.enableTreasure;
  icePop = level.icePop;
  icecreamCone = level.icecreamCone;
  maxOnScreen = level.maxOnScreen;
  treasureSpawnCountPerMove = level.treasureSpawnCountPerMove;
  if (level.specialJewels.empty()) level.specialJewels.assign(9, 0);
  specialJewels.Bind(level.specialJewels);
  maxPenguinOnScreen = level.maxPenguinOnScreen;
  numberOfPenguin = level.numberOfPenguin;
  chanceToPenguinSpawn = level.chanceToPenguinSpawn;
  numberOfCupcake = level.numberOfCupcake;
  enableFairyPiece = level.enableFairyPiece;
  numberOfFairy = level.numberOfFairy;
  movePerFairyPiece = level.movePerFairyPiece;
  minFairyPieceCount = level.minFairyPieceCount;
  maxFairyPieceCount = level.maxFairyPieceCount;
  fairyPieceSpawnCountPerMove = level.fairyPieceSpawnCountPerMove;
  enableMysteryPiece = level.enableMysteryPiece;
  movePerMysteryPiece = level.movePerMysteryPiece;
  minMysteryPieceCount = level.minMysteryPieceCount;
  maxMysteryPieceCount = level.maxMysteryPieceCount;
  mysteryPieceSpawnCountPerMove = level.mysteryPieceSpawnCountPerMove;
  // Stricter than its neighbours: any length other than 16 replaces the whole array with sixteen
  // tens, and the values it held are dropped.
  if (level.mysteryPieceConvertProbability.size() != 16) level.mysteryPieceConvertProbability.assign(16, 10);
  mysteryPieceConvertProbability.Bind(level.mysteryPieceConvertProbability);
  enableChameleon = level.enableChameleon;
  movePerChameleon = level.movePerChameleon;
  minChameleonPieceCount = level.minChameleonPieceCount;
  maxChameleonPieceCount = level.maxChameleonPieceCount;
  chameleonSpawnCountPerMove = level.chameleonSpawnCountPerMove;
  // Nine entries of -1, one for each column of the nine-wide board.
  if (level.chameleonSpawnColumn.empty()) level.chameleonSpawnColumn.assign(9, -1);
  chameleonSpawnColumn.Bind(level.chameleonSpawnColumn);
  bossHealth = level.bossHealth;
  bossType = level.bossType;
  bossActionPerMove = level.bossActionPerMove;
  bossHealCount = level.bossHealCount;
  minBossAttackCount = level.minBossAttackCount;
  maxBossAttackCount = level.maxBossAttackCount;
  // The boss and the yeti attack below start from the same nine values, but each level array
  // receives its own copy.
  if (level.bossAttackConvertProbability.empty()) level.bossAttackConvertProbability = kConvertProbabilities;
  bossAttackConvertProbability.Bind(level.bossAttackConvertProbability);
  yetiHealth = level.yetiHealth;
  attackPerMove = level.attackPerMove;
  yetiBallDropProbability = level.yetiBallDropProbability;
  minYetiBallPieceCount = level.minYetiBallPieceCount;
  maxYetiBallPieceCount = level.maxYetiBallPieceCount;
  minYetiAttackCount = level.minYetiAttackCount;
  maxYetiAttackCount = level.maxYetiAttackCount;
  if (level.yetiBallSpawnColumn.empty()) level.yetiBallSpawnColumn.assign(9, -1);
  yetiBallSpawnColumn.Bind(level.yetiBallSpawnColumn);
  if (level.attackConvertProbability.empty()) level.attackConvertProbability = kConvertProbabilities;
  attackConvertProbability.Bind(level.attackConvertProbability);
  enableEasy = level.enableEasy;
  activateEasy = level.activateEasy;
  // Used for the inspector's own lists only; the level's arrays stay empty here. They receive
  // these six values once GetConditionsInspector writes the lists back.
  const std::vector<int> noWeights = {100, 100, 100, 100, 100, 0};
  easyProbability = level.easyProbability.empty() ? noWeights : level.easyProbability;
  normalProbability = level.normalProbability.empty() ? noWeights : level.normalProbability;
  movePerTreasure = level.movePerTreasure;
  isClearBlockerGame = level.isClearBlockerGame;

  // Blocker spawn rules: a level's spiral-snow rule moves into the first record.
  const std::vector<Data::ImpressionInfo> old =
      level.blockerInfos.empty() ? std::vector<Data::ImpressionInfo>(2) : level.blockerInfos;
  // Built apart from the level, so the result has exactly two records whatever the level held:
  // missing ones keep their default values, and a third or later one is dropped.
  std::vector<Data::ImpressionInfo> records(2);
  // An enabled rule takes the first record's place. Interval 5, counts 1 to 3 and spawn count 2
  // become record 0 with those numbers, and the record the level had there is not kept. With the
  // rule off, the level's own first record stays.
  if (level.enableSpiralSnow) {
    records[0].enable = level.enableSpiralSnow;
    records[0].interval = level.movePerSpiralSnow;
    records[0].minCount = level.minSpiralSnowCount;
    records[0].maxCount = level.maxSpiralSnowCount;
    records[0].spawnCount = level.spiralSnowSpawnCountPerMove;
    // Cleared here so that the rule is not held twice. The level's own spiral-snow members change
    // only when GetConditionsInspector writes these back; after that the rule counts as off, and a
    // later call keeps record 0 instead of building it again.
    enableSpiralSnow = false;
    movePerSpiralSnow = minSpiralSnowCount = maxSpiralSnowCount = spiralSnowSpawnCountPerMove = 0;
  } else if (!old.empty()) {
    records[0] = old[0];
  }
  if (old.size() > 1) records[1] = old[1];
  // Bind must follow this assignment, which replaces the vector's contents.
  level.blockerInfos = std::move(records);
  blockerInfos.Bind(level.blockerInfos);
  // Brings the array to two entries: a single 7 becomes 7, 0, and a third entry is cut. The right
  // side is worked out in full before the assignment, so reading the old array there is sound.
  level.blockers = {At(level.blockers, 0), At(level.blockers, 1)};
  blockers.Bind(level.blockers);
}

// Writes the members into the given level and returns that same level. It relies on an earlier
// SetConditionsInspector, since the members hold no level's values before it. The level passed may
// be another than the one shown, which is why nothing is assumed about the arrays it already has.
Data::Level& EditWinningConditions::GetConditionsInspector(Data::Level& level) {
  // After a move into the first blocker record these are false and zeros, and the rule travels in
  // blockerInfos at the end. Both parts have to be written, or the level would carry the rule
  // twice or not at all.
  level.enableSpiralSnow = enableSpiralSnow;
  level.movePerSpiralSnow = movePerSpiralSnow;
  level.minSpiralSnowCount = minSpiralSnowCount;
  level.maxSpiralSnowCount = maxSpiralSnowCount;
  level.spiralSnowSpawnCountPerMove = spiralSnowSpawnCountPerMove;
  level.enableTimeBomb = enableTimeBomb;
  level.movePerTimeBomb = movePerTimeBomb;
  level.minTimeBombCount = minTimeBombCount;
  level.maxTimeBombCount = maxTimeBombCount;
  level.timeBombSpawnCountPerMove = timeBombSpawnCountPerMove;
  level.defaultFallBackTime = defaultFallBackTime;
  level.isTimerGame = isTimerGame;
  level.isMaxMovesGame = isMaxMovesGame;
  level.isClearChocolateGame = isClearChocolateGame;
  level.isGetTypesGame = isGetTypesGame;
  level.isTreasureGame = isTreasureGame;
  level.isSpecialJewelGame = isSpecialJewelGame;
  level.isPenguinGame = isPenguinGame;
  level.isFairyGame = isFairyGame;
  level.isYetiGame = isYetiGame;
  level.isBossGame = isBossGame;
  level.isBonusGame = isBonusGame;
  level.isSnowGame = isSnowGame;
  level.isDoughnutGame = isDoughnutGame;
  level.isCupcakeGame = isCupcakeGame;
  level.isCandyJarGame = isCandyJarGame;
  level.isCageGame = isCageGame;
  level.isPackageGame = isPackageGame;
  level.isGetTimeBombGame = isGetTimeBombGame;
  level.givenTime = TimeGiven;
  level.allowedMoves = allowedMoves;
  level.scoreRequiredWin = scoreRequiredWin;
  level.scoreEndsGame = scoreEndsGame;
  // The level given here may have fewer than three thresholds even if the one shown was completed.
  // Entries after the third are left as they are.
  if (level.scoreToReach.size() < 3) level.scoreToReach.resize(3, 0);
  level.scoreToReach[0] = scoreToReach;
  level.scoreToReach[1] = scoreMilestone2;
  level.scoreToReach[2] = scoreMilestone3;
  level.shadesRequiredWin = shadesRequiredWin;
  level.shadesEndsGame = shadesEndsGame;
  level.chocolateRequiredWin = chocolateRequiredWin;
  level.chocolateEndsGame = chocolateEndsGame;
  level.typesRequiredWin = typesRequiredWin;
  level.typesEndsGame = typeEndsGame;
  // Assigns the complete array. Should get() return this level's own vector, the assignment
  // changes nothing, since a vector assigned to itself keeps its content.
  level.numToGet = numToGet.get();
  level.treasureRequiredWin = treasureRequiredWin;
  level.treasureEndsGame = treasureEndsGame;
  level.enableTreasure = enableTreasure;
  level.icePop = icePop;
  level.icecreamCone = icecreamCone;
  level.maxOnScreen = maxOnScreen;
  level.treasureSpawnCountPerMove = treasureSpawnCountPerMove;
  level.specialJewels = specialJewels.get();
  level.maxPenguinOnScreen = maxPenguinOnScreen;
  level.numberOfPenguin = numberOfPenguin;
  level.chanceToPenguinSpawn = chanceToPenguinSpawn;
  level.numberOfCupcake = numberOfCupcake;
  level.enableFairyPiece = enableFairyPiece;
  level.numberOfFairy = numberOfFairy;
  level.movePerFairyPiece = movePerFairyPiece;
  level.minFairyPieceCount = minFairyPieceCount;
  level.maxFairyPieceCount = maxFairyPieceCount;
  level.fairyPieceSpawnCountPerMove = fairyPieceSpawnCountPerMove;
  level.enableMysteryPiece = enableMysteryPiece;
  level.movePerMysteryPiece = movePerMysteryPiece;
  level.minMysteryPieceCount = minMysteryPieceCount;
  level.maxMysteryPieceCount = maxMysteryPieceCount;
  level.mysteryPieceSpawnCountPerMove = mysteryPieceSpawnCountPerMove;
  level.mysteryPieceConvertProbability = mysteryPieceConvertProbability.get();
  level.enableChameleon = enableChameleon;
  level.movePerChameleon = movePerChameleon;
  level.minChameleonPieceCount = minChameleonPieceCount;
  level.maxChameleonPieceCount = maxChameleonPieceCount;
  level.chameleonSpawnCountPerMove = chameleonSpawnCountPerMove;
  level.chameleonSpawnColumn = chameleonSpawnColumn.get();
  level.bossHealth = bossHealth;
  level.bossType = bossType;
  level.bossActionPerMove = bossActionPerMove;
  level.bossHealCount = bossHealCount;
  level.minBossAttackCount = minBossAttackCount;
  level.maxBossAttackCount = maxBossAttackCount;
  level.bossAttackConvertProbability = bossAttackConvertProbability.get();
  level.yetiHealth = yetiHealth;
  level.attackPerMove = attackPerMove;
  level.yetiBallDropProbability = yetiBallDropProbability;
  level.minYetiBallPieceCount = minYetiBallPieceCount;
  level.maxYetiBallPieceCount = maxYetiBallPieceCount;
  level.minYetiAttackCount = minYetiAttackCount;
  level.maxYetiAttackCount = maxYetiAttackCount;
  level.attackConvertProbability = attackConvertProbability.get();
  level.yetiBallSpawnColumn = yetiBallSpawnColumn.get();
  level.enableEasy = enableEasy;
  level.activateEasy = activateEasy;
  // Takes the lists as the inspector shows them, so a level that had none now holds the defaults
  // set when it was shown.
  level.easyProbability = easyProbability;
  level.normalProbability = normalProbability;
  level.movePerTreasure = movePerTreasure;
  level.isClearBlockerGame = isClearBlockerGame;
  level.blockers = blockers.get();
  // Carries both spawn records, including a spiral-snow rule moved into the first one.
  level.blockerInfos = blockerInfos.get();
  return level;
}

// Covers the nine arrays that SetConditionsInspector binds. An array added there belongs here and
// in OnDestroy too.
void EditWinningConditions::Unbind() {
  numToGet.Unbind();
  specialJewels.Unbind();
  mysteryPieceConvertProbability.Unbind();
  chameleonSpawnColumn.Unbind();
  attackConvertProbability.Unbind();
  yetiBallSpawnColumn.Unbind();
  bossAttackConvertProbability.Unbind();
  blockers.Unbind();
  blockerInfos.Unbind();
}

void EditWinningConditions::OnDestroy() {
  // The eight int arrays share one type and go through one loop; blockerInfos holds records
  // instead of ints and needs its own call.
  for (SharedArray<int>* a : {&numToGet, &specialJewels, &mysteryPieceConvertProbability, &chameleonSpawnColumn,
                              &attackConvertProbability, &yetiBallSpawnColumn, &bossAttackConvertProbability, &blockers})
    a->Forget();
  blockerInfos.Forget();
}

// Several flags may be set at once, and the first one in this order decides, so moving a row
// changes the mode of such levels. isTimerGame with isBossGame gives TIMER. isMaxMovesGame stands
// near the end, so a treasure level with limited moves counts as INGREDIENT and not as MOVE.
GAME_MODE EditWinningConditions::GetGameMode() const {
  const std::pair<bool, GAME_MODE> order[] = {
      {isTimerGame, GAME_MODE::TIMER},          {isClearChocolateGame, GAME_MODE::SNOWMAN},
      {isGetTypesGame, GAME_MODE::JEWEL},       {isTreasureGame, GAME_MODE::INGREDIENT},
      {isSpecialJewelGame, GAME_MODE::SPECIAL_JEWEL}, {isPenguinGame, GAME_MODE::PENGUIN},
      {isFairyGame, GAME_MODE::FAIRY},          {isYetiGame, GAME_MODE::YETI},
      {isBossGame, GAME_MODE::BOSS},            {isSnowGame, GAME_MODE::SNOW},
      {isCupcakeGame, GAME_MODE::CUPCAKE},      {isCageGame, GAME_MODE::CAGE},
      {isDoughnutGame, GAME_MODE::DOUGHNUT},    {isPackageGame, GAME_MODE::PACKAGE},
      {isGetTimeBombGame, GAME_MODE::GETTIMEBOMB}, {isClearBlockerGame, GAME_MODE::BLOCKER},
      {isMaxMovesGame, GAME_MODE::MOVE},        {isCandyJarGame, GAME_MODE::CANDYJAR},
  };
  for (const auto& [set, mode] : order)
    if (set) return mode;
  // Reached when none of the listed flags is set. isBonusGame is not in the list, so a level with
  // that flag alone ends here as well, and COUNT stands for no mode found.
  rt::Log::Error("Error, Check Game Mode !!");
  return GAME_MODE::COUNT;
}

// ---- The fields as the goals panel shows them --------------------------------------------------------

#define NIB_BOOL(member)                                                                                      \
  E::Field{#member, Kind::Bool, [](const E& e) { return std::string(e.member ? "true" : "false"); },        \
           [](E& e, const std::string& t, std::string& why) { return ParseBool(t, e.member, why); }}
// As in the macro above, the field's name is the member's own spelling, so renaming a member also
// renames the field that FindField looks up. The lambdas capture nothing and receive the inspector
// as an argument, so one table serves every instance.
#define NIB_INT(member)                                                                                       \
  E::Field{#member, Kind::Int, [](const E& e) { return std::to_string(e.member); },                         \
           [](E& e, const std::string& t, std::string& why) { return ParseInt(t, e.member, why); }}
// Shows the value through FloatText and not std::to_string, which would cut it to six decimals.
#define NIB_FLOAT(member)                                                                                     \
  E::Field{#member, Kind::Float, [](const E& e) { return FloatText(e.member); },                            \
           [](E& e, const std::string& t, std::string& why) { return ParseFloat(t, e.member, why); }}
// For lists the inspector holds as plain vectors, such as easyProbability.
#define NIB_LIST(member)                                                                                      \
  E::Field{#member, Kind::List, [](const E& e) { return ListText(e.member); },                              \
           [](E& e, const std::string& t, std::string& why) { return ParseList(t, e.member, why); }}
// For the bound arrays: both directions go through get(), at the time of the call, so the field
// follows whichever array is bound then.
#define NIB_SHARED(member)                                                                                    \
  E::Field{#member, Kind::List, [](const E& e) { return ListText(e.member.get()); },                        \
           [](E& e, const std::string& t, std::string& why) { return ParseList(t, e.member.get(), why); }}

namespace {

// One value of a blocker spawn record: "blockerInfos[k].<value>".
template <class T>
E::Field Record(size_t k, const char* name, T Data::ImpressionInfo::*value) {
  // Gives names such as "blockerInfos[1].interval", with k counted from 0.
  std::string full = "blockerInfos[" + std::to_string(k) + "]." + name;
  // Used by the setters only. It lengthens the list when record k is missing, so there is always a
  // record to write to; the getters work on a const inspector and show false or 0 instead.
  auto at = [k](E& e) -> Data::ImpressionInfo& {
    auto& list = e.blockerInfos.get();
    if (list.size() <= k) list.resize(k + 1);
    return list[k];
  };
  // The choice must be made at compile time: ParseBool needs a bool reference and ParseInt an int
  // reference, so an ordinary if would fail to compile for either type.
  if constexpr (std::is_same_v<T, bool>) {
    return E::Field{full, Kind::Bool,
                    [k, value](const E& e) {
                      const auto& list = e.blockerInfos.get();
                      return std::string(k < list.size() && list[k].*value ? "true" : "false");
                    },
                    [at, value](E& e, const std::string& t, std::string& why) { return ParseBool(t, at(e).*value, why); }};
  } else {
    return E::Field{full, Kind::Int,
                    [k, value](const E& e) {
                      const auto& list = e.blockerInfos.get();
                      return std::to_string(k < list.size() ? list[k].*value : 0);
                    },
                    [at, value](E& e, const std::string& t, std::string& why) { return ParseInt(t, at(e).*value, why); }};
  }
}

}  // namespace

// The table is built on the first call and not changed afterwards, so references to it and
// pointers from FindField stay valid. The entries keep the order written here.
const std::vector<E::Field>& EditWinningConditions::Fields() {
  static const std::vector<Field> fields = [] {
    std::vector<Field> f = {
        NIB_LIST(normalProbability), NIB_LIST(easyProbability), NIB_BOOL(enableEasy), NIB_INT(activateEasy),
        NIB_BOOL(enableSpiralSnow), NIB_INT(movePerSpiralSnow), NIB_INT(minSpiralSnowCount), NIB_INT(maxSpiralSnowCount),
        NIB_INT(spiralSnowSpawnCountPerMove), NIB_BOOL(enableTimeBomb), NIB_INT(movePerTimeBomb),
        NIB_INT(minTimeBombCount), NIB_INT(maxTimeBombCount), NIB_INT(timeBombSpawnCountPerMove),
        NIB_INT(defaultFallBackTime), NIB_BOOL(isTimerGame), NIB_FLOAT(TimeGiven), NIB_BOOL(isMaxMovesGame),
        NIB_INT(allowedMoves), NIB_BOOL(scoreRequiredWin), NIB_BOOL(scoreEndsGame), NIB_INT(scoreToReach),
        NIB_INT(scoreMilestone2), NIB_INT(scoreMilestone3), NIB_BOOL(shadesRequiredWin), NIB_BOOL(shadesEndsGame),
        NIB_BOOL(isClearChocolateGame), NIB_BOOL(chocolateRequiredWin), NIB_BOOL(chocolateEndsGame),
        NIB_BOOL(isGetTypesGame), NIB_BOOL(typesRequiredWin), NIB_BOOL(typeEndsGame), NIB_SHARED(numToGet),
        NIB_BOOL(isTreasureGame), NIB_BOOL(treasureRequiredWin), NIB_BOOL(treasureEndsGame), NIB_BOOL(enableTreasure),
        NIB_INT(icePop), NIB_INT(icecreamCone), NIB_INT(maxOnScreen), NIB_INT(treasureSpawnCountPerMove),
        NIB_BOOL(isSpecialJewelGame), NIB_SHARED(specialJewels), NIB_BOOL(isFairyGame), NIB_BOOL(enableFairyPiece),
        NIB_INT(numberOfFairy), NIB_INT(numberOfCupcake), NIB_BOOL(isPenguinGame), NIB_INT(maxPenguinOnScreen),
        NIB_INT(numberOfPenguin), NIB_INT(chanceToPenguinSpawn), NIB_BOOL(enableMysteryPiece),
        NIB_INT(movePerMysteryPiece), NIB_INT(minMysteryPieceCount), NIB_INT(maxMysteryPieceCount),
        NIB_INT(mysteryPieceSpawnCountPerMove), NIB_SHARED(mysteryPieceConvertProbability), NIB_INT(movePerFairyPiece),
        NIB_INT(minFairyPieceCount), NIB_INT(maxFairyPieceCount), NIB_INT(fairyPieceSpawnCountPerMove),
        NIB_BOOL(enableChameleon), NIB_INT(movePerChameleon), NIB_INT(minChameleonPieceCount),
        NIB_INT(maxChameleonPieceCount), NIB_INT(chameleonSpawnCountPerMove), NIB_SHARED(chameleonSpawnColumn),
        NIB_BOOL(isYetiGame), NIB_INT(yetiHealth), NIB_INT(attackPerMove), NIB_INT(yetiBallDropProbability),
        NIB_INT(minYetiBallPieceCount), NIB_INT(maxYetiBallPieceCount), NIB_INT(minYetiAttackCount),
        NIB_INT(maxYetiAttackCount), NIB_SHARED(attackConvertProbability), NIB_SHARED(yetiBallSpawnColumn),
        NIB_BOOL(isBossGame), NIB_INT(bossHealth), NIB_INT(bossType), NIB_INT(bossHealCount), NIB_INT(bossActionPerMove),
        NIB_SHARED(bossAttackConvertProbability), NIB_INT(minBossAttackCount), NIB_INT(maxBossAttackCount),
        NIB_BOOL(isBonusGame), NIB_BOOL(isSnowGame), NIB_BOOL(isDoughnutGame), NIB_BOOL(isCupcakeGame),
        NIB_BOOL(isClearBlockerGame), NIB_SHARED(blockers)};
    // Two records, matching the two that SetConditionsInspector always sets up.
    for (size_t k = 0; k < 2; ++k) {
      f.push_back(Record(k, "enable", &Data::ImpressionInfo::enable));
      f.push_back(Record(k, "interval", &Data::ImpressionInfo::interval));
      f.push_back(Record(k, "minCount", &Data::ImpressionInfo::minCount));
      f.push_back(Record(k, "maxCount", &Data::ImpressionInfo::maxCount));
      f.push_back(Record(k, "spawnCount", &Data::ImpressionInfo::spawnCount));
    }
    // These follow the blocker records in the table. magnification2 and magnification3 belong to
    // the inspector alone: neither SetConditionsInspector nor GetConditionsInspector copies them.
    // Each x is a copy of a list element, so moving from it is allowed.
    for (Field x : {NIB_BOOL(isCageGame), NIB_BOOL(isPackageGame), NIB_BOOL(isGetTimeBombGame), NIB_BOOL(isCandyJarGame),
                    NIB_INT(movePerTreasure), NIB_FLOAT(magnification2), NIB_FLOAT(magnification3)})
      f.push_back(std::move(x));
    return f;
  }();
  return fields;
}

#undef NIB_BOOL
#undef NIB_INT
#undef NIB_FLOAT
#undef NIB_LIST
#undef NIB_SHARED

// Compares names exactly, upper and lower case included, and goes through the table from the
// start. An unknown name gives nullptr, which the caller has to test before using the field.
const EditWinningConditions::Field* EditWinningConditions::FindField(const std::string& name) {
  for (const Field& f : Fields())
    if (f.name == name) return &f;
  return nullptr;
}
