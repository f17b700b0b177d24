/*
 * Checks the integer grid point's value semantics, clamping, adjacency and distance, then the two
 * direction vocabularies that go with it. The tests share no state beyond the fixture's set-up.
 * Read the two direction tables together: greater y is both N and UP, but greater x is W in one
 * and RIGHT in the other, so the names cannot be interchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

#include "FrameworkFixture.h"
#include "framework/util/Point.h"

using rt::LogType;
using Dir = Point::CardinalDirection;

namespace {

class PointTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    UseCountry("KR");
  }
};

TEST_F(PointTest, EqualityHashAndText) {
  EXPECT_EQ(Point(3, 4), Point(3, 4));
  EXPECT_NE(Point(3, 4), Point(4, 3));
  // Swapping the coordinates must leave the hash unchanged; 3 and 4 give 7 either way round.
  EXPECT_EQ(Point(3, 4).GetHashCode(), 7);
  EXPECT_EQ(Point(4, 3).GetHashCode(), 7);
  EXPECT_EQ(Point(0, 8).ToString(), "[0,8]");
  EXPECT_EQ(Point(-1, 12).ToString(), "[-1,12]");
  EXPECT_EQ(Point(5, 2) - Point(2, 5), Point(3, -3));
  EXPECT_EQ(Point::Empty, Point(0, 0));

  // Hashed sets keep swapped points apart although they share a hash.
  std::unordered_set<Point> set{{2, 5}, {5, 2}, {2, 5}};
  EXPECT_EQ(set.size(), 2u);

  Point p(1, 1);
  Point q(1, 1);
  EXPECT_TRUE(p.Equals(&q));
  q.Set(1, 2);
  EXPECT_FALSE(p.Equals(&q));
}

TEST_F(PointTest, EqualsWithMissingPointAssertsAndIsFalse) {
  rt::LogCapture log;
  EXPECT_FALSE(Point(1, 1).Equals(nullptr));
  // A null argument is reported through the log as well as answered with false, so the capture has
  // to exist before the call.
  EXPECT_EQ(log.Count(LogType::Exception, "[ASSERT]_"), 1);
}

TEST_F(PointTest, ClampingConstructorsAndOffsets) {
  // One range serves both axes: -2 rises to 0 and 12 drops to 8.
  EXPECT_EQ(Point(-2, 12, 0, 8), Point(0, 8));
  Point p;
  p.SetFromOffset({7, 1}, {2, 4});
  // 7 - 2 = 5 and 1 - 4 = -3; the second call limits the same difference to -1..1, giving (1, -1).
  EXPECT_EQ(p, Point(5, -3));
  p.SetFromOffset({7, 1}, {2, 4}, -1, 1);
  EXPECT_EQ(p, Point(1, -1));
  Point copy(p);
  copy.Set(Point(9, 9));
  EXPECT_EQ(copy, Point(9, 9));
  EXPECT_EQ(p, Point(1, -1));
}

TEST_F(PointTest, DistanceAndAdjacency) {
  EXPECT_FALSE(Point(2, 2).Adjacent({3, 3}));
  EXPECT_TRUE(Point(2, 2).Adjacent({2, 1}));
  EXPECT_TRUE(Point(2, 2).Adjacent({1, 2}));
  EXPECT_FALSE(Point(2, 2).Adjacent({2, 2}));
  EXPECT_FALSE(Point(2, 2).Adjacent({2, 4}));
  EXPECT_FLOAT_EQ(Point(0, 0).DistanceTo({3, 4}), 5.f);
  EXPECT_FLOAT_EQ(Point(2, 2).DistanceTo({3, 3}), std::sqrt(2.f));
}

TEST_F(PointTest, DirectionToReadsThisMinusOther) {
  struct Row {
    Point from, to;
    Dir expected;
  };
  // The signs of from minus to decide, not the angle: (4,4) to (5,8) gives (-1,-4), and two
  // negative signs mean NW.
  const Row rows[] = {
      {{0, 0}, {0, 3}, Dir::N},   {{0, 0}, {5, 0}, Dir::W},   {{4, 4}, {4, 4}, Dir::None},
      {{4, 4}, {3, 5}, Dir::NE},  {{4, 4}, {3, 4}, Dir::E},   {{4, 4}, {0, 0}, Dir::SE},
      {{4, 4}, {4, 1}, Dir::S},   {{4, 4}, {8, 0}, Dir::SW},  {{4, 4}, {5, 8}, Dir::NW},
  };
  for (const Row& r : rows)
    EXPECT_EQ(r.from.DirectionTo(r.to), r.expected) << r.from.ToString() << " to " << r.to.ToString();
}

TEST_F(PointTest, BoardDirectionsAndTheirOffsets) {
  struct Row {
    QKV_DIRECTION d;
    int value;
    Point offset;
  };
  const Row rows[] = {
      {QKV_DIRECTION::NONE, 0, {0, 0}},      {QKV_DIRECTION::UP, 1, {0, 1}},
      {QKV_DIRECTION::DOWN, 2, {0, -1}},     {QKV_DIRECTION::LEFT, 3, {-1, 0}},
      {QKV_DIRECTION::RIGHT, 4, {1, 0}},     {QKV_DIRECTION::UPRIGHT, 5, {1, 1}},
      {QKV_DIRECTION::UPLEFT, 6, {-1, 1}},   {QKV_DIRECTION::DOWNLEFT, 7, {-1, -1}},
      {QKV_DIRECTION::DOWNRIGHT, 8, {1, -1}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(static_cast<int>(r.d), r.value);
    EXPECT_EQ(DirectionOffset(r.d), r.offset) << r.value;
  }
  EXPECT_EQ(sizeof(QKV_DIRECTION), 4u);
}

}  // namespace
