/*
 * Reads the invite link settings from a JSON text resource, copying each field on its own so that
 * one bad entry does not discard the others.
 */
#include "services/attribution/AppsFlyerInviteInfo.h"

#include "runtime/Resources.h"
#include "runtime/data/Json.h"

bool AppsFlyerInviteInfo::HaveMetaFile() { return rt::Resources::LoadText("invite").has_value(); }

void AppsFlyerInviteInfo::LoadFromFile() {
  auto text = rt::Resources::LoadText("invite");
  if (!text) return;
  auto parsed = rt::data::ParseJson(*text, {64 * 1024, 4});
  if (!parsed || !parsed->is_object()) return;
  auto field = [&](const char* k, std::string& out) {
    auto it = parsed->find(k);
    // 1024 bytes is the longest text taken; a refused field keeps its previous value.
    if (it != parsed->end() && it->is_string() && it->get_ref<const std::string&>().size() <= 1024) out = it->get<std::string>();
  };
  field("key", key);
  field("name", name);
  field("title", title);
  field("amount", amount);
  field("content", content);
  field("linkid", linkid);
}
