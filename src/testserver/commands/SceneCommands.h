#pragma once
// The commands that change what is on the screen: screens, popups and engine scenes. Only names the
// game has are taken: an unknown screen, popup or engine scene fails the command instead of being left
// for the screen manager to refuse after the reply.
#include <string>

#include "runtime/Any.h"
#include "runtime/Routine.h"
#include "testserver/commands/Command.h"

namespace QXH::Requests {

// "scene", "engineScene", "param": closes every popup (0.3 s apart), then shows the popup (a "scene"
// ending in "Popup"), changes to the screen, or, with an engine scene, loads it through "Loading" and
// changes to the screen there. Answers at once; the change runs afterwards.
class ChangeScene final : public JobRequest {
  QXH_COMMAND(ChangeScene)
  static rt::Routine CoCloseAllPopupThenChangeScene(std::string scene, std::string engineScene, rt::Any param);
  static constexpr float kCloseInterval = 0.3f;
  // Refused closes are tried again this many times at most.
  static constexpr int kMaxCloseTries = 100;
};

// Closes the top popup; answers the name of the popup on top afterwards (empty when none).
class ClosePopup final : public JobRequest { QXH_COMMAND(ClosePopup) };
// "popup": shows it without a parameter or callback; answers the top popup's name afterwards.
class OpenPopup final : public JobRequest { QXH_COMMAND(OpenPopup) };
// "name", else the text of "index": loads that engine scene in place of the loaded ones.
class LoadLevel final : public JobRequest { QXH_COMMAND(LoadLevel) };

}  // namespace QXH::Requests
