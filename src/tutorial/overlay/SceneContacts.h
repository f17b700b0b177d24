#pragma once
// Where the lessons meet objects of other screens: the play screen's goal display and item buttons (found
// by the names the play screen gives them), the ready popup's booster toggles, and the message that
// refreshes the play overlay's item buttons (sent to the handler of that type name, as the screen
// manager's SendMessage does).
#include <string_view>

namespace rt {
class Component;
class GameObject;
}  // namespace rt

namespace SceneContacts {

// The play screen's goal display is the active object of this name.
inline constexpr std::string_view kMissionTargetName = "MissionTarget";
// The play overlay's handler, by type name.
inline constexpr std::string_view kPlayOverlayHandlerType = "PlayOverlayHandler";

// The first active object of exactly that name (hierarchy order from the roots), or null.
rt::GameObject* FindActive(std::string_view name);
// Whether the component's class or one of its bases has that short type name.
bool IsA(const rt::Component* c, std::string_view typeName);
// The object of the popup on top's booster toggle of that kind (0: the score booster, 1: the bomb
// booster), or null.
rt::GameObject* BoosterToggle(int type);
// The message to every handler of that type on screen: the current screen, the open popups from the top
// down, the active overlays. True when one received it; a missing receiver is logged.
bool SendToHandlers(std::string_view handlerType, std::string_view message);
// A booster toggle refreshes its count, colours and lock.
void UpdateBooster(rt::GameObject* toggle);
// A booster toggle shown switched on: its toggle on (its ring shown), its count hidden and the collider
// of its "Item" off.
void ShowBoosterOn(rt::GameObject* toggle);

}  // namespace SceneContacts
