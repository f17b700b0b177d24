#pragma once
// The control center's cipher: AES-128-CBC whose key and initialisation vector are the same 16 bytes
// (the UTF-8 bytes of the 16-character key setting shared with the service). The block cipher pads with
// zero bytes and removes nothing; the padding the service relies on is done on characters (UTF-16 code
// units): n characters of code n, n = 1..16.
#include <string>
#include <string_view>

#include "runtime/data/Result.h"

namespace Pallomir {

class Encryptor {
 public:
  // With the configured key (the control-center settings); empty or an error when the key is unusable.
  static std::string Encrypt(std::string_view text);
  static rt::data::Result<std::string> Decrypt(std::string_view text);
  // Base64 of the cipher bytes; empty (and an error line) when the key or IV is not 16 bytes.
  static std::string Encrypt(std::string_view text, std::string_view key, std::string_view iv);
  // Fails on bad Base64, a bad length, or a bad pad count.
  static rt::data::Result<std::string> Decrypt(std::string_view text, std::string_view key, std::string_view iv);
  static std::u16string PKCS7_Pad(std::string_view text);
  static rt::data::Result<std::string> PKCS7_UnPad(std::u16string_view characters);
  static std::string EncodeWithKey(std::string_view text, std::string_view key);
};

}  // namespace Pallomir
