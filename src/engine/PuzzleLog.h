#pragma once
// Errors about level data are logged once per distinct text, so a level with one fault repeated over
// many cells (or at every refill) reports it once and then plays on.
#include <string_view>

namespace PuzzleLog {

// Logs the text as an error the first time it is seen; true when it was logged now.
bool ErrorOnce(std::string_view text);
// The same for warnings.
bool WarningOnce(std::string_view text);
// Forgets what was logged (the reset of the puzzle layer).
void Clear();

}  // namespace PuzzleLog
