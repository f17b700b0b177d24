/*
 * Builds the goal bar from a table: for the goals a level has, until the bar is full, a row adds
 * pooled icons and subscribes this manager to the goal's display event. An event then goes through
 * its handler to UpdateMission, which finds the icon by mode and index, writes the number and
 * marks the goal met at 0 or below. The icon list is also published as a static pointer to the
 * manager's own vector, so that pointer and the subscriptions must be withdrawn before the manager
 * goes.
 */
#include "app/hud/MissionManager.h"

#include <string>

#include "app/hud/GoalTable.h"
#include "app/hud/Mission.h"
#include "engine/GameManager.h"
#include "engine/PieceDefinition.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/pool/QVPool.h"
#include "leveldata/LevelTree.h"
#include "runtime/GameObject.h"
#include "runtime/Reset.h"

using Pallomir::Diagnostics::Debugger;

namespace {

// Points at the missions vector inside a manager, not at a copy, so readers see the list change
// and the pointer must be cleared before that manager is destroyed.
const std::vector<Mission*>* g_current = nullptr;
// Initialising this constant is what registers ResetStatics; GenerateNewMissions mentions it only
// so that it counts as used.
const bool kReset = rt::RegisterReset(rt::Layer::App, "MissionManager", &MissionManager::ResetStatics);

// One row of the goal table: whether the level has the goal, the icons it adds (one, or one per
// treasure kind, blocker kind or colour with a count of at least 1) and the display event that updates
// them. The rows stand in bar order.
struct Row {
  bool (*condition)(const Data::Level&);
  void (*add)(MissionManager&, const Data::Level&, const GameManager&);
  void (*subscribe)(MissionManager&);
};

// Binds a handler to an event with the manager as owner, the key by which Unsubscribe removes it.
// The generic argument pack lets one helper serve both the events with a single count and those
// with a kind and a count.
template <class Event, class Handler>
void Listen(Event& event, MissionManager& m, Handler handler) {
  event.Add([&m, handler](auto... args) { (m.*handler)(args...); }, &m);
}

// The position in targets becomes the icon's index, so entries without a goal are skipped without
// renumbering the rest: {0, 12, 5} with three kinds gives index 1 with target 12 and index 2 with
// target 5. Entries beyond kinds are ignored.
void AddPerEntry(MissionManager& m, GAME_MODE mode, const std::vector<int>& targets, size_t kinds) {
  for (size_t i = 0; i < targets.size() && i < kinds; ++i)
    if (targets[i] >= 1) m.GenerateMission(mode, targets[i], static_cast<int>(i));
}

// The order is also a priority, since rows reached after the bar is full are passed over. Targets
// come from the level for the modes that LevelCountsOut accepts in Mission.cpp, and from the
// controller's current count for the others. A new row also needs its event in Unsubscribe.
const Row kGoalRows[] = {
    {[](const Data::Level& l) { return l.isSnowGame; },
     [](MissionManager& m, const Data::Level&, const GameManager& gm) { m.GenerateMission(GAME_MODE::SNOW, gm.SnowCount(), 0); },
     [](MissionManager& m) { Listen(QKVRelay::OnCollectSnowForDisplay, m, &MissionManager::OnCollectSnowForDisplay); }},
    {[](const Data::Level& l) { return l.isCupcakeGame; },
     [](MissionManager& m, const Data::Level& l, const GameManager&) { m.GenerateMission(GAME_MODE::CUPCAKE, l.numberOfCupcake, 0); },
     [](MissionManager& m) { Listen(QKVRelay::OnCollectCupcakeForDisplay, m, &MissionManager::OnCollectCupcakeForDisplay); }},
    {[](const Data::Level& l) { return l.isCandyJarGame; },
     [](MissionManager& m, const Data::Level&, const GameManager& gm) { m.GenerateMission(GAME_MODE::CANDYJAR, gm.CandyJarCount(), 0); },
     [](MissionManager& m) { Listen(QKVRelay::OnCollectCandyJarForDisplay, m, &MissionManager::OnCollectCandyJarForDisplay); }},
    {[](const Data::Level& l) { return !l.puzzleInfos.empty(); },
     [](MissionManager& m, const Data::Level&, const GameManager& gm) { m.GenerateMission(GAME_MODE::PUZZLE, gm.PuzzleCount(), 0); },
     [](MissionManager& m) { Listen(QKVRelay::OnCollectPuzzleForDisplay, m, &MissionManager::OnCollectPuzzleForDisplay); }},
    {[](const Data::Level& l) { return l.isClearChocolateGame; },
     [](MissionManager& m, const Data::Level&, const GameManager& gm) { m.GenerateMission(GAME_MODE::SNOWMAN, gm.SnowmanCount(), 0); },
     [](MissionManager& m) { Listen(QKVRelay::OnChangeRemainSnowman, m, &MissionManager::OnChangeRemainSnowman); }},
    {[](const Data::Level& l) { return l.isPenguinGame; },
     [](MissionManager& m, const Data::Level& l, const GameManager&) { m.GenerateMission(GAME_MODE::PENGUIN, l.numberOfPenguin, 0); },
     [](MissionManager& m) {
       Listen(QKVRelay::OnChangeRemainPenguinForDisplay, m, &MissionManager::OnChangeRemainPenguinForDisplay);
     }},
    {[](const Data::Level& l) { return l.isPackageGame; },
     [](MissionManager& m, const Data::Level&, const GameManager& gm) { m.GenerateMission(GAME_MODE::PACKAGE, gm.PackageCount(), 0); },
     [](MissionManager& m) { Listen(QKVRelay::OnCollectPackageForDisplay, m, &MissionManager::OnCollectPackageForDisplay); }},
    {[](const Data::Level& l) { return l.isTreasureGame; },
     [](MissionManager& m, const Data::Level& l, const GameManager&) {
       // The index 0 or 1 must equal the TREASURE_TYPE value the event carries, because the
       // handler casts that value to find the icon.
       if (l.icePop > 0) m.GenerateMission(GAME_MODE::INGREDIENT, l.icePop, 0);
       if (l.icecreamCone > 0) m.GenerateMission(GAME_MODE::INGREDIENT, l.icecreamCone, 1);
     },
     [](MissionManager& m) { Listen(QKVRelay::OnCollectTreasureForDisplay, m, &MissionManager::OnCollectTreasureForDisplay); }},
    {[](const Data::Level& l) { return l.isClearBlockerGame; },
     [](MissionManager& m, const Data::Level& l, const GameManager& gm) {
       AddPerEntry(m, GAME_MODE::BLOCKER, l.blockers, gm.BlockerCounts.size());
     },
     [](MissionManager& m) { Listen(QKVRelay::OnCollectBlockerForDisplay, m, &MissionManager::OnCollectBlockerForDisplay); }},
    {[](const Data::Level& l) { return l.isCageGame; },
     [](MissionManager& m, const Data::Level&, const GameManager& gm) { m.GenerateMission(GAME_MODE::CAGE, gm.CageCount(), 0); },
     [](MissionManager& m) { Listen(QKVRelay::OnCollectCageForDisplay, m, &MissionManager::OnCollectCageForDisplay); }},
    {[](const Data::Level& l) { return l.isDoughnutGame; },
     [](MissionManager& m, const Data::Level&, const GameManager& gm) { m.GenerateMission(GAME_MODE::DOUGHNUT, gm.DoughnutCount(), 0); },
     [](MissionManager& m) { Listen(QKVRelay::OnCollectDoughnutForDisplay, m, &MissionManager::OnCollectDoughnutForDisplay); }},
    {[](const Data::Level& l) { return l.isGetTimeBombGame; },
     [](MissionManager& m, const Data::Level&, const GameManager& gm) {
       m.GenerateMission(GAME_MODE::GETTIMEBOMB, gm.TimeBombCount(), 0);
     },
     [](MissionManager& m) { Listen(QKVRelay::OnCollectTimeBombForDisplay, m, &MissionManager::OnCollectTimeBombForDisplay); }},
    {[](const Data::Level& l) { return l.isGetTypesGame; },
     [](MissionManager& m, const Data::Level& l, const GameManager& gm) {
       AddPerEntry(m, GAME_MODE::JEWEL, l.numToGet, gm.JewelMatchCounts.size());
     },
     [](MissionManager& m) { Listen(QKVRelay::OnCollectJewelForDisplay, m, &MissionManager::OnCollectJewelForDisplay); }},
    {[](const Data::Level& l) { return l.isBonusGame; },
     [](MissionManager& m, const Data::Level&, const GameManager& gm) { m.GenerateMission(GAME_MODE::BONUS, gm.CoinCount(), 0); },
     [](MissionManager& m) { Listen(QKVRelay::OnCollectCoinForDisplay, m, &MissionManager::OnCollectCoinForDisplay); }},
};

// Covers every event used in kGoalRows, including those the current level has no goal for, so no
// record of the active rows is needed.
void Unsubscribe(MissionManager* m) {
  QKVRelay::OnCollectSnowForDisplay.RemoveOwner(m);
  QKVRelay::OnCollectCupcakeForDisplay.RemoveOwner(m);
  QKVRelay::OnCollectCandyJarForDisplay.RemoveOwner(m);
  QKVRelay::OnCollectPuzzleForDisplay.RemoveOwner(m);
  QKVRelay::OnChangeRemainSnowman.RemoveOwner(m);
  QKVRelay::OnChangeRemainPenguinForDisplay.RemoveOwner(m);
  QKVRelay::OnCollectPackageForDisplay.RemoveOwner(m);
  QKVRelay::OnCollectTreasureForDisplay.RemoveOwner(m);
  QKVRelay::OnCollectBlockerForDisplay.RemoveOwner(m);
  QKVRelay::OnCollectCageForDisplay.RemoveOwner(m);
  QKVRelay::OnCollectDoughnutForDisplay.RemoveOwner(m);
  QKVRelay::OnCollectTimeBombForDisplay.RemoveOwner(m);
  QKVRelay::OnCollectJewelForDisplay.RemoveOwner(m);
  QKVRelay::OnCollectCoinForDisplay.RemoveOwner(m);
}

}  // namespace

const std::vector<Mission*>* MissionManager::CurrentMissions() { return g_current; }

void MissionManager::ResetStatics() { g_current = nullptr; }

GameManager* MissionManager::GM() const { return QKVUtils::GM; }

// Starts with a reset, so a second board neither doubles the subscriptions nor keeps old icons.
// Without a controller or a level the bar is published empty.
void MissionManager::GenerateNewMissions() {
  (void)kReset;
  ResetAllMissions();
  const GameManager* gm = GM();
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  if (level) {
    for (const Row& row : kGoalRows) {
      // The limit is tested before a row, not inside it: with 3 icons placed, a blocker row with 3
      // kinds still adds them all and the bar holds 6.
      if (static_cast<int>(missions.size()) >= MAX_MISSION_COUNT || !row.condition(*level)) continue;
      row.add(*this, *level, *gm);
      row.subscribe(*this);
    }
  }
  g_current = &missions;
  AlignMissions();
}

void MissionManager::ResetAllMissions() {
  // Only icons the pool still counts as in use are given back, so one already returned is not
  // abandoned twice.
  for (Mission* m : missions)
    if (m && QVPool::IsOccupied(m->gameObject())) QVPool::Abandon(m->gameObject());
  missions.clear();
  if (g_current == &missions) g_current = nullptr;
  Unsubscribe(this);
}

// The target goes in before the number, as the label's limit depends on it. A pooled icon may
// carry a scale from its last use, hence the reset to 1. Returns null and adds nothing when the
// pool gives no icon.
Mission* MissionManager::GenerateMission(GAME_MODE mode, int initCount, int index) {
  Mission* m = QVPool::GetItem<Mission>("Mission", transform());
  if (!m) return nullptr;
  m->transform()->SetLocalScale({1.f, 1.f, 1.f});
  m->Init(mode, index);
  m->InitMissionCount(initCount);
  m->UpdateLabel(initCount);
  missions.push_back(m);
  return m;
}

// Needs the final number of icons, because the slots are centred for that count: three icons stand
// at x -1.8, 0 and 1.8.
void MissionManager::AlignMissions() {
  const auto slots = GoalTable::Layout(static_cast<int>(missions.size()), ICON_GAP_X2, 0.1f, -1.f);
  for (size_t k = 0; k < missions.size(); ++k) {
    missions[k]->transform()->SetLocalPosition(slots[k].position);
    missions[k]->transform()->SetLocalScale({slots[k].scale, slots[k].scale, 1.f});
    missions[k]->SetIconScale(1.1f);
  }
}

Mission* MissionManager::GetMission(GAME_MODE mode, int index) const {
  for (Mission* m : missions)
    if (m->Mode() == mode && m->Index() == index) return m;
  return nullptr;
}

rt::tk::Sprite* MissionManager::GetMissionSprite(GAME_MODE mode, int index) const {
  Mission* m = GetMission(mode, index);
  return m ? m->icon : nullptr;
}

// An event for a goal without an icon fails an assertion and changes no icon. The label is written
// before completion, which hides it; while the board is PENDING a count of 0 is written but
// completion does nothing.
void MissionManager::UpdateMission(int count, GAME_MODE mode, int index) {
  Mission* m = GetMission(mode, index);
  if (!m) {
    Debugger::Assert(false, std::string("MissionManager.") + GoalTable::ModeName(mode) + " : Called disable event");
    return;
  }
  m->UpdateLabel(count);
  if (count <= 0) m->SetMissionComplete();
}

// The counts are read from the controller instead of being passed in. The level flags are tested
// first because UpdateMission asserts when the goal has no icon.
void MissionManager::UpdateMissionByPenguin(const PieceDefinition* pd) {
  const GameManager* gm = GM();
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  if (!pd || !level) return;
  if (pd->Is(Data::PieceCode::MagicBubblePiece) && level->isDoughnutGame)
    UpdateMission(gm->DoughnutCount(), GAME_MODE::DOUGHNUT, 0);
  if (pd->Is(Data::PieceCode::TimeBombPiece) && level->isGetTimeBombGame)
    UpdateMission(gm->TimeBombCount(), GAME_MODE::GETTIMEBOMB, 0);
}

void MissionManager::OnCollectSnowForDisplay(int snowCount) { UpdateMission(snowCount, GAME_MODE::SNOW, 0); }
void MissionManager::OnCollectCupcakeForDisplay(int count) { UpdateMission(count, GAME_MODE::CUPCAKE, 0); }
void MissionManager::OnCollectCandyJarForDisplay(int count) { UpdateMission(count, GAME_MODE::CANDYJAR, 0); }
void MissionManager::OnCollectPuzzleForDisplay(int puzzleCount) { UpdateMission(puzzleCount, GAME_MODE::PUZZLE, 0); }
void MissionManager::OnChangeRemainSnowman(int snowmanCount) { UpdateMission(snowmanCount, GAME_MODE::SNOWMAN, 0); }
void MissionManager::OnChangeRemainPenguinForDisplay(int remainCount) { UpdateMission(remainCount, GAME_MODE::PENGUIN, 0); }
void MissionManager::OnCollectPackageForDisplay(int packageCount) { UpdateMission(packageCount, GAME_MODE::PACKAGE, 0); }
// The kind's numeric value is the icon index that the table's add step gave out.
void MissionManager::OnCollectTreasureForDisplay(TREASURE_TYPE type, int remainCount) {
  UpdateMission(remainCount, GAME_MODE::INGREDIENT, static_cast<int>(type));
}
void MissionManager::OnCollectBlockerForDisplay(BLOCKER_TYPE type, int remainCount) {
  UpdateMission(remainCount, GAME_MODE::BLOCKER, static_cast<int>(type));
}
void MissionManager::OnCollectCageForDisplay(int cageCount) { UpdateMission(cageCount, GAME_MODE::CAGE, 0); }
void MissionManager::OnCollectDoughnutForDisplay(int doughnutCount) { UpdateMission(doughnutCount, GAME_MODE::DOUGHNUT, 0); }
void MissionManager::OnCollectTimeBombForDisplay(int timeBombCount) { UpdateMission(timeBombCount, GAME_MODE::GETTIMEBOMB, 0); }
void MissionManager::OnCollectJewelForDisplay(int index, int remainCount) { UpdateMission(remainCount, GAME_MODE::JEWEL, index); }
void MissionManager::OnCollectCoinForDisplay(int earnCount) { UpdateMission(earnCount, GAME_MODE::BONUS, 0); }

// Withdraws what would outlive this object: the event lambdas that refer to it and the pointer to
// its vector. The icons are not given back to the pool here.
void MissionManager::OnDestroy() {
  Unsubscribe(this);
  if (g_current == &missions) g_current = nullptr;
}
