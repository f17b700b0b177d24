/*
 * Base64 works in two steps, text to bytes in the chosen encoding and bytes to Base64, and
 * decoding reverses them, so both sides must name the same encoding. Query parsing and wildcard
 * matching stand apart and share no state with it.
 */
#include "framework/util/StringExt.h"

#include <cwctype>
#include <vector>

#include "runtime/Log.h"
#include "runtime/data/Encoding.h"

namespace Pallomir {

namespace {
std::string ToBytes(std::string_view text, TextEncoding enc) {
  switch (enc) {
    case TextEncoding::UTF8:
      return rt::data::EncodeUtf8(text);
    case TextEncoding::ASCII: {
      std::string out;
      // Works per UTF-16 unit, so a character outside the basic plane becomes two question marks.
      for (char16_t u : rt::data::Utf8ToUtf16(text)) out.push_back(u < 128 ? static_cast<char>(u) : '?');
      return out;
    }
    case TextEncoding::Unicode: {
      std::string out;
      for (char16_t u : rt::data::Utf8ToUtf16(text)) {
        // Low byte first: "A" becomes 0x41, 0x00.
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
      }
      return out;
    }
  }
  return std::string(text);
}

std::string FromBytes(const std::string& bytes, TextEncoding enc) {
  switch (enc) {
    case TextEncoding::UTF8:
      return rt::data::DecodeUtf8(bytes);
    case TextEncoding::ASCII: {
      std::string out;
      for (char c : bytes) out.push_back(static_cast<unsigned char>(c) < 128 ? c : '?');
      return out;
    }
    case TextEncoding::Unicode: {
      std::u16string units;
      // A trailing odd byte is dropped. The unsigned casts keep bytes from 128 up from
      // sign-extending into the other half of the unit.
      for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              (static_cast<unsigned char>(bytes[i + 1]) << 8)));
      return rt::data::Utf16ToUtf8(units);
    }
  }
  return bytes;
}

bool IsBase64Char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Folds one unit at a time under the current C locale, so surrogate pairs are compared without
// case folding.
char16_t Fold(char16_t c) { return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c))); }
}  // namespace

std::string StringExt::Base64Encode(std::string_view src, TextEncoding enc) {
  return rt::data::Base64Encode(ToBytes(src, enc));
}

std::string StringExt::Base64Decode(std::string_view src, TextEncoding enc) {
  auto bytes = rt::data::Base64Decode(src);
  if (!bytes) {
    rt::Log::Error("StringExt.Base64Decode : not a Base64 text");
    return {};
  }
  return FromBytes(*bytes, enc);
}

bool StringExt::IsBase64String(std::string_view s) {
  const char* blanks = " \t\r\n\v\f";
  auto b = s.find_first_not_of(blanks);
  s = b == std::string_view::npos ? std::string_view() : s.substr(b, s.find_last_not_of(blanks) - b + 1);
  if (s.size() % 4 != 0) return false;
  size_t i = 0;
  while (i < s.size() && IsBase64Char(s[i])) ++i;
  size_t pad = 0;
  while (i < s.size() && s[i] == '=') ++i, ++pad;
  // Checks form only and decodes nothing: "ab==" passes, "ab=c" fails, and an empty or blank text
  // passes.
  return i == s.size() && pad <= 3;
}

std::map<std::string, std::string> StringExt::parseQueryString(std::string_view src) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    size_t amp = src.find('&', start);
    pieces.emplace_back(src.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start));
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  std::map<std::string, std::string> out;
  // Only "&" separates, so "a&1&b" gives a = "1" and b = "", while an "=" stays inside its piece.
  // An empty source gives one empty key.
  for (size_t i = 0; i < pieces.size(); i += 2) out[pieces[i]] = i + 1 < pieces.size() ? pieces[i + 1] : std::string();
  return out;
}

bool StringExt::Like(std::string_view str, std::string_view wildcard) {
  // Characters are compared as the UTF-16 units texts are counted in.
  std::u16string s = rt::data::Utf8ToUtf16(str), w = rt::data::Utf8ToUtf16(wildcard);
  size_t si = 0, wi = 0, star = std::u16string::npos, mark = 0;
  while (si < s.size()) {
    if (wi < w.size() && (w[wi] == u'?' || (w[wi] != u'*' && Fold(w[wi]) == Fold(s[si])))) {
      ++si, ++wi;
    } else if (wi < w.size() && w[wi] == u'*') {
      // The star first takes nothing; its place and the text position are kept for retries.
      star = wi++;
      mark = si;
    } else if (star != std::u16string::npos) {
      // On a mismatch the latest star takes one more unit and matching resumes behind it. For
      // "abcbd" and "a*bd", the first "b" fails at "c", so the star grows to "bc" and "bd" then
      // matches.
      wi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (wi < w.size() && w[wi] == u'*') ++wi;
  return wi == w.size();
}

}  // namespace Pallomir
