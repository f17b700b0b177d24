/*
 * Checks the steps that turn a set of board cells into an outline mesh: a bitmap of the cells,
 * labels for connected areas, a closed contour per label, rounded corners, and a ribbon of
 * triangles along the path. Trace runs the steps up to the contours, while Outline runs the whole
 * chain and returns the mesh. Other tests call single steps with small inputs whose points and
 * vertex counts can be worked out by hand. Labels mark areas and 0 means unlabelled, both for
 * filled groups and for the empty areas that may be holes.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/util/QVTool.h"
#include "runtime/draw/Mesh.h"

using QVCommon::ByteGrid;
using QVCommon::LineOffset;
using QVCommon::QVTool;
using rt::LogType;
using rt::Vector2;
using rt::Vector3;

namespace {

class QVToolOutlineTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    UseCountry("KR");
  }
};

// Every contour of a cell set: groups by label, then holes, as the mesh builder takes them.
struct Contours {
  std::vector<std::vector<Point>> groups, holes;
};

// Labels the cells twice: once filled, to get the groups, and once inverted, to get the holes. The
// grid starts at 0 and ends one past the largest coordinate, so cells must not be negative.
Contours Trace(const std::vector<Point>& cells) {
  int xmax = 0, ymax = 0;
  for (const Point& p : cells) {
    xmax = std::max(xmax, p.X + 1);
    ymax = std::max(ymax, p.Y + 1);
  }
  Contours out;
  ByteGrid labels(xmax, ymax);
  // Filled cells are joined across corners as well (the last argument), so two cells touching at a
  // corner form one group with one contour.
  int count = QVTool::ConnectedComponentLabeling(QVTool::CreateBitMapFromBlocks(cells, 1, 0, xmax, ymax), labels, xmax,
                                                 ymax, true);
  // The count is the highest label, not the number of areas. Labels below it can be unused, and
  // those give an empty contour that is skipped.
  for (int l = 1; l <= count; ++l)
    if (auto c = QVTool::CreateEdgePointsForLabel(labels, l); !c.empty()) out.groups.push_back(c);
  ByteGrid holes(xmax, ymax);
  // Here 0 and 1 are swapped and joining goes over sides only. Empty areas that meet at a corner
  // stay apart, which matches filled cells being joined there.
  int count2 = QVTool::ConnectedComponentLabeling(QVTool::CreateBitMapFromBlocks(cells, 0, 1, xmax, ymax), holes, xmax,
                                                  ymax, false);
  for (int l = 1; l <= count2; ++l) {
    // An empty area that reaches the border of the grid is open to the outside and not a hole. In
    // the 3 x 3 ring the centre (1, 1) touches no border and counts; beside the two
    // corner-touching cells, (1, 0) and (0, 1) both do and are dropped.
    bool edge = false;
    for (int y = 0; y < ymax; ++y) edge |= holes.at(0, y) == l || holes.at(xmax - 1, y) == l;
    for (int x = 0; x < xmax; ++x) edge |= holes.at(x, 0) == l || holes.at(x, ymax - 1) == l;
    if (!edge)
      if (auto c = QVTool::CreateEdgePointsForLabel(holes, l); !c.empty()) out.holes.push_back(c);
  }
  return out;
}

// Fixes all settings except the cells, so that the vertex and index counts in the tests depend on
// the shape alone.
std::shared_ptr<rt::Mesh> Outline(const std::vector<Point>& cells) {
  return QVTool::CreateBoundMeshFromBlocks(cells, 1.f, 0.f, 0.07f, 0.15f, 3.f, LineOffset::Centered,
                                           LineOffset::Centered);
}

TEST_F(QVToolOutlineTest, ContoursOfTheCellSets) {
  struct Row {
    const char* what;
    std::vector<Point> cells;
    std::vector<std::vector<Point>> groups, holes;
    // A negative count means that the mesh size is not checked for that row.
    int vertices, indices;
  };
  // Cell (x, y) spans the grid points x - 1 to x and y - 1 to y, so cell (2, 3) runs from (1, 2)
  // to (2, 3), and a contour repeats its first point to close. Rounding turns a corner into three
  // points, and the first corner counts at both ends. One cell gives 5 + 2 * 5 = 15 points, with
  // two vertices per point (30) and six indices per step (14 * 6 = 84). The ring has 13 + 10 = 23
  // points outside and 15 inside.
  const std::vector<Row> rows = {
      {"one cell", {{2, 3}}, {{{1, 2}, {2, 2}, {2, 3}, {1, 3}, {1, 2}}}, {}, 30, 84},
      {"ring around an empty centre",
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}},
       {{{-1, -1}, {0, -1}, {1, -1}, {2, -1}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {-1, 2}, {-1, 1}, {-1, 0}, {-1, -1}}},
       {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
       2 * 23 + 2 * 15, 6 * 22 + 6 * 14},
      {"corner touch",
       {{0, 0}, {1, 1}},
       {{{-1, -1}, {0, -1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {-1, 0}, {-1, -1}}},
       {},
       -1, -1},
      {"two apart", {{0, 0}, {2, 0}},
       {{{-1, -1}, {0, -1}, {0, 0}, {-1, 0}, {-1, -1}}, {{1, -1}, {2, -1}, {2, 0}, {1, 0}, {1, -1}}}, {}, 60, 168},
      {"an L",
       {{0, 0}, {1, 0}, {0, 1}},
       {{{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}},
       {},
       -1, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Contours c = Trace(r.cells);
    EXPECT_EQ(c.groups, r.groups);
    EXPECT_EQ(c.holes, r.holes);
    auto mesh = Outline(r.cells);
    ASSERT_TRUE(mesh);
    if (r.vertices >= 0) {
      EXPECT_EQ(mesh->vertexCount(), r.vertices);
      EXPECT_EQ(static_cast<int>(mesh->triangles.size()), r.indices);
    }
    EXPECT_EQ(mesh->uv.size(), mesh->vertices.size());
    EXPECT_TRUE(mesh->IndicesValid());
    EXPECT_EQ(mesh->subMeshCount(), 1);
  }
}

TEST_F(QVToolOutlineTest, OneCellRoundsIntoFifteenPoints) {
  // The contour of cell (2, 3), moved by half a cell so that whole numbers are cell centres.
  const std::vector<Vector3> world = {{1.5f, 2.5f, 0}, {2.5f, 2.5f, 0}, {2.5f, 3.5f, 0}, {1.5f, 3.5f, 0}, {1.5f, 2.5f, 0}};
  auto round = QVTool::MakeRound(world, 0.1f);
  ASSERT_EQ(round.size(), 15u);
  // The first corner is rounded at both ends, so the path starts and ends on the same three points.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(round[i].x, round[12 + i].x, 1e-5f);
    EXPECT_NEAR(round[i].y, round[12 + i].y, 1e-5f);
  }
  // Rounding starts 0.1 before the corner and ends 0.1 after it: the path enters at (1.5, 2.6) and
  // leaves at (1.6, 2.5).
  EXPECT_NEAR(round[0].y, 2.6f, 1e-5f);  // towards the previous corner (1.5, 3.5)
  EXPECT_NEAR(round[2].x, 1.6f, 1e-5f);  // towards the next corner (2.5, 2.5)
  // A straight point is kept as it is.
  auto straight = QVTool::MakeRound({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 0, 0}}, 0.1f);
  EXPECT_EQ(straight[1], Vector3(1, 0, 0));
}

TEST_F(QVToolOutlineTest, LineMeshOfTwoPointsByOffset) {
  const std::vector<Vector3> path = {{0, 0, 0}, {2, 0, 0}};
  struct Row {
    LineOffset offset;
    std::vector<Vector3> vertices;
  };
  const Row rows[] = {
      {LineOffset::Centered, {{0, -0.5f, 0}, {0, 0.5f, 0}, {2, -0.5f, 0}, {2, 0.5f, 0}}},
      {LineOffset::Outer, {{0, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}}},
      {LineOffset::Inner, {{0, -1, 0}, {0, 0, 0}, {2, -1, 0}, {2, 0, 0}}},
  };
  // The path runs along +x with width 1, so its left side is +y. Each path point gives a right
  // vertex and then a left one: Centered puts them at -0.5 and 0.5, Outer at 0 and 1, Inner at -1
  // and 0. Texture coordinates and triangles do not depend on the offset, and both triangles wind
  // clockwise.
  for (const Row& r : rows) {
    auto mesh = QVTool::CreateLineMesh(path, 1.f, 1.f, false, false, r.offset);
    EXPECT_EQ(mesh->vertices, r.vertices) << static_cast<int>(r.offset);
    EXPECT_EQ(mesh->uv, (std::vector<Vector2>{{0, 0}, {0, 1}, {2, 0}, {2, 1}}));
    EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 3, 2, 0, 1, 3}));
  }
  // Flipping swaps the second texture coordinate within each vertex pair and leaves the positions
  // alone.
  auto flipped = QVTool::CreateLineMesh(path, 1.f, 1.f, true, false, LineOffset::Centered);
  EXPECT_EQ(flipped->uv, (std::vector<Vector2>{{0, 1}, {0, 0}, {2, 1}, {2, 0}}));
  EXPECT_FLOAT_EQ(flipped->bounds.size().y, 1.f);
}

TEST_F(QVToolOutlineTest, TextureRepeatsAWholeNumberOfTimes) {
  auto mesh = QVTool::CreateLineMesh({{0, 0, 0}, {1.2f, 0, 0}, {2.4f, 0, 0}}, 0.2f, 3.f, false, false,
                                     LineOffset::Centered);
  // The length of 2.4 is brought to 2 whole units before it is multiplied by 3. The middle point
  // lies half-way along, so it gets 3; its index is 2 because every path point has two vertices.
  EXPECT_FLOAT_EQ(mesh->uv.back().x, 6.f);  // 2 x 3, not 7.2
  EXPECT_FLOAT_EQ(mesh->uv[2].x, 3.f);
}

TEST_F(QVToolOutlineTest, HoleRibbonIsFlippedAndRectOutlineRounded) {
  const std::vector<Point> ring = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  auto mesh = Outline(ring);
  // The hole's ribbon starts after the group's 46 vertices with its second coordinate flipped.
  ASSERT_GE(mesh->uv.size(), 48u);
  // Within a ribbon the second coordinate alternates, 0 then 1 for the group and 1 then 0 for the
  // hole, so entries 46 and 47 are the hole's first pair.
  EXPECT_FLOAT_EQ(mesh->uv[0].y, 0.f);
  EXPECT_FLOAT_EQ(mesh->uv[46].y, 1.f);
  EXPECT_FLOAT_EQ(mesh->uv[47].y, 0.f);

  auto rect = QVTool::CreateBoundMeshFromRect(rt::Rect(0, 0, 4, 2), 0.1f, 0.2f, 3.f, LineOffset::Outer);
  EXPECT_EQ(rect->vertexCount(), 30);  // four corners, the first twice: 15 points
  // Outer lies outside the rectangle: walked up the left edge, the left-hand side points out.
  EXPECT_LT(rect->bounds.min().x, 0.f);
  EXPECT_GT(rect->bounds.max().y, 2.f);
}

TEST_F(QVToolOutlineTest, FullBoardAndLabelsOfScatteredCells) {
  std::vector<Point> board;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) board.push_back({x, y});
  auto mesh = Outline(board);
  // Nine points per side make 36, plus the repeated start. Rounding adds two points at each of
  // five corner entries, giving 47 points and 94 vertices.
  EXPECT_EQ(mesh->vertexCount(), 2 * (37 + 2 * 5));  // 37 contour points, four corners rounded, the first twice
  // The board spans -0.5 to 8.5, so its middle is 4.
  EXPECT_NEAR(mesh->bounds.center.x, 4.f, 1e-4f);  // cell centres at whole numbers

  // A checkerboard is one 8-connected group but many 4-connected empty areas.
  std::vector<Point> checker;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x)
      if ((x + y) % 2 == 0) checker.push_back({x, y});
  ByteGrid labels(9, 9);
  int largest = QVTool::ConnectedComponentLabeling(QVTool::CreateBitMapFromBlocks(checker, 1, 0, 9, 9), labels, 9, 9, true);
  std::set<int> used;
  for (auto l : labels.cells)
    if (l) used.insert(l);
  EXPECT_EQ(used.size(), 1u);
  // Compared with the label in use and not with 1, since joining areas during labelling may leave
  // a higher number as the one that remains.
  EXPECT_EQ(largest, *used.begin());
  ByteGrid empties(9, 9);
  QVTool::ConnectedComponentLabeling(QVTool::CreateBitMapFromBlocks(checker, 0, 1, 9, 9), empties, 9, 9, false);
  std::set<int> apart;
  for (auto l : empties.cells)
    if (l) apart.insert(l);
  // Of the 81 cells 41 are filled. The other 40 have filled cells on all their sides, so each is
  // an area of its own.
  EXPECT_EQ(apart.size(), 40u);
  // Reading outside the grid gives 0, both before the first column and at x = 9, one past the
  // last. Neighbours of a border cell can therefore be read without a bounds check.
  EXPECT_EQ(QVTool::Grid(labels, -1, 0), 0);
  EXPECT_EQ(QVTool::Grid(labels, Point(9, 0)), 0);
  EXPECT_EQ(QVTool::FindFirstOccurance(labels, 200), Point(-1, -1));
}

TEST_F(QVToolOutlineTest, BadInputIsLoggedAndNeutral) {
  rt::LogCapture log;
  auto mesh = QVTool::CreateLineMesh({{1, 1, 0}}, 1.f, 1.f, false, false, LineOffset::Centered);
  // One point makes no line: the failure is logged with the point count, and the result is an
  // empty mesh, not null.
  EXPECT_EQ(mesh->vertexCount(), 0);
  EXPECT_EQ(log.Count(LogType::Exception, "[ASSERT]_QVTool.CreateLineMesh_pos_lenth_fail_:_1"), 1);

  // A label whose start window is empty: the error line and no contour.
  ByteGrid odd(3, 3);
  odd.at(1, 1) = 5;
  EXPECT_TRUE(QVTool::CreateEdgePointsForLabel(odd, 7).empty());
  // Label 5 covers a single cell, so its contour is four corners plus the repeated start.
  EXPECT_EQ(QVTool::CreateEdgePointsForLabel(odd, 5).size(), 5u);

  EXPECT_EQ(Outline({})->vertexCount(), 0);
  // The negative cell is left out and named in one error line. With no other cell left, the mesh
  // is empty but still exists.
  EXPECT_EQ(Outline({{-1, 2}})->vertexCount(), 0);
  EXPECT_EQ(log.Count(LogType::Error, "[-1,2]"), 1);
  ByteGrid small(2, 2);
  small.at(1, 0) = 3;
  QVTool::Print(small);
  // Rows are printed from the highest y down: y = 1 gives 00 first, then y = 0 gives 03 with the
  // value at x = 1.
  EXPECT_EQ(log.Count(LogType::Log, "00\n03\n"), 1);
}

}  // namespace
