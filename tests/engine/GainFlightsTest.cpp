// The goal items in the air: counted until the last one lands, each landing once, none of an earlier
// level landing into the next.
#include <vector>

#include "engine/GainFlights.h"
#include "engine/MoveFixture.h"

namespace puzzletest {
namespace {

class GainFlightsTest : public MoveTest {};

TEST_F(GainFlightsTest, TheFlightsAreInTheAirUntilTheLastOneHasLanded) {
  GainFlights flights;
  std::vector<int> landed;
  Action first = flights.Begin([&] { landed.push_back(1); });
  Action second = flights.Begin([&] { landed.push_back(2); });
  EXPECT_EQ(flights.InAir(), 2);
  first();
  EXPECT_EQ(flights.InAir(), 1);  // one still flies: the ribbon must keep waiting
  first();                        // a second call of one completion changes nothing
  EXPECT_EQ(flights.InAir(), 1);
  Action third = flights.Begin([&] { landed.push_back(3); });  // may reuse the first one's slot
  first();
  EXPECT_EQ(flights.InAir(), 2);
  second();
  third();
  EXPECT_EQ(flights.InAir(), 0);
  EXPECT_EQ(landed, (std::vector<int>{1, 2, 3}));
}

TEST_F(GainFlightsTest, AFlightOfAnEarlierLevelLandsWithoutItsStep) {
  GainFlights flights;
  int landed = 0;
  Action old = flights.Begin([&] { ++landed; });
  flights.Reset();
  EXPECT_EQ(flights.InAir(), 0);
  Action fresh = flights.Begin([&] { landed += 10; });
  old();
  EXPECT_EQ(flights.InAir(), 1);
  EXPECT_EQ(landed, 0);
  fresh();
  EXPECT_EQ(landed, 10);
}

TEST_F(GainFlightsTest, TheInertFlightGivesTheObjectBackAndLandsAfterItsTime) {
  rt::GameObject* item = QVPool::GetItem("SpecialBlockLink", gm->transform());
  bool landed = false;
  GainFlights flights;
  flights.LandAfter(item, 0.3f, [&] { landed = true; }, gm);
  Advance(0.28);
  EXPECT_FALSE(landed);
  Advance(0.03);
  EXPECT_TRUE(landed);
  EXPECT_FALSE(QVPool::IsOccupied(item));
}

}  // namespace
}  // namespace puzzletest
