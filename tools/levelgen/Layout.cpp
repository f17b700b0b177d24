/*
 * Lays one level on a 9 × 9 board from a recipe, a position and an attempt number. LayLevel picks
 * the goals and a shape, lets LayGoal place what the goals need, then fills the rest through
 * LayKind and copies the board into the level. The functions share a Ctx, whose Board marks taken
 * cells so that nothing is laid twice and whose single Rng makes the result repeatable. A goal
 * that finds no room leaves its reason in why and ends the layout, while a kind that finds none is
 * passed over.
 */
#include "Layout.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <set>

#include "Rng.h"
#include "leveldata/Kinds.h"

namespace levelgen {
namespace {

using Data::ArrayIndex;
using Data::PanelCode;
using Data::PieceCode;

constexpr int P(PanelCode c) { return static_cast<int>(c); }
constexpr int Q(PieceCode c) { return static_cast<int>(c); }

struct Cell {
  int x, y;
};

// The cells of the board being laid, in level order (entry (8 − y)·9 + x is the cell (x, y)).
class Board {
 public:
  // Keeps a reference to the shape, which must outlive the board; LayLevel passes one owned by the
  // recipe. The arrays start with the values of a plain cell, and holes and invisible obstructions
  // are then set from the shape.
  explicit Board(const Shape& shape) : shape_(shape) {
    panels.fill(0);
    strengths.fill(1);
    shaded.fill(-1);
    pieces.fill(0);
    pieceStrengths.fill(0);
    colors.fill(0);
    fallBackTime.fill(0);
    taken.fill(false);
    for (int i = 0; i < Data::kCellCount; ++i) {
      const char c = shape.cells[static_cast<size_t>(i)];
      if (c == '#') panels[static_cast<size_t>(i)] = P(PanelCode::EmptyPanel);
      if (c == 'x') panels[static_cast<size_t>(i)] = P(PanelCode::InvisibleObstructionPanel);
    }
  }
  // Rows are stored from the top down while y counts up: (0, 8) is entry 0 and (8, 0) is entry 80.
  // Callers must pass cells on the board.
  static size_t I(int x, int y) { return static_cast<size_t>(ArrayIndex(x, y)); }
  static bool In(int x, int y) { return x >= 0 && x < 9 && y >= 0 && y < 9; }
  // The cell takes pieces in the shape.
  bool IsCell(int x, int y) const { return In(x, y) && shape_.cells[I(x, y)] == '.'; }
  // A plain cell nothing has been laid on yet.
  bool Free(int x, int y) const { return IsCell(x, y) && !taken[I(x, y)]; }
  void Take(int x, int y) { taken[I(x, y)] = true; }
  // Marks the cell as taken but does not test that it was free, so callers pick or test cells
  // first.
  void SetPanel(int x, int y, PanelCode code, int strength = 1) {
    panels[I(x, y)] = P(code);
    strengths[I(x, y)] = strength;
    Take(x, y);
  }
  void SetPiece(int x, int y, PieceCode code, int colour = 0, int strength = 0) {
    pieces[I(x, y)] = Q(code);
    colors[I(x, y)] = colour;
    pieceStrengths[I(x, y)] = strength;
    Take(x, y);
  }
  // The lowest cell of a column that takes pieces, or −1.
  int Lowest(int x) const {
    // Looks at the shape and not at taken, so a cell under an obstacle still counts as the lowest
    // one.
    for (int y = 0; y < 9; ++y)
      if (IsCell(x, y)) return y;
    return -1;
  }
  int CellCount() const { return shape_.Cells(); }
  bool TopRowWhole() const {
    for (int x = 0; x < 9; ++x)
      if (!Free(x, 8)) return false;
    return true;
  }
  // One hole or one cell already laid makes a row unusable for kinds that need its full width.
  bool RowWhole(int y) const {
    for (int x = 0; x < 9; ++x)
      if (!Free(x, y)) return false;
    return true;
  }

  std::array<int, 81> panels, strengths, shaded, pieces, pieceStrengths, colors, fallBackTime;
  std::array<std::string, 81> infos;

 private:
  const Shape& shape_;
  std::array<bool, 81> taken;
};

using CellTest = std::function<bool(int x, int y)>;

// Up to `count` free cells passing `ok`, in mirrored pairs (x, 8 − x); a cell of the middle column counts
// alone. The cells are marked taken by the caller's placement.
std::vector<Cell> PickMirrored(const Board& b, Rng& rng, int count, const CellTest& ok) {
  std::vector<Cell> candidates;
  // Scanning columns 0 to 4 is enough, since a cell left of the middle becomes a candidate only
  // when its mirror cell is free and passes the test too.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x <= 4; ++x)
      if (b.Free(x, y) && ok(x, y) && (x == 4 || (b.Free(8 - x, y) && ok(8 - x, y)))) candidates.push_back({x, y});
  rng.Shuffle(candidates);
  std::vector<Cell> out;
  for (const Cell& c : candidates) {
    // A pair is skipped when one place is left: with a count of 3, one pair leaves room for a
    // middle cell only. The result can therefore be smaller than count, never larger, and callers
    // must check its size.
    const int left = count - static_cast<int>(out.size());
    if (left <= 0) break;
    if (c.x == 4) {
      out.push_back(c);
    } else if (left >= 2) {
      out.push_back(c);
      out.push_back({8 - c.x, c.y});
    }
  }
  return out;
}

// A free 2 × 2 block whose bottom-left cell is one of the candidates (in order), or none.
bool PickBlock(const Board& b, const std::vector<Cell>& bottomLefts, Cell& out) {
  // The first candidate that fits wins, so the order of the list is the order of preference. Free
  // is false off the board, so no range test is needed.
  for (const Cell& c : bottomLefts)
    if (b.Free(c.x, c.y) && b.Free(c.x + 1, c.y) && b.Free(c.x, c.y + 1) && b.Free(c.x + 1, c.y + 1)) {
      out = c;
      return true;
    }
  return false;
}

// The four cells of a block with their Index texts (0 the bottom-left, 1 bottom-right, 2 top-left, 3 top-right).
void LayIndexedBlock(Board& b, const Cell& at, PanelCode code) {
  const Cell cells[4] = {{at.x, at.y}, {at.x + 1, at.y}, {at.x, at.y + 1}, {at.x + 1, at.y + 1}};
  for (int i = 0; i < 4; ++i) {
    b.SetPanel(cells[i].x, cells[i].y, code);
    b.infos[Board::I(cells[i].x, cells[i].y)] = "{\"Index\":" + std::to_string(i) + "}";
  }
}

bool NotTop(int, int y) { return y <= 7; }
bool Low(int, int y) { return y <= 3; }
bool Middle(int, int y) { return y >= 1 && y <= 6; }

// The colour code (1-based) of a random colour in play.
int RandomColour(Rng& rng, int colours) { return 1 + rng.Below(colours); }

// Bundles references to LayLevel's own variables and must not outlive that call. Each draw from
// rng moves the shared sequence on, so adding, removing or reordering a draw changes what is laid
// after it for the same seed.
struct Ctx {
  const Recipe& recipe;
  Data::Level& level;
  Board& board;
  Rng& rng;
  int d;  // difficulty rank, 0 to 2
  double scale;  // how much more the goals ask than at first (a level too short to play asks more)
  int colours;
  int stage;
  std::string& why;
  bool Allowed(const Kind& k) const { return FirstStage(k) <= stage; }
  // True when the recipe names the kind and the stage has reached it. Goals ask this before they
  // lay kinds that Layable refuses to lay on their own.
  bool Listed(PanelCode c) const {
    return std::find(recipe.kinds.begin(), recipe.kinds.end(), Kind{true, P(c)}) != recipe.kinds.end() && Allowed({true, P(c)});
  }
  bool Listed(PieceCode c) const {
    return std::find(recipe.kinds.begin(), recipe.kinds.end(), Kind{false, Q(c)}) != recipe.kinds.end() &&
           Allowed({false, Q(c)});
  }
  // A goal's amount grown by the scale.
  int Scaled(int n) const { return std::max(1, static_cast<int>(n * scale + 0.5)); }
  // One more layer, hit or life once the scale has doubled what a goal asks.
  int Extra() const { return scale >= 2.0 ? 1 : 0; }
  // Returns false so that a goal can store its reason and leave in one statement.
  bool Fail(const std::string& text) {
    why = text;
    return false;
  }
};

// ---- goals ----

void Collect(Ctx& c, int baseAmount) {
  c.level.isGetTypesGame = true;
  // Six entries indexed by colour from 0, while the colour codes on pieces start at 1. The
  // assignment drops earlier amounts, so a second call would replace the first.
  c.level.numToGet.assign(6, 0);
  std::vector<int> order;
  for (int i = 0; i < c.colours; ++i) order.push_back(i);
  c.rng.Shuffle(order);
  // Rank 0 asks for two or three colours and higher ranks for three or four, capped by the colours
  // in play.
  const int kinds = std::min(c.colours, 2 + c.rng.Below(2) + (c.d >= 1 ? 1 : 0));
  for (int i = 0; i < kinds; ++i) {
    // With a base of 14, rank 1 and a draw of 2 the amount is 19; a scale of 1.5 makes it 28.5,
    // rounded to 29.
    const int amount = c.Scaled(baseAmount + 3 * c.d + c.rng.Between(0, 4));
    c.level.numToGet[static_cast<size_t>(order[static_cast<size_t>(i)])] = amount;
  }
}

bool LaySnow(Ctx& c) {
  // At most a third of the board is covered. On 81 cells, rank 2 with a draw of 4 and a scale of
  // 2.25 asks for 36 and gets 27.
  const int count = std::min(c.board.CellCount() / 3, c.Scaled(6 + 3 * c.d + c.rng.Between(0, 4)));
  auto cells = PickMirrored(c.board, c.rng, count, NotTop);
  if (cells.size() < 4) return c.Fail("no room for waffles");
  for (const Cell& p : cells) {
    int strength = 1;
    // At rank 2 both rolls are made and the second overrides the first. The cap below keeps the
    // extra layer from going past 3.
    if (c.d >= 1 && c.rng.Chance(40)) strength = 2;
    if (c.d >= 2 && c.rng.Chance(20)) strength = 3;
    c.board.SetPanel(p.x, p.y, PanelCode::SnowPanel, std::min(3, strength + c.Extra()));
  }
  c.level.isSnowGame = true;
  return true;
}

bool LayChocolate(Ctx& c) {
  auto cells = PickMirrored(c.board, c.rng, c.Scaled(4 + 2 * c.d + c.rng.Between(0, 2)), Low);
  if (cells.size() < 2) return c.Fail("no room for caramel in the lower rows");
  for (const Cell& p : cells) c.board.SetPanel(p.x, p.y, PanelCode::SnowmanPanel);
  c.level.isClearChocolateGame = true;
  return true;
}

bool LayPackage(Ctx& c) {
  auto cells = PickMirrored(c.board, c.rng, std::min(6, c.Scaled(2 + c.rng.Between(0, 2))), Middle);
  if (cells.size() < 2) return c.Fail("no room for baskets");
  // Strength is 2 or 3, one more at rank 2 and one more once the scale reaches 2, so it ranges
  // from 2 to 5.
  for (const Cell& p : cells)
    c.board.SetPiece(p.x, p.y, PieceCode::PackagePiece, RandomColour(c.rng, c.colours),
                     2 + c.rng.Below(2) + (c.d >= 2 ? 1 : 0) + c.Extra());
  c.level.isPackageGame = true;
  return true;
}

bool LayCage(Ctx& c) {
  auto cells = PickMirrored(c.board, c.rng, c.Scaled(4 + 2 * c.d + c.rng.Between(0, 2)), NotTop);
  if (cells.size() < 4) return c.Fail("no room for cages");
  for (const Cell& p : cells)
    c.board.SetPanel(p.x, p.y, PanelCode::CagePanel, std::min(3, 1 + (c.d >= 1 && c.rng.Chance(40) ? 1 : 0) + c.Extra()));
  c.level.isCageGame = true;
  return true;
}

bool LayDoughnut(Ctx& c) {
  auto cells = PickMirrored(c.board, c.rng, c.Scaled(3 + c.d + c.rng.Between(0, 2)), NotTop);
  if (cells.size() < 3) return c.Fail("no room for doughnuts");
  // A blocker piece's strength is its colour and durability + 1.
  for (const Cell& p : cells) c.board.SetPiece(p.x, p.y, PieceCode::MagicBubblePiece, 0, 1 + (c.d >= 1 && c.rng.Chance(50) ? 1 : 0));
  c.level.isDoughnutGame = true;
  return true;
}

bool LayBlocker(Ctx& c) {
  // Rank 2 asks for three cells, which takes a pair and a cell in the middle column; without a
  // free middle cell two are laid.
  auto cells = PickMirrored(c.board, c.rng, 2 + (c.d >= 2 ? 1 : 0), Middle);
  if (cells.size() < 2) return c.Fail("no room for honey bread");
  for (const Cell& p : cells) c.board.SetPiece(p.x, p.y, PieceCode::HoneyBreadPiece, 0, 1);
  // Doughnuts drop from the columns while the honey bread stands; both are to be cleared.
  c.level.blockerInfos.assign(2, Data::ImpressionInfo{});
  c.level.blockerInfos[0] = Data::ImpressionInfo{true, 3, 1, 2, 1};
  c.level.defaultSpawnColumn = {1, 4, 7};
  // The second amount is the number of cells really laid, so the goal cannot ask for honey bread
  // the layout lacks. The first has to come from the drops, as this goal lays no doughnuts.
  c.level.blockers = {c.Scaled(2 + c.d), static_cast<int>(cells.size())};
  c.level.isClearBlockerGame = true;
  return true;
}

bool LayTreasure(Ctx& c) {
  // Two creators in the top row drop the treasures; the exits are the lowest cell of every column.
  if (!c.board.Free(3, 8) || !c.board.Free(5, 8)) return c.Fail("the treasure creators need the top cells of columns 3 and 5");
  PanelCode creator = PanelCode::CreatorIcecreamPanel;
  // The bomb creator is rolled first, and the spiral one only when the bomb is not listed or loses
  // its roll. The choice decides which spawn settings are filled in below.
  if (c.Listed(PanelCode::CreatorIcecreamBombPanel) && c.rng.Chance(50)) creator = PanelCode::CreatorIcecreamBombPanel;
  else if (c.Listed(PanelCode::CreatorIcecreamSpiralPanel) && c.rng.Chance(50)) creator = PanelCode::CreatorIcecreamSpiralPanel;
  c.board.SetPanel(3, 8, creator);
  c.board.SetPanel(5, 8, creator);
  if (creator == PanelCode::CreatorIcecreamBombPanel) {
    c.level.enableTimeBomb = true;
    c.level.movePerTimeBomb = 5;
    c.level.minTimeBombCount = 0;
    c.level.maxTimeBombCount = 1;
    c.level.timeBombSpawnCountPerMove = 1;
    // The countdown shortens with the rank: 22, 20 or 18.
    c.level.defaultFallBackTime = 22 - 2 * c.d;
  }
  if (creator == PanelCode::CreatorIcecreamSpiralPanel) {
    c.level.enableSpiralSnow = true;
    c.level.movePerSpiralSnow = 5;
    c.level.minSpiralSnowCount = 0;
    c.level.maxSpiralSnowCount = 1;
    c.level.spiralSnowSpawnCountPerMove = 1;
  }
  c.level.icePop = c.Scaled(2 + (c.d >= 1 ? 1 : 0));
  c.level.icecreamCone = c.d >= 2 ? 2 : 1;
  // Optional: a taken or missing cell here does not fail the goal.
  if (c.board.Free(4, 6)) c.board.SetPiece(4, 6, PieceCode::IcePopPiece);
  c.level.enableTreasure = true;
  c.level.maxOnScreen = 1;
  c.level.movePerTreasure = 3;
  c.level.treasureSpawnCountPerMove = 1;
  // Must name the same columns as the two creators set above.
  c.level.treasureSpawnColumn = {3, 5};
  // A flat list of x, y pairs: a column 0 whose lowest cell is at height 1 adds 0, 1. Columns
  // without a cell for pieces add nothing.
  c.level.treasureGoal.clear();
  for (int x = 0; x < 9; ++x) {
    const int y = c.board.Lowest(x);
    if (y < 0) continue;
    c.level.treasureGoal.push_back(x);
    c.level.treasureGoal.push_back(y);
  }
  c.level.isTreasureGame = true;
  return true;
}

bool LayFairy(Ctx& c) {
  // A count of 1 has no room for a mirrored pair, so the test admits the middle column only.
  auto cells = PickMirrored(c.board, c.rng, 1, [](int x, int y) { return x == 4 && y >= 2 && y <= 6; });
  if (cells.empty()) return c.Fail("no room for the butterfly in the middle column");
  c.board.SetPiece(cells[0].x, cells[0].y, PieceCode::FairyPiece, RandomColour(c.rng, c.colours));
  c.level.isFairyGame = true;
  // One butterfly is laid but at least three are asked for, so the spawning switched on below has
  // to supply the rest.
  c.level.numberOfFairy = c.Scaled(3 + c.d);
  c.level.enableFairyPiece = true;
  c.level.movePerFairyPiece = 2;
  c.level.minFairyPieceCount = 0;
  c.level.maxFairyPieceCount = 2;
  c.level.fairyPieceSpawnCountPerMove = 1;
  return true;
}

bool LayTimeBombGoal(Ctx& c) {
  auto cells = PickMirrored(c.board, c.rng, 4, Middle);
  if (cells.size() < 4) return c.Fail("no room for four numbered bombs");
  c.level.defaultFallBackTime = 20;
  for (const Cell& p : cells) {
    c.board.SetPiece(p.x, p.y, PieceCode::TimeBombPiece, RandomColour(c.rng, c.colours));
    // The start value falls by three per rank, from 22 to 19 to 16, plus a small draw so that the
    // four bombs need not run out together.
    c.board.fallBackTime[Board::I(p.x, p.y)] = 22 - 3 * c.d + c.rng.Between(0, 2);
  }
  c.level.isGetTimeBombGame = true;
  return true;
}

bool LayPenguin(Ctx& c) {
  auto cells = PickMirrored(c.board, c.rng, 1, [](int x, int y) { return x == 4 && y >= 1 && y <= 4; });
  if (cells.empty()) return c.Fail("no room for the penguin in the middle column");
  c.board.SetPiece(cells[0].x, cells[0].y, PieceCode::PenguinPiece);
  // Flat x, y pairs again, here the lowest cells of four mirrored columns. One usable column is
  // enough; with none the goal fails below.
  c.level.penguinSpawn.clear();
  for (int x : {1, 3, 5, 7}) {
    const int y = c.board.Lowest(x);
    if (y < 0) continue;
    c.level.penguinSpawn.push_back(x);
    c.level.penguinSpawn.push_back(y);
  }
  if (c.level.penguinSpawn.empty()) return c.Fail("no column for penguins to come from");
  c.level.isPenguinGame = true;
  c.level.numberOfPenguin = c.Scaled(3 + c.d);
  c.level.chanceToPenguinSpawn = 60;
  c.level.maxPenguinOnScreen = 2;
  return true;
}

bool LayYeti(Ctx& c) {
  Cell at{};
  if (!PickBlock(c.board, {{3, 4}, {3, 3}, {3, 5}, {3, 2}}, at)) return c.Fail("no free 2 x 2 block in the middle for the coin bag");
  LayIndexedBlock(c.board, at, PanelCode::CavePanel);
  c.level.isYetiGame = true;
  // The balls are extras: if no low cell is free, the goal still stands.
  if (c.Listed(PieceCode::YetiBallPiece)) {
    auto cells = PickMirrored(c.board, c.rng, 2, Low);
    for (const Cell& p : cells) c.board.SetPiece(p.x, p.y, PieceCode::YetiBallPiece);
  }
  // The coin bag brings its own collect goal with a smaller base than the 14 of a plain one.
  // GoalsAt therefore never pairs it with another, which would overwrite these amounts.
  Collect(c, 10);
  return true;
}

bool LayBoss(Ctx& c) {
  Cell at{};
  if (!PickBlock(c.board, {{3, 5}, {3, 6}, {3, 4}}, at)) return c.Fail("no free 2 x 2 block in the upper middle for the boss");
  LayIndexedBlock(c.board, at, PanelCode::BossPanel);
  c.level.isBossGame = true;
  // Rank 2 with a draw of 1 gives 15 health, and a scale of 1.5 makes that 23.
  c.level.bossHealth = c.Scaled(10 + 2 * c.d + c.rng.Between(0, 2));
  c.level.bossType = 0;
  if (c.d >= 2 && c.rng.Chance(50)) {
    c.level.bossType = Data::kBossTypeHealing;
    c.level.bossActionPerMove = 3;
    c.level.bossHealCount = 2;
  }
  return true;
}

bool LayCupcake(Ctx& c) {
  auto cells = PickMirrored(c.board, c.rng, 3, Middle);
  if (cells.size() < 2) return c.Fail("no room for muffin tins");
  for (const Cell& p : cells) c.board.SetPanel(p.x, p.y, PanelCode::CupcakePanel, 3);
  c.level.isCupcakeGame = true;
  // Counts the tins really laid: three tins at rank 1 ask for 4, or 6 at a scale of 1.5.
  c.level.numberOfCupcake = c.Scaled(static_cast<int>(cells.size()) + c.d);
  return true;
}

bool LayCandyJar(Ctx& c) {
  // A single jar can come from the middle column only, because a pair needs a count of 2.
  auto cells = PickMirrored(c.board, c.rng, c.d >= 1 ? 2 : 1, [](int, int y) { return y >= 1 && y <= 3; });
  if (cells.empty()) return c.Fail("no room for a candy jar in the lower rows");
  for (const Cell& p : cells) c.board.SetPanel(p.x, p.y, PanelCode::CandyJarPanel);
  c.level.isCandyJarGame = true;
  return true;
}

bool LayPicture(Ctx& c) {
  struct Size {
    const char* name;
    int w, h;
  };
  static const Size sizes[] = {{"PUZZLE2x1", 2, 1}, {"PUZZLE1x2", 1, 2}, {"PUZZLE2x2", 2, 2}, {"PUZZLE3x2", 3, 2}, {"PUZZLE2x3", 2, 3}};
  const int want = std::min(6, c.Scaled(2 + c.rng.Below(2) + (c.d >= 2 ? 1 : 0)));
  int laid = 0;
  // Pictures are dropped at random places without mirroring, and the limit on tries ends the loop
  // on a crowded board.
  for (int tries = 0; tries < 200 && laid < want; ++tries) {
    const Size& s = sizes[c.rng.Below(5)];
    // x stops where the width still fits: a picture 3 wide starts at column 6 at the latest. The
    // top row is at least h - 1, so the lowest row of the picture is never below 0.
    const int x = c.rng.Below(10 - s.w), top = c.rng.Between(s.h - 1, 7);  // never the top row
    bool ok = true;
    for (int dx = 0; dx < s.w && ok; ++dx)
      for (int dy = 0; dy < s.h && ok; ++dy) ok = c.board.Free(x + dx, top - dy);
    if (!ok) continue;
    for (int dx = 0; dx < s.w; ++dx)
      for (int dy = 0; dy < s.h; ++dy) {
        c.board.Take(x + dx, top - dy);
        // On an easy level that has not been scaled up to 2 the cells keep the board's -1.
        // Otherwise the value is 0 at rank 1 and 1 at rank 2, one more with the extra layer, and 2
        // at most.
        if (c.d >= 1 || c.Extra()) c.board.shaded[Board::I(x + dx, top - dy)] = std::min(2, (c.d >= 2 ? 1 : 0) + c.Extra());
      }
    // This index counts rows from the bottom, unlike the board arrays: column 2 with top row 3 is
    // 29 here, while the array entry of the same cell is 47.
    c.level.puzzleInfos.push_back(std::string("{\"ImageType\":\"") + s.name + "\",\"CellIndex\":" + std::to_string(x + 9 * top) + "}");
    ++laid;
  }
  if (laid < 2) return c.Fail("no room for two pictures");
  return true;
}

bool LayGoal(Ctx& c, Goal g) {
  switch (g) {
    // Collect needs no cells and so cannot fail; the other goals pass on their own result.
    case Goal::Collect: Collect(c, 14); return true;
    case Goal::Snow: return LaySnow(c);
    case Goal::Chocolate: return LayChocolate(c);
    case Goal::Package: return LayPackage(c);
    case Goal::Cage: return LayCage(c);
    case Goal::Doughnut: return LayDoughnut(c);
    case Goal::Blocker: return LayBlocker(c);
    case Goal::Treasure: return LayTreasure(c);
    case Goal::Fairy: return LayFairy(c);
    case Goal::TimeBomb: return LayTimeBombGoal(c);
    case Goal::Penguin: return LayPenguin(c);
    case Goal::Yeti: return LayYeti(c);
    case Goal::Boss: return LayBoss(c);
    case Goal::Cupcake: return LayCupcake(c);
    case Goal::CandyJar: return LayCandyJar(c);
    case Goal::Picture: return LayPicture(c);
    case Goal::Count: break;
  }
  return c.Fail("unknown goal");
}

// ---- kinds beside the goal ----

// The kinds of the recipe this level may lay, with what they need of the goals.
bool Layable(const Ctx& c, const Kind& k, const std::vector<Goal>& goals) {
  // The stage gate comes first. The refusals after it leave out kinds that a goal lays itself, or
  // creators that would share the top row with the treasure creators.
  if (!c.Allowed(k)) return false;
  auto has = [&](Goal g) { return std::find(goals.begin(), goals.end(), g) != goals.end(); };
  if (k.panel) {
    switch (static_cast<PanelCode>(k.code)) {
      case PanelCode::CreatorIcecreamPanel:
      case PanelCode::CreatorIcecreamBombPanel:
      case PanelCode::CreatorIcecreamSpiralPanel: return false;  // the treasure goal lays them
      case PanelCode::CreatorPanel:
      case PanelCode::CreatorBombPanel:
      case PanelCode::CreatorSpiralPanel:
      case PanelCode::CreatorSpiralBombPanel:
      case PanelCode::CreatorChameleonPanel: return !has(Goal::Treasure);
      default: return true;
    }
  }
  switch (static_cast<PieceCode>(k.code)) {
    case PieceCode::YetiBallPiece: return false;  // the coin bag lays them
    default: return true;
  }
}

// Returns false when nothing could be laid, and then neither the board nor the level has changed.
// A new case must keep to this by testing for room before it sets a panel or a spawn setting,
// because the caller goes on with the same board.
bool LayKind(Ctx& c, const Kind& k, int cellBudget) {
  Board& b = c.board;
  Data::Level& L = c.level;
  // Even a budget of 0 lays a pair, so a chosen kind always shows on the level if there is room.
  const int n = std::max(2, cellBudget);
  if (k.panel) {
    switch (static_cast<PanelCode>(k.code)) {
      case PanelCode::SnowPanel:
      case PanelCode::FrostPanel:
      case PanelCode::LockedPanel:
      case PanelCode::CagePanel: {
        auto cells = PickMirrored(b, c.rng, n, NotTop);
        for (const Cell& p : cells) {
          // Locked cells have one layer at every rank; the others may get a second from rank 1 on.
          const int strength = static_cast<PanelCode>(k.code) == PanelCode::LockedPanel ? 1 : 1 + (c.d >= 1 && c.rng.Chance(35) ? 1 : 0);
          b.SetPanel(p.x, p.y, static_cast<PanelCode>(k.code), strength);
        }
        return !cells.empty();
      }
      case PanelCode::ColorChangerPanel: {
        auto cells = PickMirrored(b, c.rng, 2 + 2 * c.rng.Below(2), Middle);
        for (const Cell& p : cells) b.SetPanel(p.x, p.y, PanelCode::ColorChangerPanel);
        return !cells.empty();
      }
      case PanelCode::BlockerPanel: {
        auto cells = PickMirrored(b, c.rng, 2 + (c.d >= 2 ? 2 : 0), [](int, int y) { return y >= 1 && y <= 5; });
        for (const Cell& p : cells) b.SetPanel(p.x, p.y, PanelCode::BlockerPanel, 2);
        return !cells.empty();
      }
      case PanelCode::RocketBombBoxPanel: {
        auto cells = PickMirrored(b, c.rng, 2, Middle);
        for (const Cell& p : cells) b.SetPanel(p.x, p.y, PanelCode::RocketBombBoxPanel, 3);
        return !cells.empty();
      }
      case PanelCode::CakePanelA: {
        // One cake of four quarters low on the board: A bottom-left (its root), B bottom-right, C top-left, D top-right.
        Cell at{};
        // The first two places mirror each other, columns 1 and 2 against 6 and 7. The middle one
        // comes last.
        if (!PickBlock(b, {{1, 1}, {6, 1}, {1, 2}, {6, 2}, {3, 1}}, at)) return false;
        b.SetPanel(at.x, at.y, PanelCode::CakePanelA, 3);
        b.SetPanel(at.x + 1, at.y, PanelCode::CakePanelB, 3);
        b.SetPanel(at.x, at.y + 1, PanelCode::CakePanelC, 3);
        b.SetPanel(at.x + 1, at.y + 1, PanelCode::CakePanelD, 3);
        return true;
      }
      case PanelCode::ConveyorPanel: {
        std::vector<int> rows;
        for (int y = 2; y <= 5; ++y)
          if (b.RowWhole(y)) rows.push_back(y);
        if (rows.empty()) return false;
        const int y = c.rng.Pick(rows);
        const bool right = c.rng.Chance(50);
        for (int i = 0; i < 9; ++i) {
          // i follows the belt and not the columns, so BEGIN lands on column 0 for a belt to the
          // right and on column 8 for one to the left. In names the side a piece comes from, Out
          // the side it leaves by.
          const int x = right ? i : 8 - i;
          const char* type = i == 0 ? "BEGIN" : (i == 8 ? "END" : "MIDDLE");
          b.SetPanel(x, y, PanelCode::ConveyorPanel);
          b.infos[Board::I(x, y)] = std::string("{\"Type\":\"") + type + "\",\"In\":\"" + (right ? "LEFT" : "RIGHT") +
                                    "\",\"Out\":\"" + (right ? "RIGHT" : "LEFT") + "\",\"ImageType\":\"DEFAULT\"}";
        }
        return true;
      }
      case PanelCode::PortalA: {
        // A row of holes with an entrance above every cell and its exit below (pair number x + 1).
        std::vector<int> rows;
        // Three whole rows are needed: for y = 4 the entrances lie in row 5, the holes in row 4
        // and the exits in row 3.
        for (int y = 2; y <= 5; ++y)
          if (b.RowWhole(y - 1) && b.RowWhole(y) && b.RowWhole(y + 1)) rows.push_back(y);
        if (rows.empty()) return false;
        const int y = c.rng.Pick(rows);
        for (int x = 0; x < 9; ++x) {
          // The strength carries the pair number plus one, so column 0 uses 2. Entrance and exit
          // must get the same value, or they would not form a pair.
          b.SetPanel(x, y + 1, PanelCode::PortalA, x + 2);
          b.SetPanel(x, y, PanelCode::EmptyPanel);
          b.SetPanel(x, y - 1, PanelCode::PortalB, x + 2);
        }
        return true;
      }
      case PanelCode::CreatorPanel: {
        if (!b.TopRowWhole()) return false;
        for (int x = 0; x < 9; ++x) b.SetPanel(x, 8, PanelCode::CreatorPanel);
        return true;
      }
      case PanelCode::CreatorBombPanel:
      case PanelCode::CreatorChameleonPanel: {
        // Both cells are tested before either is set, so a failure leaves no lone creator behind.
        if (!b.Free(2, 8) || !b.Free(6, 8)) return false;
        b.SetPanel(2, 8, static_cast<PanelCode>(k.code));
        b.SetPanel(6, 8, static_cast<PanelCode>(k.code));
        if (static_cast<PanelCode>(k.code) == PanelCode::CreatorBombPanel) {
          L.enableTimeBomb = true;
          L.movePerTimeBomb = 4;
          L.minTimeBombCount = 0;
          L.maxTimeBombCount = 2;
          L.timeBombSpawnCountPerMove = 1;
          // Goals are laid before kinds, so a countdown already chosen by the numbered bomb goal
          // is kept.
          if (L.defaultFallBackTime <= 0) L.defaultFallBackTime = 20 - 2 * c.d;
        } else {
          L.enableChameleon = true;
          L.movePerChameleon = 3;
          L.minChameleonPieceCount = 0;
          L.maxChameleonPieceCount = 2;
          L.chameleonSpawnCountPerMove = 1;
          // The same columns as the two creators set above.
          L.chameleonSpawnColumn = {2, 6};
        }
        return true;
      }
      case PanelCode::CreatorSpiralPanel:
      case PanelCode::CreatorSpiralBombPanel: {
        if (!b.Free(4, 8)) return false;
        b.SetPanel(4, 8, static_cast<PanelCode>(k.code));
        L.enableSpiralSnow = true;
        L.movePerSpiralSnow = 4;
        L.minSpiralSnowCount = 0;
        L.maxSpiralSnowCount = 2;
        L.spiralSnowSpawnCountPerMove = 1;
        if (static_cast<PanelCode>(k.code) == PanelCode::CreatorSpiralBombPanel) {
          L.enableTimeBomb = true;
          L.movePerTimeBomb = 5;
          L.minTimeBombCount = 0;
          L.maxTimeBombCount = 1;
          L.timeBombSpawnCountPerMove = 1;
          // A countdown set earlier by a goal or another kind stays.
          if (L.defaultFallBackTime <= 0) L.defaultFallBackTime = 20 - 2 * c.d;
        }
        return true;
      }
      default: return false;
    }
  }
  const PieceCode code = static_cast<PieceCode>(k.code);
  // Two cells in rows 1 to 6 unless the switch says otherwise.
  int count = 2;
  CellTest where = Middle;
  switch (code) {
    case PieceCode::HorizontalPiece:
    case PieceCode::VerticalPiece:
    case PieceCode::XPiece:
    case PieceCode::BombPiece:
    case PieceCode::SpecialFive:
    // Harder levels get one of these instead of two. A single cell has to lie in the middle
    // column, so the kind is passed over when no free cell is left there.
    case PieceCode::GhostPiece: count = c.d == 0 ? 2 : 1; break;
    case PieceCode::RocketBombPiece: count = 2; break;
    case PieceCode::MysteryPiece: count = 3; break;
    default: break;
  }
  auto cells = PickMirrored(b, c.rng, count, where);
  if (cells.empty()) return false;
  for (const Cell& p : cells) {
    switch (code) {
      case PieceCode::StonePiece: b.SetPiece(p.x, p.y, code, 1 + c.rng.Below(3)); break;  // a direction code
      case PieceCode::MagicBubblePiece: b.SetPiece(p.x, p.y, code, 0, 1); break;
      case PieceCode::TimeBombPiece:
        b.SetPiece(p.x, p.y, code, RandomColour(c.rng, c.colours));
        // A looser countdown than the bomb goal gives: 26, 24 or 22 by rank.
        b.fallBackTime[Board::I(p.x, p.y)] = 26 - 2 * c.d;
        if (L.defaultFallBackTime <= 0) L.defaultFallBackTime = 20;
        break;
      default: b.SetPiece(p.x, p.y, code); break;
    }
  }
  // The pieces laid above are just the start; these settings let more appear during play. The
  // weights below add up to 100.
  if (code == PieceCode::MysteryPiece) {
    L.enableMysteryPiece = true;
    L.movePerMysteryPiece = 3;
    L.minMysteryPieceCount = 0;
    L.maxMysteryPieceCount = 2;
    L.mysteryPieceSpawnCountPerMove = 1;
    // Mostly a plain piece, else a waffle, a doughnut or a rocket.
    L.mysteryPieceConvertProbability = {10, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 70};
  }
  return true;
}

// The goals of the level at a position: the theme's goals in an order of its own, taken in turn, so that
// consecutive levels differ; later attempts take the next goal. Harder levels may add a collect goal.
std::vector<Goal> GoalsAt(const Recipe& r, int position, int attempt, int d, Rng& rng) {
  const int stage = StageOf(r, position);
  std::vector<Goal> usable;
  for (Goal g : r.goals)
    if (FirstStage(g) <= stage) usable.push_back(g);
  // Seeded by the theme and not by the position or attempt, so positions with the same usable
  // goals share one order and can step through it.
  Rng order = Rng::For(r.seed, {0xA11, static_cast<std::uint64_t>(r.themeIndex)});
  order.Shuffle(usable);
  // Four attempts share a goal before the next is tried: position 3 at attempt 5 with five usable
  // goals gives (2 + 1) % 5 = 3. At least one goal must be open at this stage, since the count is
  // the divisor.
  const size_t at = static_cast<size_t>(position - 1 + attempt / 4) % usable.size();
  std::vector<Goal> goals = {usable[at]};
  const Goal g = goals[0];
  // Leaves out a second collect goal, and the coin bag, which already sets its own amounts. The
  // candy jar and the numbered bombs also stand alone.
  const bool collectable = g != Goal::Collect && g != Goal::Yeti && g != Goal::CandyJar && g != Goal::TimeBomb;
  if (collectable && d >= 1 && std::find(r.goals.begin(), r.goals.end(), Goal::Collect) != r.goals.end() && rng.Chance(30))
    goals.push_back(Goal::Collect);
  return goals;
}

template <size_t N>
std::vector<int> Cells(const std::array<int, N>& a) {
  return std::vector<int>(a.begin(), a.end());
}

}  // namespace

std::string LevelPlan::Text() const {
  std::string s;
  for (size_t i = 0; i < goals.size(); ++i) (s += i ? "+" : "") += kGoalNames[static_cast<size_t>(goals[i])];
  // The first growth step passes exactly 1.0, so the plain comparison works. Two significant
  // digits are printed: 1.5 shows as x1.5 and 3.375 as x3.4.
  if (scale != 1.0) {
    char part[16];
    std::snprintf(part, sizeof part, " x%.2g", scale);
    s += part;
  }
  s += " on " + shape;
  for (size_t i = 0; i < kinds.size(); ++i) (s += i ? ", " : " with ") += KindName(kinds[i]);
  return s;
}

int StageOf(const Recipe& recipe, int position) { return StageOf(recipe.themeIndex, position); }

// The same recipe, position, attempt and scale give the same level. A null result means that a
// goal found no room; why then holds the reason and plan is only partly filled.
std::unique_ptr<Data::Level> LayLevel(const Recipe& recipe, int position, int attempt, LevelPlan& plan, std::string& why,
                                      double scale) {
  // The scale is not part of the seed, so a grown layout starts from the same draws and gets the
  // same goals and shape.
  Rng rng = Rng::For(recipe.seed, {static_cast<std::uint64_t>(position), static_cast<std::uint64_t>(attempt)});
  const Band& band = recipe.BandAt(position);
  // Ranks above 2 are laid like rank 2, which the formulas of the goals and kinds take as their
  // top.
  const int d = std::min(band.rank, 2);
  auto level = std::make_unique<Data::Level>();
  level->author = "levelgen";
  plan = LevelPlan{};
  plan.scale = scale;
  plan.goals = GoalsAt(recipe, position, attempt, d, rng);
  const Shape& shape = recipe.shapes[static_cast<size_t>(rng.Below(static_cast<int>(recipe.shapes.size())))];
  plan.shape = shape.name;
  Board board(shape);
  const bool jar = std::find(plan.goals.begin(), plan.goals.end(), Goal::CandyJar) != plan.goals.end();
  // A candy jar level uses five colours whatever the recipe says. This number also limits the
  // random piece colours, the collect goal and the spawn chances below.
  const int colours = jar ? 5 : recipe.colours;
  Ctx c{recipe, *level, board, rng, d, scale, colours, StageOf(recipe, position), why};

  // Goals go first, while the board is still empty, because failing one discards the level; the
  // kinds take what is left.
  for (Goal g : plan.goals)
    if (!LayGoal(c, g)) return nullptr;

  // Beside the goal: one kind on an easy level, one or two on harder ones, sharing the band's obstacle cells.
  std::vector<Kind> layable;
  for (const Kind& k : recipe.kinds)
    if (Layable(c, k, plan.goals)) layable.push_back(k);
  rng.Shuffle(layable);
  const int wanted = band.densityHi <= 0 ? 0 : std::min<int>(static_cast<int>(layable.size()), d == 0 ? 1 : 1 + rng.Below(2));
  // 81 cells at a density of 12 % give 9 obstacle cells, and two wanted kinds get 4 each by whole
  // division.
  const int cells = board.CellCount() * rng.Between(band.densityLo, band.densityHi) / 100;
  for (const Kind& k : layable) {
    // Counts the kinds really laid, so one without room is replaced by the next in the shuffled
    // list until enough are in or the list ends.
    if (static_cast<int>(plan.kinds.size()) >= wanted) break;
    if (LayKind(c, k, wanted > 0 ? cells / wanted : 0)) plan.kinds.push_back(k);
  }

  // Copied once everything is laid. Goal amounts, spawn settings and pictures are not on the
  // board; they went straight into the level.
  level->panels = Cells(board.panels);
  level->strengths = Cells(board.strengths);
  level->shaded = Cells(board.shaded);
  level->pieces = Cells(board.pieces);
  level->pieceStrengths = Cells(board.pieceStrengths);
  level->colors = Cells(board.colors);
  level->fallBackTime = Cells(board.fallBackTime);
  level->panelInfos.assign(board.infos.begin(), board.infos.end());
  level->isMaxMovesGame = true;
  // One entry per colour: those in play share the same weight and the rest stay at 0, so with five
  // colours the sixth does not drop.
  level->normalProbability.assign(6, 0);
  for (int i = 0; i < colours; ++i) level->normalProbability[static_cast<size_t>(i)] = 100;
  level->enableEasy = true;
  level->activateEasy = 3;
  level->easyProbability = level->normalProbability;
  level->allowedMoves = 60;  // the budget and the star scores come from the measured plays
  level->scoreToReach = {1000, 2000, 3000};
  return level;
}

}  // namespace levelgen
