#pragma once
// The links of the consent panels and the support desk, and the texts with numbered placeholders they
// show. A link comes from a settings asset, so it is opened only when it is a web page over https or a
// mail address: never a local file, a program or anything else a URL opener would run.
#include <initializer_list>
#include <string>
#include <string_view>

namespace ConsentLinks {

constexpr std::size_t kMaxLinkBytes = 2048;

// "https:" or "mailto:" (any letter case) followed by at least one character, with no blank or
// control character, at most kMaxLinkBytes long.
bool IsOpenable(std::string_view url);

// Opens the link through the host's URL opener (Pallomir::NativeInterface::ApplicationOpenURL); a link
// that is not openable is refused with a warning that names the caller, not the link.
void Open(std::string_view caller, const std::string& url);

// "{0}" to "{9}" replaced by the arguments; a placeholder without an argument is kept as it stands.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args);

// On a desktop with a window, links open in the desktop's browser or mail program (xdg-open, started
// without a shell); without a window they are only logged.
void InstallDesktopOpener();

}  // namespace ConsentLinks
