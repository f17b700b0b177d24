#pragma once
// The two trips out of the game these popups make: the support mail (Share::SendFeedback) and the game's
// page in the store (the billing facade's Tollvane::OpenStore). Both are links built from settings (the
// support address of "ShareSettings"; the platform context's store key or the package identifier), so
// each is checked as the consent gate checks its links (a mailto link for the mail, an https page for the
// store, no blank or control character) before the facade hands it to the host's URL opener. A link that
// fails is logged with its caller and not opened; the popup that asked goes on as if the player had come
// back at once.
#include <string_view>

#include "framework/platform/PlatformContext.h"

namespace ExternalPages {

// Share::SendFeedback (recover point "support", the mail with its subject) when the configured address is
// a mail address that makes a mailto link the opener takes: one "@", none of "?", "&", "#" (which would
// change the mail's fields), no blank or control character. Whether the mail was opened.
bool SendFeedback(std::string_view caller);

// The game's page in the store, its review page when `reviewPage`, through Tollvane::OpenStore (recover
// point "tollvane") when the page the facade would open is an https page. A store with no page, or a page
// of another kind (the Android store's "market:" link, which a desktop cannot open), opens nothing.
// Whether a page was opened.
bool OpenStore(std::string_view caller, bool reviewPage);
// The build's store: the platform context's, or its settings asset's before the context exists.
PlatformContext::StoreType Store();

}  // namespace ExternalPages
