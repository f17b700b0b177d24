// Board set-up from a level record: the cells from the level's arrays, colours and their weights,
// portal pairs, pictures, treasure exits and the removal of ready-made matches.
//
// Level data is outside input. The loader repairs what it reads, but the controller also lays levels
// made elsewhere (the editor, tests), so it reads every array within its length (a missing entry is a
// neutral cell) and checks the values it indexes with; each fault is logged once, and the level plays.
#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>

#include "engine/DashBound.h"
#include "engine/GameManager.h"
#include "engine/PuzzleLog.h"
#include "engine/PuzzlePrefabs.h"
#include "engine/QKVRelay.h"
#include "engine/RandomOrder.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/pool/QVPool.h"
#include "framework/util/QVTool.h"
#include "leveldata/LevelTree.h"
#include "pieces/blockers/ConstantPanels.h"
#include "pieces/blockers/TimeBombPiece.h"
#include "runtime/Log.h"

using Data::PanelCode;
using Data::PieceCode;
using Pallomir::Diagnostics::Debugger;

namespace {

constexpr int kCoinColor = 5;
// Weights are meant to be 0 to 100. Anything above this is read as this: the seeded generator draws
// 15 bits, so a larger sum would leave the colours past the first never drawn (and its sum could
// overflow).
constexpr int kMaxWeight = 1000;
int UsableWeight(int w) { return std::clamp(w, 0, kMaxWeight); }
const std::vector<int> kDefaultWeights = {100, 100, 100, 100, 100, 0};

std::string LevelName(const Data::Level& level) { return "level " + (level.key.empty() ? std::string("(no key)") : level.key); }

template <class T>
T At(const std::vector<T>& values, int i, T fallback) {
  return i >= 0 && i < static_cast<int>(values.size()) ? values[static_cast<size_t>(i)] : fallback;
}
bool AtBool(const std::vector<bool>& values, int i, bool fallback) {
  return i >= 0 && i < static_cast<int>(values.size()) ? static_cast<bool>(values[static_cast<size_t>(i)]) : fallback;
}

// A per-cell array that must hold one entry per cell (the optional ones may be empty).
template <class T>
void CheckCells(const Data::Level& level, const char* member, const std::vector<T>& values, bool optional) {
  if (values.size() == static_cast<size_t>(Data::kCellCount) || (optional && values.empty())) return;
  PuzzleLog::ErrorOnce(LevelName(level) + ": " + member + " holds " + std::to_string(values.size()) +
                       " entries, not 81; the missing cells are laid as plain cells.");
}

// Pairs of board coordinates; pairs off the board (and an odd last entry) are logged and left out.
std::vector<Point> CheckedCells(const Data::Level& level, const char* member, const std::vector<int>& flat) {
  std::vector<Point> out;
  if (flat.size() % 2 != 0)
    PuzzleLog::ErrorOnce(LevelName(level) + ": " + member + " holds an odd number of coordinates; the last is left out.");
  for (size_t i = 0; i + 1 < flat.size(); i += 2) {
    const Point p(flat[i], flat[i + 1]);
    if (p.X < 0 || p.X >= Data::kBoardSize || p.Y < 0 || p.Y >= Data::kBoardSize) {
      PuzzleLog::ErrorOnce(LevelName(level) + ": " + member + " names " + p.ToString() + ", off the board; it is left out.");
      continue;
    }
    out.push_back(p);
  }
  return out;
}

bool IsKindOf(const PanelDefinition* pnd, PanelCode code) { return pnd && pnd->Is(code); }

// A layer count of the level (a panel's strength, a blocker's layers) as durability, kept within the
// kind's skins: outside them it is logged once and the nearest playable value is used.
int LayerDurability(const Data::Level& level, std::string_view kind, std::string_view member, size_t skins,
                    int durability, Point pt) {
  const int last = static_cast<int>(skins) - 1;
  if (last < 0 || (durability >= 0 && durability <= last)) return durability;
  const int used = std::clamp(durability, 0, last);
  PuzzleLog::ErrorOnce(LevelName(level) + ": " + std::string(member) + " " + std::to_string(durability + 1) + " of the " +
                       std::string(kind) + " at " + pt.ToString() + " is outside 1.." + std::to_string(last + 1) +
                       "; it plays with " + std::to_string(used + 1) + ".");
  return used;
}

// A stored count plus one (strength, pieceStrengths) as durability: the least int stays the least
// instead of wrapping round to the largest.
int LessOne(int stored) { return stored == std::numeric_limits<int>::min() ? stored : stored - 1; }

// A layer that lives on the cell itself (the shaded floor, a stick) as stored: below -1 is none; above
// the last layer the views have it is logged once and plays as that last layer.
int CellLayer(const Data::Level& level, std::string_view member, int layers, int durability, Point pt) {
  if (durability < layers) return std::max(-1, durability);
  PuzzleLog::ErrorOnce(LevelName(level) + ": " + std::string(member) + " " + std::to_string(durability) + " at " +
                       pt.ToString() + " is outside -1.." + std::to_string(layers - 1) + "; it plays with " +
                       std::to_string(layers - 1) + ".");
  return layers - 1;
}

}  // namespace

// ---- Checked level values ----

std::array<int, 3> GameManager::CheckedStarScores(const Data::Level& level) {
  const auto& given = level.scoreToReach;
  std::array<int, 3> out{};
  int last = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    // A star that asks less than the one before would be given with it (a grade of three at the
    // first star's score); it asks as much instead.
    if (i < given.size()) last = i == 0 ? given[i] : std::max(last, given[i]);
    out[i] = last;
  }
  return out;
}

void GameManager::CheckLevelValues(const Data::Level& level) {
  const auto& given = level.scoreToReach;
  if (given.size() < starScores_.size())
    PuzzleLog::ErrorOnce(LevelName(level) + ": scoreToReach needs three star scores; the last one given stands for the missing.");
  bool falling = false;
  for (size_t i = 1; i < given.size() && i < starScores_.size(); ++i) falling = falling || given[i] <= given[i - 1];
  starScores_ = CheckedStarScores(level);
  if (falling)
    PuzzleLog::ErrorOnce(LevelName(level) + ": scoreToReach is not increasing; a star asks at least the score of the one before.");
  penguinSpawnCells_ = CheckedCells(level, "penguinSpawn", level.penguinSpawn);
  treasureGoalCells_ = CheckedCells(level, "treasureGoal", level.treasureGoal);
}

// ---- Colours ----

std::vector<int> GameManager::CheckedWeights(const std::vector<int>& weights, const char* member) const {
  const std::string name = currentLevel_ ? LevelName(*currentLevel_) : std::string("level");
  if (weights.size() < kDefaultWeights.size()) {
    PuzzleLog::ErrorOnce(name + ": " + member + " needs six colour weights; they are not used.");
    return {};
  }
  std::vector<int> out(weights.begin(), weights.begin() + static_cast<long>(kDefaultWeights.size()));
  bool outside = false;
  for (int& w : out)
    if (w != UsableWeight(w)) {
      w = UsableWeight(w);
      outside = true;
    }
  if (outside) PuzzleLog::ErrorOnce(name + ": " + member + " holds a weight below 0 or far above 100; it is read as the nearest usable one.");
  if (std::accumulate(out.begin(), out.begin() + kCoinColor, 0) <= 0) {
    PuzzleLog::ErrorOnce(name + ": " + member + " gives no colour a weight; they are not used.");
    return {};
  }
  return out;
}

std::vector<int> GameManager::GetColorIndices() {
  const Data::Level* level = currentLevel_;
  probability = kDefaultWeights;
  if (level && !level->normalProbability.empty())
    if (auto normal = CheckedWeights(level->normalProbability, "normalProbability"); !normal.empty())
      probability = std::move(normal);
  if (level && level->enableEasy && level->record().StraightFailCount >= level->activateEasy)
    if (auto easy = CheckedWeights(level->easyProbability, "easyProbability"); !easy.empty()) probability = std::move(easy);
  // The coin colour only drops on a bonus level not cleared yet.
  if (!level || !level->isBonusGame || level->record().Cleared) probability[kCoinColor] = 0;
  std::vector<int> indices;
  for (int i = 0; i < static_cast<int>(probability.size()); ++i)
    if (probability[static_cast<size_t>(i)] != 0) indices.push_back(i);
  return indices;
}

int GameManager::GetRandomColorByProbability() {
  int sum = 0;
  for (size_t i = 0; i < probability.size() && i < kDefaultWeights.size(); ++i) sum += UsableWeight(probability[i]);
  if (sum <= 0) return 0;
  // A value in 1..sum, so a colour of weight 0 is never the one whose running sum reaches it.
  const int v = QVCommon::QVTool::Rand(0, sum) + 1;
  int running = 0;
  for (size_t i = 0; i < probability.size() && i < kDefaultWeights.size(); ++i) {
    const int w = UsableWeight(probability[i]);
    running += w;
    if (w > 0 && running >= v) return static_cast<int>(i);
  }
  return 0;
}

int GameManager::GetRandomColorIndex(int except) {
  int color = GetRandomColorByProbability();
  if (except < 0 || color != except) return color;
  // With a single colour in play there is nothing else to draw: redrawing would never end. The draws
  // are also bounded, so even an unlucky stream of numbers ends on another colour.
  int other = -1;
  for (size_t i = 0; i < probability.size() && i < kDefaultWeights.size(); ++i)
    if (static_cast<int>(i) != except && UsableWeight(probability[i]) > 0 && other < 0) other = static_cast<int>(i);
  if (other < 0) return color;
  for (int attempt = 0; attempt < 64; ++attempt)
    if ((color = GetRandomColorByProbability()) != except) return color;
  return other;
}

int GameManager::GetExistColorIndex() {
  int found = 0;
  RandomOrder::Visit(kCellCount, [&](int i) {
    const Board* b = boards_[static_cast<size_t>(i)];
    if (!b->IsFilled() || !b->PD()->isMatchable) return true;
    found = b->ColorIndex();
    return false;
  });
  return found;
}

// ---- The board ----

void GameManager::SetupBoard(const Data::Level* level) {
  if (!level) {
    PuzzleLog::ErrorOnce("GameManager.SetupBoard : no level; the board stays as it is.");
    return;
  }
  CheckCells(*level, "panels", level->panels, false);
  CheckCells(*level, "strengths", level->strengths, false);
  CheckCells(*level, "shaded", level->shaded, false);
  CheckCells(*level, "pieces", level->pieces, false);
  CheckCells(*level, "pieceStrengths", level->pieceStrengths, false);
  CheckCells(*level, "colors", level->colors, false);
  CheckCells(*level, "panelInfos", level->panelInfos, false);
  CheckCells(*level, "fallBackTime", level->fallBackTime, false);
  CheckCells(*level, "blockerH", level->blockerH, false);
  CheckCells(*level, "blockerV", level->blockerV, false);
  CheckCells(*level, "startPieces", level->startPieces, true);
  CheckCells(*level, "portalTypes", level->portalTypes, true);
  CheckCells(*level, "portalIndices", level->portalIndices, true);
  const bool portalArrays = !level->portalTypes.empty() && !level->portalIndices.empty();
  static const std::string kNoInfo;

  std::vector<Point> outline;
  outline.reserve(kCellCount);
  FixedDict fixedDict;
  fixedDict.fill(kNotFixed);
  PanelDefinition* basicPanel = BasicPanelType();
  PieceDefinition* normal = BasicPieceType();

  for (int y = HEIGHT - 1; y >= 0; --y) {
    for (int x = 0; x < WIDTH; ++x) {
      const int i = Data::ArrayIndex(x, y);
      Board* bd = Item(x, y);
      const int cell = x + WIDTH * y;
      bd->ResetBoard();
      PieceDefinition* pd = PieceTypeAt(At(level->pieces, i, 0));
      PanelDefinition* pnd = PanelTypeAt(At(level->panels, i, 0));
      const int strength = At(level->strengths, i, 1);
      const int strengthLessOne = LessOne(strength);
      rt::Any info = pnd ? pnd->ConvertToPanelInfo(At(level->panelInfos, i, kNoInfo)) : rt::Any{};
      int color = GetRandomColorIndex(IsNormalKind(pd) ? -1 : kCoinColor);
      bd->SetShadedDurability(CellLayer(*level, "shaded", PuzzlePrefabs::kShadedLayers, At(level->shaded, i, -1), bd->PT));
      bd->ResetStickBlocker(CellLayer(*level, "blockerH", PuzzlePrefabs::kStickLayers, At(level->blockerH, i, -1), bd->PT),
                            CellLayer(*level, "blockerV", PuzzlePrefabs::kStickLayers, At(level->blockerV, i, -1), bd->PT));
      if (IsKindOf(pnd, PanelCode::PortalA)) {
        pnd = basicPanel;
        bd->SetupPortal(PORTAL_TYPE::IN, strengthLessOne);
      } else if (IsKindOf(pnd, PanelCode::PortalB)) {
        pnd = basicPanel;
        bd->SetupPortal(PORTAL_TYPE::OUT, strengthLessOne);
      }
      if (portalArrays) {
        const int type = At(level->portalTypes, i, 0);
        const int index = At(level->portalIndices, i, 0);
        if (type > static_cast<int>(PORTAL_TYPE::OUT)) {
          PuzzleLog::ErrorOnce(LevelName(*level) + ": portalTypes holds " + std::to_string(type) +
                               ", which is no portal; the cell is no portal.");
        } else if (type > 0 && index > 0) {
          bd->SetupPortal(static_cast<PORTAL_TYPE>(type), index);
        }
      }
      bd->ResetPuzzle();
      const int panelDurability =
          pnd && !pnd->hasNoSkin
              ? LayerDurability(*level, pnd->ClassName(), "strength", pnd->skin.size(), strengthLessOne, bd->PT)
              : strengthLessOne;
      bd->ResetPanel(pnd, panelDurability, std::move(info));
      if (!(IsKindOf(pnd, PanelCode::EmptyPanel) || IsKindOf(pnd, PanelCode::CreatorPanel) ||
            IsKindOf(pnd, PanelCode::InvisibleObstructionPanel)))
        outline.push_back(bd->PT);
      if (!bd->Panel() || !bd->Panel()->IsFillable()) {
        // A piece on a cell that holds none (a hole, a creator): the cell stays as its panel allows.
        if (pd && !IsNormalKind(pd))
          PuzzleLog::ErrorOnce(LevelName(*level) + ": " + bd->PT.ToString() + " puts a " + std::string(pd->ClassName()) +
                               " on a " + std::string(pnd ? pnd->ClassName() : "missing") +
                               " cell, which holds no piece; the cell stays empty.");
        continue;
      }

      bool fixed = false;
      const int colorCode = At(level->colors, i, 0);
      if (colorCode > 0) {
        color = colorCode - 1;
        fixed = true;
      }
      if (!level->startPieces.empty() && !AtBool(level->startPieces, i, true)) {
        bd->IsNeedDropCheck = true;
        continue;
      }
      const int pieceDurability = LessOne(At(level->pieceStrengths, i, 0));
      const int defaultFallBack = level->defaultFallBackTime;
      const int cellFallBack = At(level->fallBackTime, i, 0);
      // A bomb whose level gives no countdown above 0 would go off at the first move.
      const int fallBack = cellFallBack > 0 ? cellFallBack
                           : pd->Is(PieceCode::TimeBombPiece) ? TimeBombPiece::DefaultFallBackTime()
                                                              : defaultFallBack;
      if (IsNormalKind(pd)) {
        bd->ResetPiece(normal, color, -1);
        if (fixed) fixedDict[static_cast<size_t>(cell)] = kFixedKeep;
      } else if (pd->Is(PieceCode::PackagePiece)) {
        bd->ResetPiece(pd, color, pieceDurability);
        fixedDict[static_cast<size_t>(cell)] = fixed ? kFixedKeep : kFixedKind;
      } else if (pd->isMatchable) {
        bd->ResetPiece(pd, color, -1);
        bd->Piece()->SetFallBackTime(fallBack);
        fixedDict[static_cast<size_t>(cell)] = fixed ? kFixedKeep : kFixedKind;
      } else {
        if (pd->Is(PieceCode::StonePiece))
          bd->ResetPiece(pd, colorCode, -1);
        else if (pd->IsBlockerPiece()) {
          const int layers = LayerDurability(*level, pd->ClassName(), "pieceStrengths", pd->skin.size(), pieceDurability, bd->PT);
          bd->ResetPiece(pd, layers, layers);
        }
        else
          bd->ResetPiece(pd, 0, -1);
        bd->Piece()->SetFallBackTime(fallBack);
        fixedDict[static_cast<size_t>(cell)] = kFixedKeep;
      }
    }
  }

  SetupPuzzle(level);
  AllocateStartItems(&fixedDict);
  UpdatePortals();
  for (DashBound* outlineView : {bound, boundShadow}) {
    if (!outlineView) continue;
    outlineView->blockScale = size_;
    outlineView->SetBlockPositions(outline);
  }
  if (level->isTreasureGame)
    UpdateTreasureGoal();
  else
    ClearTreasureGoal();
  EliminateStartMatch(fixedDict);
}

// ---- Portals ----

void GameManager::UpdatePortals() {
  portalDict_.clear();
  std::vector<Board*> unpaired;
  for (Board* exit : boards_) {
    if (exit->PortalType != PORTAL_TYPE::OUT) continue;
    Board* entrance = nullptr;
    for (Board* b : boards_)
      if (b->PortalType == PORTAL_TYPE::IN && b->PortalIndex == exit->PortalIndex) {
        entrance = b;
        break;
      }
    if (entrance) {
      portalDict_.emplace_back(exit, entrance);
      continue;
    }
    unpaired.push_back(exit);
    if (currentLevel_)
      PuzzleLog::ErrorOnce(LevelName(*currentLevel_) + ": the portal exit at " + exit->PT.ToString() +
                           " has no entrance with pair number " + std::to_string(exit->PortalIndex) +
                           "; it plays as an ordinary cell.");
  }
  for (Board* b : boards_) {
    if (b->PortalType != PORTAL_TYPE::IN) continue;
    const bool paired = std::any_of(portalDict_.begin(), portalDict_.end(), [b](const auto& p) { return p.second == b; });
    if (paired) continue;
    unpaired.push_back(b);
    if (currentLevel_)
      PuzzleLog::ErrorOnce(LevelName(*currentLevel_) + ": the portal entrance at " + b->PT.ToString() +
                           " has no exit with pair number " + std::to_string(b->PortalIndex) +
                           "; it plays as an ordinary cell.");
  }
  // A portal without its pair would hold its pieces (an entrance) or take none from above (an exit).
  for (Board* b : unpaired) b->ClearPortal();
}

Board* GameManager::PairedEntrance(const Board* exit) const {
  for (const auto& [out, in] : portalDict_)
    if (out == exit) return in;
  return nullptr;
}

Board* GameManager::GetPortalOfTheOtherSide(const Board* bd) const {
  Debugger::Assert(bd && bd->IsPortal(), "GameManager.GetPortalOfTheOtherSide : Board is not portal.");
  const bool known = std::any_of(portalDict_.begin(), portalDict_.end(),
                                 [bd](const auto& p) { return p.first == bd || p.second == bd; });
  Debugger::Assert(known, "GameManager.GetPortalOfTheOtherSide : Can not find pair portal.");
  for (const auto& [out, in] : portalDict_) {
    if (out == bd) return in;
    if (in == bd) return out;
  }
  return nullptr;
}

// ---- Pictures and treasure exits ----

void GameManager::SetupPuzzle(const Data::Level* level) {
  if (!level) return;
  for (const std::string& text : level->puzzleInfos) {
    auto info = PuzzleControl::ConvertToPuzzleInfo(text);
    if (!info) {
      PuzzleLog::ErrorOnce(LevelName(*level) + ": a picture of puzzleInfos is left out (" + info.error() + ").");
      continue;
    }
    if (Board* anchor = Item(info.value().CellIndex)) anchor->SetupPuzzle(info.value());
  }
}

void GameManager::UpdateTreasureGoal() {
  ClearTreasureGoal();
  for (const Point& p : treasureGoalCells_) {
    Board* bd = Item(p);
    if (!bd) continue;
    rt::GameObject* marker = QVPool::GetItem("Triangle", transform());
    if (!marker) continue;
    const rt::Vector3 local = bd->LocalPosition();
    marker->transform()->SetLocalPosition({local.x, local.y - 0.9f * size_, -10.f});
    marker->transform()->SetLocalScale({1.f, 1.f, 1.f});
    triangles_.emplace_back(bd, rt::Ref<rt::GameObject>(marker));
  }
}

void GameManager::ClearTreasureGoal() {
  for (auto& [bd, marker] : triangles_)
    if (rt::GameObject* go = marker.get()) QVPool::Abandon(go);
  triangles_.clear();
}

rt::GameObject* GameManager::TreasureMarker(const Board* bd) const {
  for (const auto& [cell, marker] : triangles_)
    if (cell == bd) return marker.get();
  return nullptr;
}

int GameManager::TotalRequireTreasureCount() const {
  return currentLevel_ ? currentLevel_->icePop + currentLevel_->icecreamCone : 0;
}

void GameManager::IncreaseTreasure(Board* bd, TREASURE_TYPE tt) {
  if (!currentLevel_) return;
  int remaining = 0;
  if (tt == TREASURE_TYPE::ICE_POP) {
    ++IcePopCollectCount;
    remaining = currentLevel_->icePop - IcePopCollectCount;
  } else {
    ++IcecreamConeCollectCount;
    remaining = currentLevel_->icecreamCone - IcecreamConeCollectCount;
  }
  QKVRelay::FireOnCollectTreasure(tt, remaining);
  AnimateGainTreasure(bd, tt, remaining);
}

void GameManager::CollectTreasure(GamePiece* gp) {
  Board* bd = gp ? gp->Owner() : nullptr;
  if (!bd || !bd->IsFilled() || bd->Piece() != gp || !bd->PD()->IsTreasurePiece()) return;
  if (std::find(treasureGoalCells_.begin(), treasureGoalCells_.end(), bd->PT) == treasureGoalCells_.end()) return;
  IncreaseTreasure(bd, bd->PD()->Is(PieceCode::IcePopPiece) ? TREASURE_TYPE::ICE_POP : TREASURE_TYPE::ICECREAM_CONE);
  bd->RemovePiece(false);
}

// ---- Start-match elimination ----

void GameManager::EliminateStartMatch(const FixedDict& fixedDict) {
  for (int round = 1; round <= kMaxEliminationRounds; ++round) {
    if (!FindMatchAndReplace(fixedDict)) return;
  }
  // The random recolouring always takes the first cell of a run it finds, and can stay on a cell for
  // which every colour in play makes a run with the level's fixed colours (three easy colours beside a
  // fixed row): each round flips that cell again. Then each run is broken by a colour chosen to make no
  // run, on the cell or, when it has none, on another cell of its run. Boards the random rounds settle
  // are left exactly as they were.
  for (int round = 1; round <= kMaxEliminationRounds; ++round) {
    if (!FindMatchAndResolve(fixedDict)) return;
  }
  rt::Log::Error("Failed to eliminate pre-start match.");
}

bool GameManager::MakesStartRun(Board* bd, int color) {
  return GetRowMatchableBoards(bd, color, QKV_DIRECTION::NONE).size() > 1 ||
         GetColMatchableBoards(bd, color, QKV_DIRECTION::NONE).size() > 1;
}

bool GameManager::RecolourWithoutRun(Board* bd, const FixedDict& fixedDict) {
  const signed char fixed = fixedDict[static_cast<size_t>(bd->X() + WIDTH * bd->Y())];
  if (fixed == kFixedKeep || !bd->IsMatchable()) return false;
  const int current = bd->ColorIndex();
  std::array<int, kCoinColor + 1> candidates{};
  int count = 0;
  for (size_t i = 0; i < probability.size() && i < candidates.size(); ++i)
    if (static_cast<int>(i) != current && UsableWeight(probability[i]) > 0) candidates[static_cast<size_t>(count++)] = static_cast<int>(i);
  int chosen = -1;
  RandomOrder::Visit(count, [&](int k) {
    const int c = candidates[static_cast<size_t>(k)];
    if (MakesStartRun(bd, c)) return true;
    chosen = c;
    return false;
  });
  if (chosen < 0) return false;
  bd->ResetPiece(fixed == kFixedKind ? bd->PD() : BasicPieceType(), chosen, -1);
  return true;
}

bool GameManager::FindMatchAndResolve(const FixedDict& fixedDict) {
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      Board* bd = Item(x, y);
      if (!bd || !bd->IsMatchable()) continue;
      const int color = bd->ColorIndex();
      if (!MakesStartRun(bd, color) || fixedDict[static_cast<size_t>(x + WIDTH * y)] == kFixedKeep) continue;
      if (RecolourWithoutRun(bd, fixedDict)) return true;
      std::vector<Board*> run = GetRowMatchableBoards(bd, color, QKV_DIRECTION::NONE);
      const std::vector<Board*> column = GetColMatchableBoards(bd, color, QKV_DIRECTION::NONE);
      run.insert(run.end(), column.begin(), column.end());
      for (Board* mate : run)
        if (RecolourWithoutRun(mate, fixedDict)) return true;
      // No cell of the run has a colour that makes none: a random one, as the rounds before.
      if (ReplaceMatch(bd, fixedDict)) return true;
    }
  return false;
}

bool GameManager::FindMatchAndReplace(const FixedDict& fixedDict) {
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x)
      if (ReplaceMatch(Item(x, y), fixedDict)) return true;
  return false;
}

bool GameManager::ReplaceMatch(Board* bd, const FixedDict& fixedDict) {
  if (!bd || !bd->IsMatchable()) return false;
  const int color = bd->ColorIndex();
  const signed char fixed = fixedDict[static_cast<size_t>(bd->X() + WIDTH * bd->Y())];
  auto recolour = [&] {
    PieceDefinition* kind = fixed == kFixedKind ? bd->PD() : BasicPieceType();
    bd->ResetPiece(kind, GetRandomColorIndex(color), -1);
    return true;
  };
  if (GetRowMatchableBoards(bd, color, QKV_DIRECTION::NONE).size() > 1 && fixed != kFixedKeep) return recolour();
  if (GetColMatchableBoards(bd, color, QKV_DIRECTION::NONE).size() < 2) return false;
  if (fixed == kFixedKeep) return false;
  return recolour();
}

std::vector<Board*> GameManager::LineMatchableBoards(Board* bd, int colorIndex, QKV_DIRECTION first, QKV_DIRECTION second,
                                                     QKV_DIRECTION except) {
  std::vector<Board*> out;
  if (except != first) out = GetMatchableBoards(bd, colorIndex, first);
  if (except != second) {
    auto more = GetMatchableBoards(bd, colorIndex, second);
    out.insert(out.end(), more.begin(), more.end());
  }
  if (out.size() <= 1) out.clear();
  return out;
}

std::vector<Board*> GameManager::GetRowMatchableBoards(Board* bd, int colorIndex, QKV_DIRECTION except) {
  return LineMatchableBoards(bd, colorIndex, QKV_DIRECTION::LEFT, QKV_DIRECTION::RIGHT, except);
}

std::vector<Board*> GameManager::GetColMatchableBoards(Board* bd, int colorIndex, QKV_DIRECTION except) {
  return LineMatchableBoards(bd, colorIndex, QKV_DIRECTION::DOWN, QKV_DIRECTION::UP, except);
}

void GameManager::removeLineBreakerGuide() {
  if (!breakerGuide) return;
  breakerGuide->Remove();
  breakerGuide = nullptr;
}
