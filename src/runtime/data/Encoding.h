#pragma once
// Text encodings: Base64 (standard alphabet, "=" padding), URL escaping, UTF-8 with or without a
// byte-order mark, and UTF-16 conversion. Byte buffers travel in std::string.
#include <string>
#include <string_view>

#include "runtime/data/Result.h"

namespace rt::data {

std::string Base64Encode(std::string_view bytes);
// Blanks (space, tab, line breaks) are skipped; anything else outside the alphabet, a length that is not
// a multiple of four, or "=" anywhere but at the end is an error.
Result<std::string> Base64Decode(std::string_view text);

// Percent-escapes every byte except the unreserved A-Z a-z 0-9 "-" "_" "." "~" (upper-case hex), so
// "+", "/", "=", "&" and blanks are always escaped and the result is safe inside a query value.
std::string UrlEscape(std::string_view text);
// Decodes "%XX" (either case) and, as form encoding does, "+" as a blank. A "%" not followed by two hex
// digits is kept as it is.
std::string UrlUnescape(std::string_view text);

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

enum class Utf8Bom { Without, With };
// The bytes of a text, with a leading byte-order mark when asked; invalid sequences become U+FFFD.
std::string EncodeUtf8(std::string_view text, Utf8Bom bom = Utf8Bom::Without);
// The text of UTF-8 bytes: a leading byte-order mark is dropped, invalid sequences become U+FFFD.
std::string DecodeUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

// Conversions to and from UTF-16 code units (what some peers count as "characters"); an unpaired
// surrogate or an invalid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace rt::data
