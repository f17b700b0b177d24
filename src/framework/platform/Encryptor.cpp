#include "framework/platform/Encryptor.h"

#include "framework/platform/ControlCenter.h"
#include "runtime/Log.h"
#include "runtime/data/Crypto.h"
#include "runtime/data/Encoding.h"

namespace Pallomir {

using rt::data::Result;

std::string Encryptor::Encrypt(std::string_view text) {
  const std::string& key = ControlCenter::Settings().cipherKey;
  return Encrypt(text, key, key);
}

Result<std::string> Encryptor::Decrypt(std::string_view text) {
  const std::string& key = ControlCenter::Settings().cipherKey;
  return Decrypt(text, key, key);
}

std::string Encryptor::Encrypt(std::string_view text, std::string_view key, std::string_view iv) {
  std::string bytes = rt::data::Utf16ToUtf8(PKCS7_Pad(text));
  auto cipher = rt::data::AesCbcEncrypt(bytes, key, iv, rt::data::CipherPadding::Zero);
  if (!cipher) {
    rt::Log::Error("Encryptor.Encrypt : " + cipher.error());
    return {};
  }
  return rt::data::Base64Encode(*cipher);
}

Result<std::string> Encryptor::Decrypt(std::string_view text, std::string_view key, std::string_view iv) {
  auto bytes = rt::data::Base64Decode(text);
  if (!bytes) return Result<std::string>::Fail("bad Base64: " + bytes.error());
  auto plain = rt::data::AesCbcDecrypt(*bytes, key, iv, rt::data::CipherPadding::Zero);
  if (!plain) return Result<std::string>::Fail(plain.error());
  // The zero bytes the block cipher added after a text with multi-byte characters are not characters:
  // the text always ends in a pad character (1..16), so any zero byte after it is block filling.
  std::string_view filled = *plain;
  while (!filled.empty() && filled.back() == '\0') filled.remove_suffix(1);
  // The padding comes off first: it counts a leading byte-order mark as one of the characters. Only then
  // is the mark dropped (taking it first left a text one character short of whole blocks).
  auto unpadded = PKCS7_UnPad(rt::data::Utf8ToUtf16(filled));
  if (!unpadded) return unpadded;
  return Result<std::string>::Ok(rt::data::DecodeUtf8(*unpadded));
}

std::u16string Encryptor::PKCS7_Pad(std::string_view text) {
  std::u16string chars = rt::data::Utf8ToUtf16(text);
  size_t n = 16 - chars.size() % 16;
  chars.append(n, static_cast<char16_t>(n));
  return chars;
}

Result<std::string> Encryptor::PKCS7_UnPad(std::u16string_view characters) {
  if (characters.empty() || characters.size() % 16 != 0)
    return Result<std::string>::Fail("length " + std::to_string(characters.size()) + " is not a multiple of 16");
  size_t n = characters.back();
  if (n < 1 || n > 16) return Result<std::string>::Fail("bad pad count " + std::to_string(n));
  return Result<std::string>::Ok(rt::data::Utf16ToUtf8(characters.substr(0, characters.size() - n)));
}

std::string Encryptor::EncodeWithKey(std::string_view text, std::string_view key) {
  std::u16string chars = rt::data::Utf8ToUtf16(text);
  std::u16string k = rt::data::Utf8ToUtf16(key);
  if (k.empty()) return {};
  std::string bytes;
  for (size_t i = 0; i < chars.size(); ++i) bytes.push_back(static_cast<char>((chars[i] ^ k[i % k.size()]) & 0xFF));
  return rt::data::Base64Encode(bytes);
}

}  // namespace Pallomir
