// Control-center replies: the cipher (Base64, AES-CBC, the character padding), then the reply's JSON and
// its messages. The first byte chooses the stage the rest goes to: odd, the whole deciphering road;
// even, the deciphered text alone.
#include "FuzzSupport.h"
#include "framework/platform/ControlCenter.h"
#include "framework/platform/Encryptor.h"

namespace {
constexpr const char* kKey = "0123456789abcdef";
const std::string kReply =
    R"({"protocolVer":"2.1","userLv":1024,"message":[{"idx":"m1","title":"Gift","desc":"Coins","item":"coin",)"
    R"("amount":"50","needAck":"1","url":""}]})";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nibfuzz::Start({"\x01" + Pallomir::Encryptor::Encrypt(kReply, kKey, kKey), "\x02" + kReply,
                  "\x01" + Pallomir::Encryptor::Encrypt("\xEF\xBB\xBF" + kReply, kKey, kKey)});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  rt::LogCapture log;
  if (data[0] & 1) {
    auto text = Pallomir::Encryptor::Decrypt(rest, kKey, kKey);
    if (!text) return 0;
    rest = *text;
  }
  auto reply = Pallomir::ControlCenter::ParseControlCenterInfo(rest);
  if (reply) Pallomir::ControlCenter::ValidateMessage(reply.value());
  return 0;
}
