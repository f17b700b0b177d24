#pragma once
// An integer board coordinate (column X, row Y, rows growing upward) and the board's two direction
// vocabularies: the eight neighbour directions of cells and the compass answer of DirectionTo.
// Values outside the 9 x 9 board are legal; the controller's lookups simply do not find them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The eight neighbour directions used by cells, link rules and line powers.
enum class QKV_DIRECTION : std::int32_t {
  NONE = 0,
  UP = 1,
  DOWN = 2,
  LEFT = 3,
  RIGHT = 4,
  UPRIGHT = 5,
  UPLEFT = 6,
  DOWNLEFT = 7,
  DOWNRIGHT = 8,
};

struct Point {
  enum class CardinalDirection : int { None = -1, N = 0, NE = 1, E = 2, SE = 3, S = 4, SW = 5, W = 6, NW = 7 };

  std::int32_t X = 0;
  std::int32_t Y = 0;

  static const Point Empty;

  constexpr Point() = default;
  constexpr Point(std::int32_t x, std::int32_t y) : X(x), Y(y) {}
  // Each coordinate clamped into [min, max] on its own.
  Point(std::int32_t x, std::int32_t y, std::int32_t min, std::int32_t max);

  void Set(const Point& other) { *this = other; }
  void Set(std::int32_t x, std::int32_t y) {
    X = x;
    Y = y;
  }
  // this = p1 - p2, component by component (then clamped when a range is given).
  void SetFromOffset(const Point& p1, const Point& p2);
  void SetFromOffset(const Point& p1, const Point& p2, std::int32_t min, std::int32_t max);

  friend constexpr bool operator==(const Point& a, const Point& b) { return a.X == b.X && a.Y == b.Y; }
  friend constexpr bool operator!=(const Point& a, const Point& b) { return !(a == b); }
  friend constexpr Point operator-(const Point& a, const Point& b) { return {a.X - b.X, a.Y - b.Y}; }

  // A missing point fails the framework assertion and compares unequal.
  bool Equals(const Point* other) const;
  // X XOR Y: points with swapped coordinates share a hash.
  int GetHashCode() const { return X ^ Y; }
  // "[x,y]".
  std::string ToString() const;
  // Squared differences summed as integers, square root in single precision.
  float DistanceTo(const Point& p2) const;
  // The four orthogonal neighbours only (distance exactly 1).
  bool Adjacent(const Point& p2) const { return DistanceTo(p2) == 1.0f; }
  // The compass direction read from this - p2 (each component clamped to -1..1); None when equal.
  CardinalDirection DirectionTo(const Point& p2) const;
};

// The cell offset a direction stands for; (0, 0) for NONE and values outside the enumeration.
Point DirectionOffset(QKV_DIRECTION direction);

template <>
struct std::hash<Point> {
  std::size_t operator()(const Point& p) const noexcept { return static_cast<std::size_t>(static_cast<unsigned>(p.GetHashCode())); }
};
