#pragma once
// Text helpers: Base64 of a text in an encoding, query strings, wildcards.
#include <map>
#include <string>
#include <string_view>

namespace Pallomir {

enum class TextEncoding { UTF8, ASCII, Unicode };  // Unicode: UTF-16, little-endian

class StringExt {
 public:
  static std::string Base64Encode(std::string_view src, TextEncoding enc = TextEncoding::UTF8);
  // Text that is not Base64 logs an error and gives "".
  static std::string Base64Decode(std::string_view src, TextEncoding enc = TextEncoding::UTF8);
  // Trimmed, a length divisible by 4, letters, digits, "+" and "/", then at most three "=".
  static bool IsBase64String(std::string_view s);
  // "&"-separated pieces taken in pairs, key then value; a later key overwrites. A last key without a
  // value maps to "".
  static std::map<std::string, std::string> parseQueryString(std::string_view src);
  // The whole text matches the wildcard: "*" any run (also none), "?" any one character; case is ignored
  // and line breaks match too.
  static bool Like(std::string_view str, std::string_view wildcard);
};

}  // namespace Pallomir
