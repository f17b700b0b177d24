/*
 * Pins the cipher's exact output and its failures, then follows a parameter list through joining,
 * encryption and URL escaping. Known texts guard the format that the other side must be able to
 * read, while the round trips cover awkward lengths and characters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/platform/ControlCenter.h"
#include "framework/platform/Encryptor.h"
#include "framework/platform/PallomirRequest.h"
#include "runtime/data/Encoding.h"

using namespace Pallomir;

namespace {
// Sixteen bytes, as AES-128 needs for the key and for the IV.
constexpr const char* kKey = "0123456789abcdef";
}

TEST(EncryptorTest, KnownCipherTexts) {
  // Character padding, then AES-128-CBC with key = IV and nothing more added.
  EXPECT_EQ(Encryptor::Encrypt("abc", kKey, kKey), "oOaWhtl60o/eWk89PutFWw==");
  // A text that fills a block gets a whole block of padding more, so 16 characters become 32
  // bytes.
  EXPECT_EQ(Encryptor::Encrypt("0123456789abcdef", kKey, kKey), "C5sV2ktEoPUVHc/EwB811b8xuRnjiS3cO1khLWp7EeY=");
  EXPECT_EQ(*Encryptor::Decrypt("oOaWhtl60o/eWk89PutFWw==", kKey, kKey), "abc");
}

TEST(EncryptorTest, PaddingIsOnCharacters) {
  std::u16string padded = Encryptor::PKCS7_Pad("0123456789abcdef");
  ASSERT_EQ(padded.size(), 32u);
  for (size_t i = 16; i < 32; ++i) EXPECT_EQ(padded[i], 16);
  EXPECT_EQ(*Encryptor::PKCS7_UnPad(padded), "0123456789abcdef");
  EXPECT_EQ(Encryptor::PKCS7_Pad("é").size(), 16u);  // one character, 15 of padding
  // The 47 characters are one short of three blocks, the smallest padding there is.
  for (const std::string& text : std::vector<std::string>{"", "é ü ⭐", std::string(47, 'x')}) {
    auto back = Encryptor::Decrypt(Encryptor::Encrypt(text, kKey, kKey), kKey, kKey);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, text);
  }
}

TEST(EncryptorTest, BadCipherTextsFail) {
  EXPECT_FALSE(Encryptor::Decrypt("not base64 !!", kKey, kKey));
  EXPECT_FALSE(Encryptor::Decrypt(rt::data::Base64Encode("0123456789"), kKey, kKey));  // not whole blocks
  // Refused for three reasons: a length that is no multiple of 16, a padding value of 0, and one
  // of 97 ('a'), above the block size.
  EXPECT_FALSE(Encryptor::PKCS7_UnPad(std::u16string(15, u'a')));
  EXPECT_FALSE(Encryptor::PKCS7_UnPad(std::u16string(16, u'\0')));
  EXPECT_FALSE(Encryptor::PKCS7_UnPad(std::u16string(16, u'a')));
  // A key of the wrong length gives an empty text here, not an error value.
  EXPECT_EQ(Encryptor::Encrypt("abc", "short", "short"), "");
}

TEST(EncryptorTest, EncodeWithKeyXorsEachCharacter) {
  // 0x41 ^ 0x61 is 0x20 and 0x42 ^ 0x61 is 0x23: the single key character serves both.
  EXPECT_EQ(Encryptor::EncodeWithKey("AB", "a"), rt::data::Base64Encode(std::string{'\x20', '\x23'}));
}

TEST(EncryptorTest, ParameterTextIsJoinedEncipheredAndEscaped) {
  ControlCenter::ControlCenterSettings s;
  s.cipherKey = kKey;
  // Must come before the calls below, which take the key from these settings.
  ControlCenter::SetSettings(s);
  std::string text = WWWPallomir::GetParametar({{"a", "1"}, {"b", "x y"}});
  // These Base64 characters have a meaning of their own in a URL, so they must be escaped.
  EXPECT_EQ(text.find_first_of("+/="), std::string::npos);
  EXPECT_EQ(*Encryptor::Decrypt(rt::data::UrlUnescape(text)), "a=1&b=x y");
  // The query "data=abcdef" has 11 characters, and just that number is shown.
  EXPECT_EQ(PallomirRequest::MaskedUrl("https://h/api?data=abcdef"), "https://h/api?<11 chars>");
}
