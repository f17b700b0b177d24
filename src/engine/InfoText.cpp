/*
 * Checks the text in stages, each giving its own reason: empty, not parsable within the limits, or
 * not an object at the top. Callers first obtain the object from ReadObject and then take single
 * members from it with ReadInt, so a bad text or member comes back as a failed result.
 */
#include "engine/InfoText.h"

#include <cstdint>
#include <limits>

#include "runtime/data/Json.h"

namespace PuzzleInfoText {

rt::data::Result<nlohmann::json> ReadObject(std::string_view text) {
  using R = rt::data::Result<nlohmann::json>;
  if (text.empty()) return R::Fail("empty text");
  auto parsed = rt::data::ParseJson(text, kLimits);
  if (!parsed) return R::Fail("not JSON: " + parsed.error().Text());
  if (!parsed->is_object()) return R::Fail("not a JSON object");
  return R::Ok(std::move(*parsed));
}

rt::data::Result<int> ReadInt(const nlohmann::json& object, std::string_view member) {
  using R = rt::data::Result<int>;
  // Builds the reason by appending (the quoted-name concatenation trips a false warning of GCC 12).
  auto reason = [member](const char* what) {
    std::string text = "\"";
    text.append(member);
    text.append("\" ");
    text.append(what);
    return text;
  };
  auto it = object.find(std::string(member));
  if (it == object.end()) return R::Fail(reason("is missing"));
  if (!it->is_number_integer()) return R::Fail(reason("is not an integer"));
  // The parser stores non-negative integers as unsigned and negative ones as signed, so each form
  // is range-checked in its own 64-bit type before the cast. 3000000000 fails here as too large,
  // and -3000000000 fails below.
  if (it->is_number_unsigned()) {
    const auto v = it->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return R::Fail(reason("is too large"));
    return R::Ok(static_cast<int>(v));
  }
  const auto v = it->get<std::int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return R::Fail(reason("is outside int"));
  return R::Ok(static_cast<int>(v));
}

}  // namespace PuzzleInfoText
