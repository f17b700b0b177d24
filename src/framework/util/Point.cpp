/*
 * Integer points with clamping, differences, distance and eight-way directions. Coordinates are
 * compared and combined separately, and the direction functions translate between points and
 * direction values through fixed offsets.
 */
#include "framework/util/Point.h"

#include <algorithm>
#include <cmath>

#include "framework/diagnostics/Debugger.h"

const Point Point::Empty{0, 0};

// std::clamp requires min to be no greater than max.
Point::Point(std::int32_t x, std::int32_t y, std::int32_t min, std::int32_t max)
    : X(std::clamp(x, min, max)), Y(std::clamp(y, min, max)) {}

void Point::SetFromOffset(const Point& p1, const Point& p2) {
  X = p1.X - p2.X;
  Y = p1.Y - p2.Y;
}

void Point::SetFromOffset(const Point& p1, const Point& p2, std::int32_t min, std::int32_t max) {
  SetFromOffset(p1, p2);
  X = std::clamp(X, min, max);
  Y = std::clamp(Y, min, max);
}

bool Point::Equals(const Point* other) const {
  Pallomir::Diagnostics::Debugger::Assert(other != nullptr);
  // Null is tested again, so it compares unequal if the assertion returns.
  return other != nullptr && *this == *other;
}

std::string Point::ToString() const {
  std::string out = "[";
  out.append(std::to_string(X)).append(",").append(std::to_string(Y)).append("]");
  return out;
}

float Point::DistanceTo(const Point& p2) const {
  // Widened before subtracting, so the difference of two distant coordinates fits.
  const std::int64_t dx = static_cast<std::int64_t>(X) - p2.X;
  const std::int64_t dy = static_cast<std::int64_t>(Y) - p2.Y;
  return std::sqrt(static_cast<float>(dx * dx + dy * dy));
}

Point::CardinalDirection Point::DirectionTo(const Point& p2) const {
  // Indexed by the CardinalDirection value; read against this - p2.
  static constexpr Point table[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  // Clamping reduces a distance to its signs. From (5,3) to (1,2) the difference (4,1) becomes
  // (1,1), which is table index 3. Equal points give (0,0), which is not in the table, and so
  // None.
  const Point d{std::clamp(X - p2.X, -1, 1), std::clamp(Y - p2.Y, -1, 1)};
  for (int i = 0; i < 8; ++i)
    if (table[i] == d) return static_cast<CardinalDirection>(i);
  return CardinalDirection::None;
}

// UP increases Y here. NONE and values outside the listed cases give no offset.
Point DirectionOffset(QKV_DIRECTION direction) {
  switch (direction) {
    case QKV_DIRECTION::UP: return {0, 1};
    case QKV_DIRECTION::DOWN: return {0, -1};
    case QKV_DIRECTION::LEFT: return {-1, 0};
    case QKV_DIRECTION::RIGHT: return {1, 0};
    case QKV_DIRECTION::UPRIGHT: return {1, 1};
    case QKV_DIRECTION::UPLEFT: return {-1, 1};
    case QKV_DIRECTION::DOWNLEFT: return {-1, -1};
    case QKV_DIRECTION::DOWNRIGHT: return {1, -1};
    case QKV_DIRECTION::NONE: break;
  }
  return {0, 0};
}
