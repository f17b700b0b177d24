/*
 * Builds culture-independent number texts and rounds doubles, with no state kept between calls.
 * Integers are split into an unsigned magnitude and a sign, so digits can be grouped or padded
 * without the sign getting in the way. The double form of FormatN0 rounds and clamps, then hands
 * over to the integer form. RoundToInt and the digits form of RoundHalfEven both rest on the
 * one-argument RoundHalfEven.
 */
#include "runtime/data/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace rt::data {
namespace {

// Stays a template so a float reaches to_chars as a float: 0.1f gives "0.1", while the same value
// widened to double would need many more digits.
template <class F>
std::string Shortest(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "0";
  std::string text(buffer, end);
  if (text == "-0") return "-0";
  // to_chars writes "1e+20"; the invariant form is "1E+20".
  auto e = text.find('e');
  if (e == std::string::npos) return text;
  // Keep at least two exponent digits, as the invariant form does ("1E-05").
  std::string mantissa = text.substr(0, e);
  char sign = text[e + 1];
  std::string exponent = text.substr(e + 2);
  if (exponent.size() < 2) exponent = "0" + exponent;
  return mantissa + 'E' + sign + exponent;
}

}  // namespace

std::string FormatN0(int64_t value) {
  // Work on the unsigned magnitude so the lowest int64 does not overflow.
  uint64_t magnitude = value < 0 ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (value < 0) out += '-';
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to write are a multiple of three: "1234567" gets one
    // at i=1 (6 left) and i=4 (3 left). The i > 0 test keeps "123" from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string FormatN0(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  double rounded = std::round(value);  // halves away from zero
  // Just under the int64 limit of about 9.22e18, because casting a double outside the range is
  // undefined.
  constexpr double kMax = 9.2e18;
  if (rounded > kMax) rounded = kMax;
  if (rounded < -kMax) rounded = -kMax;
  return FormatN0(static_cast<int64_t>(rounded));
}

std::string FormatD(int64_t value, int width) {
  uint64_t magnitude = value < 0 ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  if (width > 0 && digits.size() < static_cast<size_t>(width))
    digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

std::string FormatShortest(float value) { return Shortest(value); }
std::string FormatShortest(double value) { return Shortest(value); }

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  double floor = std::floor(value);
  double diff = value - floor;
  if (diff > 0.5) return floor + 1;
  if (diff < 0.5) return floor;
  // An exact half. Flooring makes this work below zero too: -2.5 has floor -3, which is odd, so
  // the result is -2.
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

double RoundHalfEven(double value, int digits) {
  if (!std::isfinite(value)) return value;
  if (digits <= 0) return RoundHalfEven(value);
  if (digits > 15) digits = 15;
  double scale = std::pow(10.0, digits);
  double scaled = value * scale;
  // Scaling overflowed, so the value is too large to have decimals and goes back unchanged.
  if (!std::isfinite(scaled)) return value;
  return RoundHalfEven(scaled) / scale;
}

int RoundToInt(double value) {
  if (std::isnan(value)) return 0;
  double r = RoundHalfEven(value);
  // Both limits are tested before the cast, which is undefined out of range; infinities end here
  // as well.
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

}  // namespace rt::data
