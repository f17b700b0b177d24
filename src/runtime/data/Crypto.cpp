/*
 * Wraps OpenSSL for AES-CBC and MD5, and builds and checks GUID text. Both AES functions settle
 * sizes and padding first and then share RunCipher, which does the work in either direction and
 * reports failures as a Result. The MD5 functions feed one digest object, from memory or from a
 * file in pieces. HexLower turns raw bytes into text for the digests and for NewGuid.
 */
#include "runtime/data/Crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cctype>
#include <fstream>
#include <memory>
#include <random>

namespace rt::data {
namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const EVP_CIPHER* CbcFor(size_t keySize) {
  switch (keySize) {
    case 16:
      return EVP_aes_128_cbc();
    case 24:
      return EVP_aes_192_cbc();
    case 32:
      return EVP_aes_256_cbc();
    default:
      return nullptr;
  }
}

// Zero padding is unknown here: callers pad beforehand and pass pkcs7 as false. With pkcs7 false
// the input must be whole blocks, or the final step fails.
Result<std::string> RunCipher(bool encrypt, std::string_view input, std::string_view key, std::string_view iv,
                              bool pkcs7) {
  const EVP_CIPHER* cipher = CbcFor(key.size());
  if (!cipher)
    return Result<std::string>::Fail("AES: key must be 16, 24 or 32 bytes, not " + std::to_string(key.size()));
  if (iv.size() != kAesBlockSize)
    return Result<std::string>::Fail("AES: IV must be 16 bytes, not " + std::to_string(iv.size()));
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) return Result<std::string>::Fail("AES: no cipher context");
  auto k = reinterpret_cast<const unsigned char*>(key.data());
  auto v = reinterpret_cast<const unsigned char*>(iv.data());
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, v, encrypt ? 1 : 0) != 1)
    return Result<std::string>::Fail("AES: cipher initialisation failed");
  EVP_CIPHER_CTX_set_padding(ctx.get(), pkcs7 ? 1 : 0);
  // PKCS#7 can add up to a full block: 16 bytes of plain text become 32. The spare block covers
  // that, and the resize at the end cuts what was not used.
  std::string out(input.size() + kAesBlockSize, '\0');
  int written = 0;
  auto o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &written, reinterpret_cast<const unsigned char*>(input.data()),
                       static_cast<int>(input.size())) != 1)
    return Result<std::string>::Fail("AES: cipher failed");
  int last = 0;
  // The final step writes after what the update produced. When deciphering with PKCS#7 this is
  // where the padding is checked, so a wrong key often shows up as bad padding.
  if (EVP_CipherFinal_ex(ctx.get(), o + written, &last) != 1)
    return Result<std::string>::Fail(encrypt ? "AES: cipher failed" : "AES: bad padding");
  out.resize(static_cast<size_t>(written + last));
  return Result<std::string>::Ok(std::move(out));
}

}  // namespace

Result<std::string> AesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv,
                                  CipherPadding padding) {
  switch (padding) {
    case CipherPadding::Pkcs7:
      return RunCipher(true, plain, key, iv, true);
    case CipherPadding::None:
      if (plain.size() % kAesBlockSize != 0)
        return Result<std::string>::Fail("AES: plain text of " + std::to_string(plain.size()) +
                                         " bytes is not a whole number of blocks");
      return RunCipher(true, plain, key, iv, false);
    case CipherPadding::Zero: {
      std::string padded(plain);
      padded.resize((padded.size() + kAesBlockSize - 1) / kAesBlockSize * kAesBlockSize, '\0');
      return RunCipher(true, padded, key, iv, false);
    }
  }
  return Result<std::string>::Fail("AES: unknown padding");
}

Result<std::string> AesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv,
                                  CipherPadding padding) {
  if (cipher.size() % kAesBlockSize != 0)
    return Result<std::string>::Fail("AES: cipher text of " + std::to_string(cipher.size()) +
                                     " bytes is not a whole number of blocks");
  // PKCS#7 output holds at least one block even for empty text, so an empty cipher text cannot be
  // valid. The other paddings let it through.
  if (padding == CipherPadding::Pkcs7 && cipher.empty()) return Result<std::string>::Fail("AES: bad padding");
  return RunCipher(false, cipher, key, iv, padding == CipherPadding::Pkcs7);
}

std::string HexLower(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    // A plain char may be signed, and a byte such as 0xAF would then give a negative table index.
    // Unsigned, it gives 10 and 15, hence "af".
    auto c = static_cast<unsigned char>(ch);
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
  }
  return out;
}

namespace {

// A running digest for one use: Add may be called repeatedly, but Hex finalises the context, so it
// comes last and once.
class Md5 {
 public:
  Md5() : ctx_(EVP_MD_CTX_new(), &EVP_MD_CTX_free) { EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr); }
  void Add(const char* data, size_t size) { EVP_DigestUpdate(ctx_.get(), data, size); }
  std::string Hex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_DigestFinal_ex(ctx_.get(), digest.data(), &size);
    return HexLower(std::string_view(reinterpret_cast<const char*>(digest.data()), size));
  }

 private:
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx_;
};

}  // namespace

std::string Md5Hex(std::string_view bytes) {
  Md5 md5;
  md5.Add(bytes.data(), bytes.size());
  return md5.Hex();
}

Result<std::string> Md5HexOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Result<std::string>::Fail("MD5: cannot open " + path);
  Md5 md5;
  std::array<char, 64 * 1024> buffer{};
  while (in) {
    in.read(buffer.data(), buffer.size());
    // The last read usually comes up short and sets the fail bit, yet its bytes still count. A
    // file of 100000 bytes adds 65536, then 34464, and only then does the loop end.
    md5.Add(buffer.data(), static_cast<size_t>(in.gcount()));
  }
  // Reaching the end also leaves the stream failed, so only bad() tells a read error from a normal
  // finish.
  if (in.bad()) return Result<std::string>::Fail("MD5: cannot read " + path);
  return Result<std::string>::Ok(md5.Hex());
}

std::string NewGuid() {
  std::array<unsigned char, 16> b{};
  if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) {
    // The system generator is only a fallback; identifiers need uniqueness, not secrecy.
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    for (auto& byte : b) byte = static_cast<unsigned char>(gen());
  }
  // The upper four bits become 4 and the lower four stay random: 0xAB turns into 0x4B, so the
  // third group starts with the digit 4.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  // The top two bits become 10, so 0xFF turns into 0xBF and the fourth group starts with 8, 9, a
  // or b.
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  std::string hex = HexLower(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

// Checks the shape only: version and variant digits are not looked at, and braces or surrounding
// spaces fail on length.
bool IsGuidText(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // The groups of 8, 4, 4 and 4 digits end at these indexes, each dash moving the next one along
    // by one.
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

}  // namespace rt::data
