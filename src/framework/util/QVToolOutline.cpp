// Outline meshes from rectangles and cell sets: label the groups of a cell bitmap, trace each contour
// with marching squares on the corner lattice, round the corners and lay a textured ribbon along it.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "framework/diagnostics/Debugger.h"
#include "framework/util/QVTool.h"
#include "runtime/Log.h"
#include "runtime/draw/Mesh.h"

using rt::Vector2;
using rt::Vector3;

namespace QVCommon {

namespace {

// The direction turned a quarter turn counter-clockwise: the left-hand side walking from a to b.
Vector3 SideVector(const Vector3& a, const Vector3& b) { return Vector3::Cross(b - a, Vector3(0, 0, -1)).normalized(); }

// Writes the vertex pair of path point k, with m pointing to the left of the walk. Inner lays the
// ribbon on the right-hand side and Outer on the left. Left is outside on the clockwise path of
// CreateBoundMeshFromRect, but on the counter-clockwise contours of CreateEdgePointsForLabel it is
// the side of the labelled cells. The right-hand vertex has the even index in each case, which
// keeps the triangle winding the same.
void SetPair(std::vector<Vector3>& verts, int k, const Vector3& a, const Vector3& m, LineOffset offset) {
  switch (offset) {
    case LineOffset::Inner:
      verts[2 * k] = a - m;
      verts[2 * k + 1] = a;
      break;
    case LineOffset::Outer:
      verts[2 * k] = a;
      verts[2 * k + 1] = a + m;
      break;
    case LineOffset::Centered:
    default:
      verts[2 * k] = a - m / 2.f;
      verts[2 * k + 1] = a + m / 2.f;
      break;
  }
}

// One move of the contour walk between neighbouring lattice corners; None stands for the time
// before the first move.
enum class Step { None, Left, Down, Right, Up };

// Lays the contour of a label out in the world, rounds it and makes its ribbon; null without contour.
std::shared_ptr<rt::Mesh> ContourMesh(const ByteGrid& labels, int label, float blockSize, float round, float lineWidth,
                                      float lineUVScale, bool flipY, LineOffset offset) {
  std::vector<Point> contour = QVTool::CreateEdgePointsForLabel(labels, label);
  if (contour.empty()) return nullptr;
  std::vector<Vector3> world;
  world.reserve(contour.size());
  const Vector3 half(blockSize / 2.f, blockSize / 2.f, 0);
  // Lattice corner p is the upper right corner of cell p, and cells are centred on multiples of
  // blockSize, hence the half block. With blockSize 2, corners (-1, -1) and (0, 0) land on (-1,
  // -1) and (1, 1), the two ends of cell (0, 0).
  for (const Point& p : contour) world.push_back(Vector3(p.X * blockSize, p.Y * blockSize, 0) + half);
  return QVTool::CreateLineMesh(QVTool::MakeRound(world, round), lineWidth, lineUVScale, flipY, true, offset);
}

}  // namespace

std::shared_ptr<rt::Mesh> QVTool::CreateLineMesh(const std::vector<Vector3>& pos, float lineWidth, float uvScale,
                                                 bool flipY, bool closed, LineOffset Loffset) {
  const int n = static_cast<int>(pos.size());
  Pallomir::Diagnostics::Debugger::Assert(n > 1, "QVTool.CreateLineMesh pos lenth fail : " + std::to_string(n));
  auto mesh = std::make_shared<rt::Mesh>();
  // The code below needs at least one segment, as it reads pos[n - 2]; the caller gets an empty
  // mesh here, not null.
  if (n < 2) return mesh;

  // Each segment is a quad between vertex pairs k and k + 1, cut along the diagonal from b to b +
  // 3. Neighbouring segments share a pair, so n points need only 2n vertices.
  std::vector<int> triangles(6 * (n - 1));
  for (int k = 0; k < n - 1; ++k) {
    const int b = 2 * k;
    int* t = &triangles[6 * k];
    t[0] = b;
    t[1] = b + 3;
    t[2] = b + 2;
    t[3] = b;
    t[4] = b + 1;
    t[5] = b + 3;
  }

  // U runs with the distance along the path, stretched to a whole number of repeats.
  std::vector<float> d(n, 0.f);
  for (int i = 1; i < n; ++i) d[i] = d[i - 1] + (pos[i - 1] - pos[i]).magnitude();
  const float length = d[n - 1];
  if (length > 0.f) {
    // The last U becomes repeats * uvScale: a length of 3.6 with uvScale 0.5 gives 4 repeats and
    // ends at U 2. A length under 0.5 gives 0 repeats and U 0 throughout.
    const int repeats = static_cast<int>(length + 0.5f);
    for (float& v : d) v = repeats * uvScale * v / length;
  }

  std::vector<Vector3> verts(2 * n);
  std::vector<Vector2> uv(2 * n);
  const float v0 = flipY ? 1.f : 0.f;
  const float v1 = flipY ? 0.f : 1.f;
  // A closed path enters its first point along the last segment, so that side is averaged into the
  // first pair. The zero vector of an open path leaves the first side alone, and the ribbon starts
  // square.
  Vector3 prev = closed ? SideVector(pos[n - 2], pos[n - 1]) : Vector3::zero();
  for (int k = 0; k < n - 1; ++k) {
    const Vector3& a = pos[k];
    const Vector3& b = pos[k + 1];
    // Each pair stands along the average of the sides before and after its point. At a right-angle
    // turn with lineWidth 1 that is 45 degrees off both, which leaves a width of about 0.71.
    const Vector3 cur = SideVector(a, b);
    // Not lengthened at corners: the ribbon narrows there.
    const Vector3 m = (prev + cur).normalized() * lineWidth;
    SetPair(verts, k, a, m, Loffset);
    uv[2 * k] = Vector2(d[k], v0);
    uv[2 * k + 1] = Vector2(d[k], v1);
    if (k == n - 2) {
      SetPair(verts, k + 1, b, cur * lineWidth, Loffset);
      uv[2 * k + 2] = Vector2(d[n - 1], v0);
      uv[2 * k + 3] = Vector2(d[n - 1], v1);
    }
    prev = cur;
  }

  mesh->vertices = std::move(verts);
  mesh->uv = std::move(uv);
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateBounds();
  return mesh;
}

// Replaces each right-angled corner by three points. A corner at (0, 0) coming from +x and leaving
// to +y with radius 1 becomes (1, 0), (0.3, 0.3), (0, 1). The radius should stay within half the
// shortest edge, or the points of neighbouring corners pass each other.
std::vector<Vector3> QVTool::MakeRound(const std::vector<Vector3>& vec, float radius) {
  const int count = static_cast<int>(vec.size());
  if (count < 3) return vec;  // not a closed path: nothing to round
  std::vector<Vector3> out;
  out.reserve(count * 3);
  for (int i = 0; i < count; ++i) {
    // The path repeats its first point at the end, so both ends step over the duplicate to find
    // their real neighbour.
    const int previous = i == 0 ? count - 2 : i - 1;
    const int next = i == count - 1 ? 1 : i + 1;
    const Vector3& p = vec[i];
    const Vector3 u = (vec[previous] - p).normalized();
    const Vector3 w = (vec[next] - p).normalized();
    // The dot product of unit vectors is the cosine of the angle: near 0 at a right angle, -1 on a
    // straight run, whose points are kept unchanged.
    if (std::fabs(Vector3::Dot(u, w)) < 0.1f) {
      out.push_back(p + u * radius);
      out.push_back(p + (u + w) * radius * 0.3f);
      out.push_back(p + w * radius);
    } else {
      out.push_back(p);
    }
  }
  return out;
}

std::shared_ptr<rt::Mesh> QVTool::CreateBoundMeshFromRect(const rt::Rect& rc, float lineWidth, float radius,
                                                          float uvScale, LineOffset Loffset) {
  // Clockwise, with the first corner repeated at the end as MakeRound and the closed ribbon
  // require.
  const std::vector<Vector3> path = {
      {rc.xMin(), rc.yMin(), 0}, {rc.xMin(), rc.yMax(), 0}, {rc.xMax(), rc.yMax(), 0},
      {rc.xMax(), rc.yMin(), 0}, {rc.xMin(), rc.yMin(), 0},
  };
  return CreateLineMesh(MakeRound(path, radius), lineWidth, uvScale, false, true, Loffset);
}

std::shared_ptr<rt::Mesh> QVTool::CreateBoundMeshFromBlocks(const std::vector<Point>& blks, float blockSize,
                                                            float /*border*/, float round, float lineWidth,
                                                            float lineUVScale, LineOffset outsideLineOffset,
                                                            LineOffset insideLineOffset) {
  auto combined = std::make_shared<rt::Mesh>();
  int xmax = 0;
  int ymax = 0;
  for (const Point& p : blks) {
    // Cells must lie at non-negative coordinates; others cannot be placed on the grid.
    if (p.X < 0 || p.Y < 0) {
      rt::Log::Error("CreateBoundMeshFromBlocks : cell " + p.ToString() + " is out of range");
      return combined;
    }
    xmax = std::max(xmax, p.X + 1);
    ymax = std::max(ymax, p.Y + 1);
  }
  if (blks.empty()) return combined;

  std::vector<rt::CombineInstance> parts;
  auto add = [&parts](std::shared_ptr<rt::Mesh> m) {
    if (m) parts.push_back({std::move(m), 0, rt::Matrix4x4::identity()});
  };

  // Groups: cells touching at an edge or a corner belong together.
  const ByteGrid bitmap = CreateBitMapFromBlocks(blks, 1, 0, xmax, ymax);
  ByteGrid labels(xmax, ymax);
  const int count = ConnectedComponentLabeling(bitmap, labels, xmax, ymax, true);
  for (int label = 1; label <= count; ++label)
    add(ContourMesh(labels, label, blockSize, round, lineWidth, lineUVScale, false, outsideLineOffset));

  // Holes: empty areas, joined through edges only, that reach no side of the grid.
  const ByteGrid empties = CreateBitMapFromBlocks(blks, 0, 1, xmax, ymax);
  ByteGrid holeLabels(xmax, ymax);
  // Empty cells do not join across corners, so a diagonal joint between occupied cells closes off
  // what lies behind it. Cells (1, 0), (0, 1), (2, 1) and (1, 2) form one group, and (1, 1) is its
  // hole although the empty (0, 0) touches it at a corner.
  const int count2 = ConnectedComponentLabeling(empties, holeLabels, xmax, ymax, false);
  // Slot 0 stands for the occupied cells and may be cleared freely, as the loop below begins at 1.
  // Labels merged away stay true but have no cell, so ContourMesh returns null for them and add
  // drops it.
  std::vector<bool> candidate(count2 + 1, true);
  for (int y = 0; y < ymax; ++y) {
    candidate[holeLabels.at(0, y)] = false;
    candidate[holeLabels.at(xmax - 1, y)] = false;
  }
  for (int x = 0; x < xmax; ++x) {
    candidate[holeLabels.at(x, 0)] = false;
    candidate[holeLabels.at(x, ymax - 1)] = false;
  }
  // The walk keeps the labelled cells on its left, and here those are the empty ones. Flipping V
  // makes the V = 1 edge face the occupied cells, as it does on the group contours.
  for (int label = 1; label <= count2; ++label)
    if (candidate[label])
      add(ContourMesh(holeLabels, label, blockSize, round, lineWidth, lineUVScale, true, insideLineOffset));

  if (!parts.empty()) combined->CombineMeshes(parts, true, false);
  combined->RecalculateBounds();
  return combined;
}

ByteGrid QVTool::CreateBitMapFromBlocks(const std::vector<Point>& blks, std::uint8_t posVal, std::uint8_t negVal,
                                        int xmax, int ymax) {
  ByteGrid grid(xmax, ymax, negVal);
  for (const Point& p : blks)
    if (grid.Inside(p.X, p.Y)) grid.at(p.X, p.Y) = posVal;
  return grid;
}

// Returns the distinct non-zero labels to the left, upper left, above and upper right, smallest
// first. The coordinates can fall outside the grid, so they are read through Grid; at() has no
// range check.
std::vector<std::uint8_t> QVTool::Get5Neighbors(const ByteGrid& grid, Point cur) {
  std::vector<std::uint8_t> out;
  for (const Point& d : {Point(-1, 0), Point(-1, 1), Point(0, 1), Point(1, 1)})
    if (std::uint8_t v = Grid(grid, cur.X + d.X, cur.Y + d.Y)) out.push_back(v);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<std::uint8_t> QVTool::Get3Neighbors(const ByteGrid& grid, Point cur) {
  std::vector<std::uint8_t> out;
  for (const Point& d : {Point(-1, 0), Point(0, 1)})
    if (std::uint8_t v = Grid(grid, cur.X + d.X, cur.Y + d.Y)) out.push_back(v);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The first pass gives cells provisional labels and notes which ones meet; the last replaces each
// by the smallest of its set. The labels grid must be zero on entry, as cells without data are not
// written. Labels are bytes with 0 for none, which leaves room for 255. The result is the largest
// label left, not the number of groups: if 2 merges into 1 and 3 stays, it is 3.
int QVTool::ConnectedComponentLabeling(const ByteGrid& data, ByteGrid& labels, int xmax, int ymax, bool use8Way) {
  // Keys are made in ascending order, so the map's order is the order of creation.
  std::map<int, std::set<int>> equivalent;
  int next = 1;
  xmax = std::min({xmax, data.xmax, labels.xmax});
  ymax = std::min({ymax, data.ymax, labels.ymax});

  // Top row first, then left to right. The neighbour functions look only at cells this order has
  // passed, so their offsets depend on it.
  for (int y = ymax - 1; y >= 0; --y) {
    for (int x = 0; x < xmax; ++x) {
      if (data.at(x, y) == 0) continue;
      const std::vector<std::uint8_t> n = use8Way ? Get5Neighbors(labels, {x, y}) : Get3Neighbors(labels, {x, y});
      int label;
      if (n.empty()) {
        label = static_cast<std::uint8_t>(next);
        equivalent[label] = {label};
        next = label + 1;
      } else {
        label = n.front();
        for (std::uint8_t member : n) equivalent[member].insert(n.begin(), n.end());
      }
      labels.at(x, y) = static_cast<std::uint8_t>(label);
    }
  }

  // One merge sweep.
  for (auto& [k, members] : equivalent) {
    // If 1 met 2 and 2 met 3, set 2 is {1, 2, 3}. It hands 1 on to set 3, whose cells then become
    // 1.
    const std::set<int> own = members;
    for (int m : own)
      if (m != k) equivalent[m].insert(own.begin(), own.end());
  }

  int largest = 0;
  for (int y = ymax - 1; y >= 0; --y) {
    for (int x = 0; x < xmax; ++x) {
      std::uint8_t& l = labels.at(x, y);
      if (l == 0) continue;
      auto it = equivalent.find(l);
      if (it != equivalent.end() && !it->second.empty()) l = static_cast<std::uint8_t>(*it->second.begin());
      largest = std::max<int>(largest, l);
    }
  }
  return largest;
}

// Packs the four cells around a lattice corner into bits: 1 lower left, 2 lower right, 4 upper
// right, 8 upper left.
int QVTool::MarchingSquareVal(const ByteGrid& data, int x, int y, std::uint8_t v) {
  int value = 0;
  if (Grid(data, x, y) == v) value |= 1;
  if (Grid(data, x + 1, y) == v) value |= 2;
  if (Grid(data, x + 1, y + 1) == v) value |= 4;
  if (Grid(data, x, y + 1) == v) value |= 8;
  return value;
}

// Searches the lowest row first, each from the left. CreateEdgePointsForLabel relies on this:
// nothing of the label lies below the cell found or left of it in its row, so the cell's lower
// left corner is on the contour.
Point QVTool::FindFirstOccurance(const ByteGrid& grid, std::uint8_t val) {
  for (int y = 0; y < grid.ymax; ++y)
    for (int x = 0; x < grid.xmax; ++x)
      if (grid.at(x, y) == val) return {x, y};
  return {-1, -1};
}

// Walks counter-clockwise with the label on the left. A lone cell at (1, 1) yields the codes 4, 8,
// 1, 2 and the points (0, 0), (1, 0), (1, 1), (0, 1), (0, 0). An absent label or a failed walk
// gives an empty list.
std::vector<Point> QVTool::CreateEdgePointsForLabel(const ByteGrid& labels, int labelIndex) {
  const auto v = static_cast<std::uint8_t>(labelIndex);
  const Point f = FindFirstOccurance(labels, v);
  if (f.X < 0) return {};
  const Point start(f.X - 1, f.Y - 1);
  Point p = start;
  const int initial = MarchingSquareVal(labels, p.X, p.Y, v);
  if (initial == 0 || initial == 15) {
    rt::Log::Error("CreateBoundMeshFromBlocks initialVal(" + std::to_string(initial) + ") is out of range " +
                   p.ToString());
    return {};
  }

  std::vector<Point> contour{p};
  Step previous = Step::None;
  // A contour visits each lattice corner at most twice; more steps than that means a broken grid.
  const size_t limit = 2 * static_cast<size_t>(labels.xmax + 2) * (labels.ymax + 2) + 4;
  while (contour.size() <= limit) {
    const int w = MarchingSquareVal(labels, p.X, p.Y, v);
    Step step;
    switch (w) {
      case 1: case 3: case 7: step = Step::Left; break;
      case 2: case 6: case 14: step = Step::Down; break;
      case 4: case 12: case 13: step = Step::Right; break;
      case 8: case 9: case 11: step = Step::Up; break;
      // Two cells of the label touch here only diagonally, so the way of arrival decides. Coming
      // Up beside the lower left cell, the walk goes Right beneath the upper right one, which
      // keeps corner-joined cells in one loop.
      case 5: step = previous == Step::Up ? Step::Right : Step::Left; break;
      case 10: step = previous == Step::Left ? Step::Up : Step::Down; break;
      default:
        rt::Log::Error("CreateBoundMeshFromBlocks MarchingSquareVal for " + p.ToString() + " is " + std::to_string(w));
        return {};
    }
    switch (step) {
      case Step::Left: --p.X; break;
      case Step::Down: --p.Y; break;
      case Step::Right: ++p.X; break;
      case Step::Up: ++p.Y; break;
      case Step::None: break;
    }
    contour.push_back(p);
    previous = step;
    if (p == start) return contour;
  }
  rt::Log::Error("CreateBoundMeshFromBlocks : the contour of label " + std::to_string(labelIndex) + " does not close");
  return {};
}

void QVTool::Print(const ByteGrid& board) {
  std::string text;
  // Highest row first, so that y grows upward in the text as well.
  for (int y = board.ymax - 1; y >= 0; --y) {
    for (int x = 0; x < board.xmax; ++x) text += std::to_string(board.at(x, y));
    text += '\n';
  }
  rt::Log::Info(text);
}

}  // namespace QVCommon
