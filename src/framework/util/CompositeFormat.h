#pragma once
// Composite format texts with numbered placeholders, as the display formats of timers use them:
// "{0}", "{1:d2}" (at least two digits), "{2,3}" (right-aligned in three), "{{" and "}}" for braces.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Pallomir {

// A placeholder whose index is out of range or whose form is not understood is kept as it stands.
std::string FormatComposite(std::string_view format, std::initializer_list<int64_t> args);

}  // namespace Pallomir
