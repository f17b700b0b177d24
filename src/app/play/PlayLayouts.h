#pragma once
// The layouts of the play screen and its overlay, and the pooled templates of the overlay's effects,
// registered with the screen catalogue and the prefab registry by RegisterPlayFamily.
#include <string>

#include "runtime/Math.h"

namespace rt {
class GameObject;
class Transform;
}  // namespace rt

class GameManager;

namespace PlayLayouts {

// The camera of both members shows this many units from the middle to the top edge.
inline constexpr float kOrthographicSize = 13.5f;
// The distance from a member's camera to its content (boosters and flights come up to 25 units nearer).
inline constexpr float kCameraDistance = 40.f;
// The overlay's effects hold what flies at half the board's scale: a collected item ends its flight at
// twice its goal icon's own scale.
inline constexpr float kEffectsScale = 0.5f;
// The speeds of the speed-based flights (the penguin, the cupcake, the rockets) are the design's, set
// for a screen 4.8 units tall; ours shows 27, so they are scaled up to take about as long as the
// fixed-time flights beside them.
inline constexpr float kSpeedScale = 2.f * kOrthographicSize / 4.8f;

inline constexpr const char* kPlayAtlas = "play";

rt::GameObject* BuildPlayScene(rt::Transform* root, const std::string& name, rt::Vector3 position);
rt::GameObject* BuildPlayOverlay(rt::Transform* root, const std::string& name, rt::Vector3 position);
// The play screen's parts that stand on the board: the plate under it, the valance over its top edge,
// the cancel areas beside it (and the outline of its cells), on `frame`, which stands on the controller.
void LayOutBoard(rt::Transform* frame, GameManager* gm, rt::GameObject*& shadowArea, rt::GameObject*& topMask);
// The pooled templates: "mask2", "item_hammer", "item_bomb", "HoneyBrush", "ReadyBombExplosion",
// "MissionCollect", "PackageRibbon", "ArrowShine", "JellyBlock".
void RegisterTemplates();

}  // namespace PlayLayouts
