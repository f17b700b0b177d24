#pragma once
// Reading the small JSON texts that level data carries per cell (panel information, picture-puzzle
// placements). They are outside input: the text is bounded in length and nesting before it is parsed,
// and anything that is not one JSON object gives none with a reason.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "leveldata/JsonBounds.h"
#include "runtime/data/Result.h"

namespace PuzzleInfoText {

// The level data's one definition of the bounds, which the level compiler checks with: a text it lets
// through is one the kinds read.
inline constexpr rt::data::JsonLimits kLimits = Data::kLevelInfoLimits;

// The text as one JSON object, or why not.
rt::data::Result<nlohmann::json> ReadObject(std::string_view text);

// An integer member, or why not (missing, not an integer, outside int).
rt::data::Result<int> ReadInt(const nlohmann::json& object, std::string_view member);

}  // namespace PuzzleInfoText
