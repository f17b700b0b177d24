#include "runtime/ui/Lookup.h"

#include <array>
#include <cstdint>

#include "runtime/Reset.h"

namespace rt::ui::detail {

namespace {
// Direct-mapped: a UI meets a few dozen component types, asked as a handful of types each.
std::array<CastMemo, 512>& Table() {
  static std::array<CastMemo, 512> table;
  return table;
}
// What it holds stays true for the whole run; emptied with everything else all the same.
const bool kReset = RegisterReset(Layer::Runtime, "UiTypeMemo", [] { Table().fill(CastMemo{}); });
}  // namespace

CastMemo& CastMemoSlot(const std::type_info& from, const std::type_info& to) {
  auto a = reinterpret_cast<std::uintptr_t>(&from), b = reinterpret_cast<std::uintptr_t>(&to);
  std::uint64_t h = (static_cast<std::uint64_t>(a) ^ static_cast<std::uint64_t>(b) * 31u) * 0x9E3779B97F4A7C15ull;
  return Table()[h >> 55];  // the top 9 bits: 512 slots
}

}  // namespace rt::ui::detail
