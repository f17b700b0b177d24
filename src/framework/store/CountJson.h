#pragma once
// Item counts in the catalogue's JSON. A count is a whole number within 32 bits: a fraction is rounded, and
// anything else (1e20, a text) is refused with a logged error and reads as 0, since an out-of-range count
// converted blindly could turn into the infinite count.
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/Log.h"

namespace Pallomir {

inline int CountFromJson(const nlohmann::json& owner, std::string_view ownerName) {
  auto it = owner.find("count");
  if (it == owner.end() || it->is_null()) return 0;
  double value = 0;
  if (it->is_number_integer()) {
    if (it->is_number_unsigned() ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                 : (it->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                    it->get<std::int64_t>() <= std::numeric_limits<int>::max()))
      return static_cast<int>(it->get<std::int64_t>());
  } else if (it->is_number_float() && std::isfinite(value = std::nearbyint(it->get<double>())) &&
             value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
    return static_cast<int>(value);
  }
  rt::Log::Error("Catalogue : the count of " + std::string(ownerName) + " is " +
                 it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                 ", not a whole number of 32 bits; it counts as 0");
  return 0;
}

}  // namespace Pallomir
