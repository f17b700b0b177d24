/*
 * The tests check AES-CBC encryption, MD5 digests and GUID text against published vectors, round
 * trips and deliberately bad input. Keys, IVs and texts are raw bytes held in std::string, and
 * results come back in a wrapper that is tested with ok() before it is dereferenced. The cipher
 * tests share constants decoded from hex when the program starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "runtime/data/Crypto.h"
#include "runtime/data/Encoding.h"

namespace {

using rt::data::AesCbcDecrypt;
using rt::data::AesCbcEncrypt;
using rt::data::CipherPadding;

// Takes two digits at a time, so "2b7e" gives the bytes 0x2b and 0x7e. A lone last digit is
// ignored, and std::stoi throws when a pair does not start with a hex digit.
std::string Unhex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

// NIST SP 800-38A, F.2.1 / F.2.2 (CBC-AES128).
const std::string kNistKey = Unhex("2b7e151628aed2a6abf7158809cf4f3c");
const std::string kNistIv = Unhex("000102030405060708090a0b0c0d0e0f");
// The text is 64 bytes, four whole AES blocks, which is what lets it be encrypted with no padding.
const std::string kNistPlain = Unhex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const std::string kNistCipher = Unhex(
    "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
    "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");

TEST(DataCrypto, AesCbcMatchesTheNistVectorWithoutAddedPadding) {
  // Zero padding adds nothing to an aligned text, so both modes give the published cipher text.
  for (CipherPadding padding : {CipherPadding::None, CipherPadding::Zero}) {
    auto cipher = AesCbcEncrypt(kNistPlain, kNistKey, kNistIv, padding);
    ASSERT_TRUE(cipher.ok()) << cipher.error();
    // Comparing hex rather than raw bytes keeps a failure message readable.
    EXPECT_EQ(rt::data::HexLower(*cipher), rt::data::HexLower(kNistCipher));
    auto plain = AesCbcDecrypt(kNistCipher, kNistKey, kNistIv, padding);
    ASSERT_TRUE(plain.ok()) << plain.error();
    EXPECT_EQ(*plain, kNistPlain);
  }
}

// Zero padding stores no length, so deciphering cannot tell filler from data: three bytes of text
// come back as 3 + 13 = 16 bytes, and the caller has to trim them.
TEST(DataCrypto, ZeroPaddingFillsTheLastBlockAndDecipheringKeepsTheZeros) {
  auto cipher = AesCbcEncrypt("abc", kNistKey, kNistIv, CipherPadding::Zero);
  ASSERT_TRUE(cipher.ok());
  EXPECT_EQ(cipher->size(), 16u);
  auto plain = AesCbcDecrypt(*cipher, kNistKey, kNistIv, CipherPadding::Zero);
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(*plain, std::string("abc") + std::string(13, '\0'));
  // The same block read with PKCS#7 ends in a zero byte: not a valid padding.
  auto strict = AesCbcDecrypt(*cipher, kNistKey, kNistIv, CipherPadding::Pkcs7);
  EXPECT_FALSE(strict.ok());
  EXPECT_NE(strict.error().find("padding"), std::string::npos);
}

// PKCS#7 adds between 1 and 16 bytes, so that the last byte can tell how many to remove. Lengths
// 0, 5, 16 and 33 therefore become 16, 16, 32 and 48.
TEST(DataCrypto, Pkcs7RoundTripsAndAddsAWholeBlockToAlignedText) {
  for (std::string text : {std::string(""), std::string("hello"), std::string(16, 'x'), std::string(33, 'y')}) {
    auto cipher = AesCbcEncrypt(text, kNistKey, kNistIv, CipherPadding::Pkcs7);
    ASSERT_TRUE(cipher.ok());
    EXPECT_EQ(cipher->size(), (text.size() / 16 + 1) * 16) << text.size();
    auto plain = AesCbcDecrypt(*cipher, kNistKey, kNistIv, CipherPadding::Pkcs7);
    ASSERT_TRUE(plain.ok()) << plain.error();
    EXPECT_EQ(*plain, text);
  }
}

TEST(DataCrypto, BadSizesAreClearErrors) {
  // Cutting the cipher text to 31 bytes leaves it one short of two blocks.
  auto shortCipher = AesCbcDecrypt(kNistCipher.substr(0, 31), kNistKey, kNistIv, CipherPadding::Zero);
  EXPECT_FALSE(shortCipher.ok());
  EXPECT_NE(shortCipher.error().find("not a whole number of blocks"), std::string::npos);
  // The remaining cases each break one precondition: a key of the wrong length, an IV that is not
  // 16 bytes, an unaligned text without padding, and an empty cipher text, which has no padding
  // byte to read.
  EXPECT_FALSE(AesCbcEncrypt("abc", "short key", kNistIv, CipherPadding::Zero).ok());
  EXPECT_FALSE(AesCbcEncrypt("abc", kNistKey, "short iv", CipherPadding::Pkcs7).ok());
  EXPECT_FALSE(AesCbcEncrypt("abc", kNistKey, kNistIv, CipherPadding::None).ok());
  EXPECT_FALSE(AesCbcDecrypt("", kNistKey, kNistIv, CipherPadding::Pkcs7).ok());
}

TEST(DataCrypto, TextCipherFlowOfKeyEqualsIvRoundTripsThroughBase64) {
  // The shape the control-center exchange uses: key = IV = a 16-character setting, Base64 on the wire.
  const std::string key = "0123456789abcdef";
  // The text is 36 bytes, so zero padding extends it to 48 and the deciphered copy ends in 12 zero
  // bytes.
  const std::string text = "protocolVer=2.1&appId=x&device=phone";
  auto cipher = AesCbcEncrypt(text, key, key, CipherPadding::Zero);
  ASSERT_TRUE(cipher.ok());
  auto wire = rt::data::Base64Encode(*cipher);
  auto bytes = rt::data::Base64Decode(wire);
  ASSERT_TRUE(bytes.ok());
  auto plain = AesCbcDecrypt(*bytes, key, key, CipherPadding::Zero);
  ASSERT_TRUE(plain.ok());
  // The padding stays in the result, so the text is compared as a prefix and the rest is checked
  // to hold nothing but zeros.
  EXPECT_EQ(plain->substr(0, text.size()), text);
  EXPECT_EQ(plain->find_first_not_of('\0', text.size()), std::string::npos);
}

TEST(DataCrypto, Md5MatchesRfc1321Vectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [input, digest] : cases) EXPECT_EQ(rt::data::Md5Hex(input), digest) << input;
}

TEST(DataCrypto, Md5OfAFileReadsItWholeAndAMissingFileIsAnError) {
  // The process id in the directory name keeps test processes running at the same time from
  // sharing files.
  auto dir = std::filesystem::temp_directory_path() / ("nib_md5_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string big(200 * 1024, 'z');  // larger than one read piece
  {
    // The inner scope closes the stream, which flushes the data before the file is read back for
    // its digest.
    std::ofstream out(dir / "data.bin", std::ios::binary);
    out << big;
  }
  auto digest = rt::data::Md5HexOfFile((dir / "data.bin").string());
  ASSERT_TRUE(digest.ok());
  // The in-memory digest is the reference, so a piece that was skipped or read twice would show up
  // as a difference.
  EXPECT_EQ(*digest, rt::data::Md5Hex(big));
  EXPECT_FALSE(rt::data::Md5HexOfFile((dir / "missing.bin").string()).ok());
  std::filesystem::remove_all(dir);
}

TEST(DataCrypto, GuidsAreLowerCaseVersion4TextAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    std::string g = rt::data::NewGuid();
    ASSERT_TRUE(rt::data::IsGuidText(g)) << g;
    EXPECT_EQ(g.find_first_of("ABCDEF"), std::string::npos) << g;
    // In the 8-4-4-4-12 layout the dashes sit at 8, 13, 18 and 23. Index 14 thus opens the third
    // group and holds the version, and index 19 opens the fourth and holds the variant, whose top
    // bits 10 allow just 8, 9, a or b.
    EXPECT_EQ(g[14], '4') << g;
    EXPECT_NE(std::string("89ab").find(g[19]), std::string::npos) << g;
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 50u);
  // This has the right length of 36 and nothing but hex digits, but no dashes.
  EXPECT_FALSE(rt::data::IsGuidText("0123456789abcdef0123456789abcdef0123"));
}

}  // namespace
