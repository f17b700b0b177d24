// Answers of the social network's client: a raw text read as a JSON object, and the permission list.
#include "FuzzSupport.h"
#include "services/social/Boaster.h"

using Pallomir::SocialAPI::Boaster;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nibfuzz::Start({R"({"data":[{"permission":"publish_actions","status":"granted"},{"permission":"email","status":"declined"}]})",
                  R"({"is_logged_in":true,"access_token":"x"})", R"({"cancelled":true})", R"({"id":"1234"})"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  auto parsed = Boaster::parseResult(in);
  if (parsed) nibfuzz::Require(parsed->is_object());
  if (auto list = Boaster::PermissionsOf(in)) {
    nibfuzz::Require(parsed.has_value() && list->size() <= Boaster::kMaxPermissions);
    for (auto& p : *list) nibfuzz::Require(p.size() <= Boaster::kMaxPermissionBytes);
  }
  return 0;
}
