#pragma once
// Bad input reaching the heads-up display (a goal count out of range, a score going down, a time limit
// that is not a number): each distinct text is logged once as a warning, then the widget shows a value
// within range.
#include <string_view>

namespace HudLog {

// True when the text was logged now (the first time it is seen since the last reset).
bool WarnOnce(std::string_view text);
// Forgets what was logged (the runtime's reset does it too).
void Clear();

}  // namespace HudLog
