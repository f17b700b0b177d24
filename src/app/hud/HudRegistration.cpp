/*
 * Forwards registration, so callers need not include the widget builders' header.
 */
#include "app/hud/HudRegistration.h"

#include "app/hud/HudWidgets.h"

void RegisterHudTemplates() { HudWidgets::RegisterTemplates(); }
