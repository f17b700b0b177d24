#pragma once
// AES in CBC mode, MD5 digests and random GUIDs (OpenSSL). Byte buffers travel in std::string.
#include <string>
#include <string_view>

#include "runtime/data/Result.h"

namespace rt::data {

enum class CipherPadding {
  // Zero bytes up to the block boundary when enciphering (nothing when already aligned); nothing is
  // removed when deciphering. For peers that pad the text themselves.
  Zero,
  // PKCS#7: 1..16 bytes of value n; checked and removed when deciphering.
  Pkcs7,
  // The input must already be a whole number of blocks.
  None,
};

inline constexpr size_t kAesBlockSize = 16;

// The key's length chooses AES-128, -192 or -256 (16, 24 or 32 bytes); the IV is 16 bytes. Wrong sizes,
// a ciphertext that is not a whole number of blocks, or a bad PKCS#7 padding are errors.
Result<std::string> AesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv,
                                  CipherPadding padding);
Result<std::string> AesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv,
                                  CipherPadding padding);

// 32 lower-case hex digits.
std::string Md5Hex(std::string_view bytes);
// The digest of a whole file, read in pieces; an error when it cannot be read.
Result<std::string> Md5HexOfFile(const std::string& path);

// Lower-case hex of any bytes.
std::string HexLower(std::string_view bytes);

// A random (version 4) GUID as lower-case 8-4-4-4-12 text, e.g. "3f2a...-....".
std::string NewGuid();
// True for 8-4-4-4-12 hex text (either case).
bool IsGuidText(std::string_view text);

}  // namespace rt::data
