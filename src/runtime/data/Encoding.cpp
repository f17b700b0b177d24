/*
 * Converts between raw bytes and Base64, percent-escaped text, UTF-8 and UTF-16. All reading of
 * UTF-8 goes through NextCodePoint and all writing through AppendUtf8, so malformed input is
 * treated alike in cleaning, validation and conversion. The Base64 functions check or size their
 * data first and leave the block coding to OpenSSL. The functions keep no state between calls;
 * Base64Decode reports bad input as a failed Result, whereas the text conversions repair it and
 * carry on.
 */
#include "runtime/data/Encoding.h"

#include <openssl/evp.h>

#include <cstdint>

namespace rt::data {
namespace {

bool IsBase64Char(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char32_t kReplacement = 0xFFFD;

// Reads one code point at i (advancing i); invalid, overlong or surrogate sequences give U+FFFD and
// consume one byte so decoding resynchronises on the next.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  // Needs i < s.size(). The bytes E2 82 AC start with cp 2, then become 0x82 and finally 0x20AC,
  // and i moves by 3.
  auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // The high bits of the lead byte give the sequence length. min is the smallest code point that
  // needs that length, and anything below it is an overlong form: C0 80 decodes to 0, less than
  // 0x80, and is refused.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // A sequence cut off by the end of the text is caught before its missing bytes are read.
  if (i + static_cast<size_t>(len) > s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k < len; ++k) {
    auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // The upper bound is needed because lead bytes F4 to F7 can pass the mask tests yet encode
  // values beyond U+10FFFF.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<size_t>(len);
  return cp;
}

// Does no checking of its own: callers hand over code points from NextCodePoint, or values in
// which Utf16ToUtf8 has already replaced lone surrogates.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Sanitize(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // The loop has no increment because NextCodePoint always moves i by at least one. A bad byte
  // grows into the three bytes of U+FFFD, so the output can be longer than the input.
  for (size_t i = 0; i < bytes.size();) AppendUtf8(out, NextCodePoint(bytes, i));
  return out;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  // Each started group of three bytes gives four characters, so 1 byte gives 4 and 4 bytes give 8.
  // EVP_EncodeBlock also writes a closing NUL, which falls on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n < 0 ? 0 : n));
  return out;
}

Result<std::string> Base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  int padding = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (IsBlank(c)) continue;
    // Padding is counted and also kept in clean, because both the length test and EVP_DecodeBlock
    // need complete groups of four. Once one "=" has been seen, further alphabet characters are
    // refused. Offsets in the messages refer to the original text, blanks included.
    if (c == '=') {
      ++padding;
    } else if (IsBase64Char(c) && padding == 0) {
      // fine
    } else if (IsBase64Char(c)) {
      return Result<std::string>::Fail("Base64: data after padding at offset " + std::to_string(i));
    } else {
      return Result<std::string>::Fail("Base64: invalid character at offset " + std::to_string(i));
    }
    clean += static_cast<char>(c);
  }
  if (clean.size() % 4 != 0)
    return Result<std::string>::Fail("Base64: length " + std::to_string(clean.size()) +
                                     " is not a multiple of 4 (truncated input?)");
  if (padding > 2) return Result<std::string>::Fail("Base64: too much padding");
  if (clean.empty()) return Result<std::string>::Ok({});
  std::string out(clean.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
  if (n < 0) return Result<std::string>::Fail("Base64: invalid input");
  // EVP_DecodeBlock counts padding as zero bytes, so n is a multiple of 3 and the extra bytes are
  // cut here: "QQ==" gives n = 3, less 2, leaving the single byte "A". The earlier checks ensure
  // that n is not smaller than padding.
  out.resize(static_cast<size_t>(n) - static_cast<size_t>(padding));
  return Result<std::string>::Ok(std::move(out));
}

std::string UrlEscape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // Where char is signed, a byte above 0x7F would be negative and index outside kHex. Escaping
    // works byte by byte, so the two UTF-8 bytes C3 A9 become "%C3%A9".
    auto c = static_cast<unsigned char>(ch);
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string UrlUnescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      // "%2B" gives 2 * 16 + 11 = 43, which is "+". Skipping both digits means the decoded
      // character is not examined again, so it does not turn into a blank.
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string EncodeUtf8(std::string_view text, Utf8Bom bom) {
  // The mark is added regardless of how the text starts; one already in the text is an ordinary
  // valid character and is kept after it.
  std::string out = bom == Utf8Bom::With ? std::string(kUtf8Bom) : std::string();
  out += Sanitize(text);
  return out;
}

std::string DecodeUtf8(std::string_view bytes) {
  // Only one leading mark is removed; any later one is kept as a character.
  if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) bytes.remove_prefix(kUtf8Bom.size());
  return Sanitize(bytes);
}

// Stops at the first error; empty input counts as valid, and so does a byte-order mark.
bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    size_t before = i;
    char32_t cp = NextCodePoint(bytes, i);
    // A genuine U+FFFD is three bytes; a replacement for an error consumes one.
    if (cp == kReplacement && i - before == 1) return false;
  }
  return true;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for any input, as a sequence never gives more UTF-16 units than it has bytes.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp = NextCodePoint(text, i);
    if (cp >= 0x10000) {
      // Code points beyond 16 bits are split into two surrogates of 10 bits each: U+1F600 leaves
      // 0xF600, giving D83D and DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t u = text[i];
    // Only a high surrogate directly followed by a low one is joined, and the second unit is then
    // skipped. A lone one is replaced by itself, so the unit after it is still read normally.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = kReplacement;
    }
    AppendUtf8(out, u);
  }
  return out;
}

}  // namespace rt::data
