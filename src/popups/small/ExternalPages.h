#pragma once
// The two trips out of the game these popups make: the support mail and the game's page in the store.
// Both are links built from settings (the support address of "ShareSettings", the store pages of
// "StorePages" with the platform context's store key or the package identifier), so each is checked as
// the consent gate checks its links (an https or mailto link, no blank or control character) before it
// goes to the host's URL opener. A link that fails is logged with its caller and not opened; the popup
// that asked goes on as if the player had come back at once.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "framework/platform/PlatformContext.h"

// The store pages by store, "{0}" standing for the app's id in that store (settings asset "StorePages").
struct StorePageSettings {
  std::string appleStorePage, appleReviewPage, googleStorePage, googleReviewPage;
  static StorePageSettings FromJson(const nlohmann::json& json);
  static const StorePageSettings& Current();
  static void Set(StorePageSettings settings);  // tests
};

namespace ExternalPages {

// Share::SendFeedback (recover point "support", the mail with its subject) when the configured address is
// a mail address that makes a mailto link the opener takes: one "@", none of "?", "&", "#" (which would
// change the mail's fields), no blank or control character. Whether the mail was opened.
bool SendFeedback(std::string_view caller);

// The game's page in the store, its review page when `reviewPage`: the recover point "tollvane", then the
// page of the build's store (AppleStore: the store key; GoogleStore: the package identifier). A store
// with no page opens nothing. Whether a page was opened.
bool OpenStore(std::string_view caller, bool reviewPage);
// The build's store: the platform context's, or its settings asset's before the context exists.
PlatformContext::StoreType Store();
// The link OpenStore would open now, none for a store without a page.
std::optional<std::string> StorePageUrl(bool reviewPage);

// The billing facade's own store opener (its OpenStore with no store parameter) takes over when it
// installs one here; none restores the pages above. It must check what it opens as they are checked.
void SetStoreOpener(std::function<void(bool reviewPage)> opener);

}  // namespace ExternalPages
