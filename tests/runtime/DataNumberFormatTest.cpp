/*
 * Numbers are turned into text and rounded here, and the expected strings do not depend on a
 * locale. The formatter with thousands separators rounds halves away from zero, while the rounding
 * functions take them to the even neighbour, so the two are not interchangeable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/data/NumberFormat.h"

namespace {

using namespace rt::data;

TEST(DataNumberFormat, N0GroupsThousands) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},           {999, "999"},         {1000, "1,000"},
      {1234567, "1,234,567"}, {-1234, "-1,234"}, {-100, "-100"},
      {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  // The smallest int64_t is included because its magnitude does not fit in the type, so simply
  // negating it would overflow.
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatN0(value), text);
  EXPECT_EQ(FormatN0(12344.5), "12,345");  // formatting rounds halves away from zero
  // The value rounds to zero, and the sign goes with it.
  EXPECT_EQ(FormatN0(-0.4), "0");
}

TEST(DataNumberFormat, ZeroPaddedIntegers) {
  EXPECT_EQ(FormatD2(5), "05");
  EXPECT_EQ(FormatD2(0), "00");
  EXPECT_EQ(FormatD2(123), "123");
  // The width counts digits and not the sign, so -5 is padded to two digits after the minus.
  EXPECT_EQ(FormatD2(-5), "-05");
  EXPECT_EQ(FormatD(42, 5), "00042");
}

TEST(DataNumberFormat, ShortestRoundTripText) {
  EXPECT_EQ(FormatShortest(1.0f), "1");
  EXPECT_EQ(FormatShortest(0.25f), "0.25");
  EXPECT_EQ(FormatShortest(3.75f), "3.75");
  EXPECT_EQ(FormatShortest(0.1f), "0.1");  // not 0.100000001
  EXPECT_EQ(FormatShortest(0.1), "0.1");
  EXPECT_EQ(FormatShortest(-2.5), "-2.5");
  EXPECT_EQ(FormatShortest(1e20f), "1E+20");
  EXPECT_EQ(FormatShortest(1e-5), "1E-05");
  EXPECT_EQ(FormatShortest(std::nan("")), "NaN");
  EXPECT_EQ(FormatShortest(-std::numeric_limits<double>::infinity()), "-Infinity");
  float f = 123.456f;
  // Reading the text back must give the identical float, hence an exact comparison.
  EXPECT_EQ(std::stof(FormatShortest(f)), f);
}

TEST(DataNumberFormat, RoundingTakesHalvesToEven) {
  // 0.125 and 0.375 are exact in binary, so they are true halves: 12.5 goes to 12 and 37.5 to 38.
  EXPECT_DOUBLE_EQ(RoundHalfEven(0.125, 2), 0.12);
  EXPECT_DOUBLE_EQ(RoundHalfEven(0.375, 2), 0.38);
  EXPECT_DOUBLE_EQ(RoundHalfEven(1.21, 2), 1.21);
  EXPECT_DOUBLE_EQ(RoundHalfEven(-0.125, 2), -0.12);
  const std::pair<double, double> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.51, 3}};
  for (const auto& [value, rounded] : cases) EXPECT_DOUBLE_EQ(RoundHalfEven(value), rounded) << value;
  EXPECT_EQ(RoundToInt(2.5), 2);
  EXPECT_EQ(RoundToInt(-3.5), -4);
  // A result too large for int is clamped, and NaN gives 0, where a plain cast would be undefined.
  EXPECT_EQ(RoundToInt(1e12), std::numeric_limits<int>::max());
  EXPECT_EQ(RoundToInt(std::nan("")), 0);
}

TEST(DataNumberFormat, BoolTexts) {
  EXPECT_STREQ(BoolText(true), "True");
  EXPECT_STREQ(BoolText(false), "False");
}

}  // namespace
