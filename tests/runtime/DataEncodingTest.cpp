/*
 * Text encodings are tested here: Base64, URL escaping, UTF-8 with its byte order mark, and
 * UTF-16. The tests pair known inputs with exact outputs, then feed in damaged input. Broken
 * Base64 gives an error, whereas broken URL escapes are kept as they are and broken UTF-8 is
 * replaced.
 */
#include <gtest/gtest.h>

#include "runtime/data/Encoding.h"

namespace {

using namespace rt::data;

TEST(DataEncoding, Base64MatchesRfc4648Vectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(plain), encoded);
    auto decoded = Base64Decode(encoded);
    ASSERT_TRUE(decoded.ok()) << encoded << ": " << decoded.error();
    EXPECT_EQ(*decoded, plain);
  }
}

TEST(DataEncoding, Base64KeepsBinaryBytesAndSkipsLineBreaks) {
  std::string bytes;
  // Every byte value occurs once, including zero and those above 127, so a mistake with
  // terminators or signed char would show.
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  std::string encoded = Base64Encode(bytes);
  // The break goes in after 76 characters, the usual MIME line length, and the decoder has to pass
  // over it.
  encoded = encoded.substr(0, 76) + "\r\n" + encoded.substr(76);
  auto decoded = Base64Decode(encoded);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(*decoded, bytes);
}

TEST(DataEncoding, MalformedBase64IsAnErrorNotAGuess) {
  // In turn: one padding sign missing, no padding, a character outside the alphabet, data after
  // the padding, a single digit that holds just 6 bits, and a byte outside ASCII.
  for (std::string bad : {"Zm9vYg=", "Zm9", "Zm9v!mFy", "Zg==Zg==", "Z===", "Zm9vYmFy\x80"}) {
    auto decoded = Base64Decode(bad);
    EXPECT_FALSE(decoded.ok()) << bad;
    EXPECT_NE(decoded.error().find("Base64"), std::string::npos) << bad;
  }
}

TEST(DataEncoding, UrlEscapeLeavesOnlyUnreservedCharacters) {
  // A blank becomes %20 rather than a plus sign, and the plus itself is escaped, because
  // unescaping turns a bare plus into a blank.
  EXPECT_EQ(UrlEscape("a+b/c=d e&f~g.h-i_j"), "a%2Bb%2Fc%3Dd%20e%26f~g.h-i_j");
  EXPECT_EQ(UrlEscape("2024-01-02 03:04:05 GMT"), "2024-01-02%2003%3A04%3A05%20GMT");
  EXPECT_EQ(UrlEscape("\xC3\xA9"), "%C3%A9");
  // Base64 cipher text survives a query value.
  std::string wire = "q+/w=x==";
  EXPECT_EQ(UrlUnescape(UrlEscape(wire)), wire);
}

TEST(DataEncoding, UrlUnescapeDecodesBothCasesPlusAsBlankAndKeepsBrokenEscapes) {
  EXPECT_EQ(UrlUnescape("a%2bb%2Fc"), "a+b/c");
  EXPECT_EQ(UrlUnescape("Hello+World%21"), "Hello World!");
  EXPECT_EQ(UrlUnescape("100%"), "100%");
  // An escape without two hex digits is copied through unchanged.
  EXPECT_EQ(UrlUnescape("%zz%4"), "%zz%4");
  EXPECT_EQ(UrlUnescape("%EC%BD%94%EC%9D%B8"), "\xEC\xBD\x94\xEC\x9D\xB8");
}

TEST(DataEncoding, Utf8WithAndWithoutByteOrderMark) {
  const std::string text = "h\xC3\xA9llo";
  EXPECT_EQ(EncodeUtf8(text), text);
  EXPECT_EQ(EncodeUtf8(text, Utf8Bom::With), std::string(kUtf8Bom) + text);
  EXPECT_EQ(DecodeUtf8(std::string(kUtf8Bom) + text), text);
  EXPECT_EQ(DecodeUtf8(text), text);
  // Only a leading mark is dropped.
  const std::string inner = std::string("a").append(kUtf8Bom);
  EXPECT_EQ(DecodeUtf8(inner), inner);
}

TEST(DataEncoding, InvalidUtf8BecomesReplacementCharacters) {
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // \xFF escape.
  EXPECT_FALSE(IsValidUtf8("a\xFF" "b"));
  EXPECT_EQ(DecodeUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(DecodeUtf8("\xC3"), "\xEF\xBF\xBD");          // truncated sequence
  // Neither byte can be part of a valid sequence, so each gets its own replacement character.
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong "/"
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
  EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));
}

TEST(DataEncoding, Utf16CountsCodeUnitsAndRoundTrips) {
  const std::string text = "a\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, euro sign, emoji
  std::u16string units = Utf8ToUtf16(text);
  // One unit for the letter, one for the euro sign and two for the emoji, which lies above U+FFFF
  // and needs a surrogate pair.
  ASSERT_EQ(units.size(), 4u);
  EXPECT_EQ(units[1], u'\u20AC');
  EXPECT_EQ(units[2], 0xD83D);
  EXPECT_EQ(Utf16ToUtf8(units), text);
  // A high surrogate without its partner has no UTF-8 form.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
