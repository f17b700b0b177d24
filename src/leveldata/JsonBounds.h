#pragma once
// The bounds of the JSON texts of level data, which come from outside (stored records, the information
// texts inside levels, authoring sources): read through the runtime's one JSON reader, rt::data::ParseJson,
// a text longer or nested deeper than its kind allows is refused before anything is built from it (a deep
// text would otherwise overflow the stack wherever a parsed value is copied).
#include "runtime/data/Json.h"

namespace Data {

// A stored progress record: one flat object.
inline constexpr rt::data::JsonLimits kRecordLimits{64u << 10, 16};
// A panel's or picture's information text inside a level.
inline constexpr rt::data::JsonLimits kLevelInfoLimits{16u << 10, 16};
// An authoring source file (a tree, or a theme's levels).
inline constexpr rt::data::JsonLimits kSourceLimits{64u << 20, 64};

}  // namespace Data
