#pragma once
// The layout of the overlay "TutorialOverlay" and its registration in the screen catalogue.
//
// Its camera sees 32 units from the bottom of the screen to the top (orthographic size 16), the scale the
// lessons' message and button heights are written in. Under the content root "form": the curtain (with
// the collider that keeps touches off the game), the dashed outline, the message board (balloon, guide,
// text), the button row (skip, next, done) and the hand. Masks are made per phase under the overlay's
// own object.
#include <string>

#include "runtime/Math.h"
#include "runtime/Transform.h"

namespace TutorialOverlayPrefab {

inline constexpr float kOrthographicSize = 16.f;
inline constexpr float kCameraDistance = 50.f;
// Above the play screen and its heads-up overlay, below every popup (the screen manager puts popups
// above the deepest screen or overlay camera).
inline constexpr float kCameraDepth = 5.f;
// The next button's place in the row; skip and done move with each lesson's row.
inline constexpr float kNextButtonX = -2.f;

rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);
void Register();

}  // namespace TutorialOverlayPrefab
