#include "framework/util/TextMeshEx.h"

#include <charconv>
#include <string>

#include "runtime/Log.h"

namespace Pallomir {

int TextMeshEx::TrimToNumber(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (NUMBERS.find(c) != std::string_view::npos) digits.push_back(c);
  int value = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size()) {
    rt::Log::Error("Error : TrimToNumber");
    return 0;
  }
  return value;
}

}  // namespace Pallomir
