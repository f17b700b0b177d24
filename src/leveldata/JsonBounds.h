#pragma once
// JSON texts of level data (records, panel and picture information, authoring sources) come from outside:
// they are refused, before anything is built from them, when longer or nested deeper than their kind allows.
// A deep text would otherwise overflow the stack wherever a parsed value is copied.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/data/Result.h"

namespace Data {

struct JsonLimits {
  std::size_t maxBytes;
  int maxDepth;  // arrays and objects inside one another; a scalar text has depth 0
};

// A stored progress record: one flat object.
inline constexpr JsonLimits kRecordLimits{64u << 10, 16};
// A panel's or picture's information text inside a level.
inline constexpr JsonLimits kLevelInfoLimits{16u << 10, 16};
// An authoring source file (a tree, or a theme's levels).
inline constexpr JsonLimits kSourceLimits{64u << 20, 64};

// The deepest nesting of arrays and objects in a text, counting only brackets outside strings; it stops
// counting (and answers above `stopAbove`) once that depth is passed.
int JsonDepth(std::string_view text, int stopAbove);

// Why a text is refused under the limits, or empty when it is within them.
std::string JsonLimitProblem(std::string_view text, const JsonLimits& limits);

// Parses a text within the limits; the error says what was refused.
template <class J = nlohmann::json>
rt::data::Result<J> ParseBoundedJson(std::string_view text, const JsonLimits& limits) {
  if (std::string why = JsonLimitProblem(text, limits); !why.empty()) return rt::data::Result<J>::Fail(why);
  J parsed = J::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return rt::data::Result<J>::Fail("the text is not JSON");
  return rt::data::Result<J>::Ok(std::move(parsed));
}

}  // namespace Data
