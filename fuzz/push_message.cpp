// Push messages: the data map as the service hands it over (NUL-separated key and value pairs), read
// with every check. What reads as right names an item and an amount within the bound.
#include "FuzzSupport.h"
#include "services/push/Push.h"
#include "services/push/PushSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace std::string_literals;
  nibfuzz::Start({"title\0A gift\0desc\0For you\0item\0hammer\0amount\0003"s, "item\0coin\0amount\0-3"s,
                  "item\0coin\0amount\099999999999"s, "amount\0five"s});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  rt::vendor::StringMap map;
  std::vector<std::string> parts;
  for (size_t start = 0; start <= in.size() && parts.size() < 64;) {
    size_t end = in.find('\0', start);
    if (end == std::string_view::npos) end = in.size();
    parts.emplace_back(in.substr(start, end - start));
    start = end + 1;
  }
  for (size_t i = 0; i + 1 < parts.size(); i += 2) map[parts[i]] = parts[i + 1];
  rt::LogCapture log;
  auto msg = QVCommon::Push::MakeMsg(map, "id");
  // No wallet is loaded here, so no item is known: nothing may read as right.
  nibfuzz::Require(msg.isWrong);
  return 0;
}
