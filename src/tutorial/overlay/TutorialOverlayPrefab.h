#pragma once
// The layout of the overlay "TutorialOverlay" and its registration in the screen catalogue.
//
// Its camera sees 32 units from the bottom of the screen to the top (orthographic size 16), the scale the
// lessons' message and button heights are written in. Under the content root "form": the curtain (with
// the collider that keeps touches off the game), the dashed outline, the message board (balloon, guide,
// text), the button row (skip, next, done) and the hand. Masks are made per phase under the overlay's
// own object.
#include <string>
#include <string_view>

#include "runtime/Math.h"
#include "runtime/Transform.h"

namespace rt::tk {
class TextMesh;
}

namespace TutorialOverlayPrefab {

inline constexpr float kOrthographicSize = 16.f;
inline constexpr float kCameraDistance = 50.f;
// Above the play screen and its heads-up overlay, below every popup (the screen manager puts popups
// above the deepest screen or overlay camera).
inline constexpr float kCameraDepth = 5.f;
// The next button's place in the row; skip and done move with each lesson's row.
inline constexpr float kNextButtonX = -2.f;
// The balloon (13.6 × 4.6 units) and the room its text has inside the rounded border; the text's own
// scale, which a message too large for the room gives up in part.
inline constexpr float kBalloonWidth = 13.6f;
inline constexpr float kBalloonHeight = 4.6f;
inline constexpr float kBalloonTextWidth = 12.8f;
inline constexpr float kBalloonTextHeight = 3.9f;
inline constexpr float kMessageScale = 1.75f;
// A lesson's message laid out for the balloon: its lines wrapped at blanks where they are wider than the
// room, then the whole made smaller when it is still too wide (one long word) or too tall. The words
// stay the message's own.
void FitMessage(rt::tk::TextMesh* msg, std::string_view text);

rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);
void Register();

}  // namespace TutorialOverlayPrefab
