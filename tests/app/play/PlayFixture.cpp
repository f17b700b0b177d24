/*
 * Binds the OnDidEnterPopup message to StandInPopup, whose handler starts its closing countdown.
 */
#include "PlayFixture.h"

namespace playtest {

RT_MESSAGES(StandInPopup, {"OnDidEnterPopup", &StandInPopup::OnDidEnterPopup});

}  // namespace playtest
