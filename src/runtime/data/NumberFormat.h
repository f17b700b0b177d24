#pragma once
// Number and flag texts in the invariant forms the game writes: "N0", "d2", shortest round-trip
// decimals, "True"/"False", and rounding with halves to even.
#include <cstdint>
#include <string>

namespace rt::data {

// Group separators every three digits, no decimals: 1234567 -> "1,234,567", -1234 -> "-1,234".
std::string FormatN0(int64_t value);
// The double is first rounded to an integer (halves away from zero, as number formatting does).
std::string FormatN0(double value);

// Zero-padded to at least `width` digits, the sign in front: FormatD(5, 2) -> "05", FormatD(-5, 2) -> "-05".
std::string FormatD(int64_t value, int width);
inline std::string FormatD2(int64_t value) { return FormatD(value, 2); }

// Shortest text that reads back to the same value: 3.75f -> "3.75", 1.0f -> "1", 0.1f -> "0.1";
// large or tiny values use "E+NN" / "E-NN"; non-finite values are "NaN", "Infinity", "-Infinity".
std::string FormatShortest(float value);
std::string FormatShortest(double value);

inline const char* BoolText(bool value) { return value ? "True" : "False"; }

// Nearest value with `digits` decimals, a half going to the even neighbour: (0.125, 2) -> 0.12,
// (0.375, 2) -> 0.38. The half is judged on the scaled binary value.
double RoundHalfEven(double value, int digits);
// Nearest integer, a half going to the even one: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
double RoundHalfEven(double value);
// The same, as an integer (saturating at the int range).
int RoundToInt(double value);

}  // namespace rt::data
