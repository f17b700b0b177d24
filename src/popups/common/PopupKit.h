#pragma once
// What the builders of the level-flow popups share: the popup member with its camera, backdrop and
// slide animation, and the parts every layout is made of (sprites of the "popups" atlas, sliced panels,
// text, buttons bound to a handler's OnClick messages). Sizes are world units at 100 atlas pixels to the
// unit; a popup is laid out for the 640 x 960 design screen (6.4 x 9.6 units) and keeps within 5.4 units
// of width so that a 9:16 screen shows it whole.
#include <memory>
#include <string>
#include <string_view>

#include "runtime/GameObject.h"
#include "runtime/Math.h"
#include "screens/scene/PopupAnimation.h"

namespace rt::tk {
class SlicedSprite;
class Sprite;
class SpriteCollection;
class TextMesh;
class UIItem;
}  // namespace rt::tk

namespace PopupKit {

inline constexpr std::string_view kAtlas = "popups";

// Colours of the popups' texts.
inline constexpr rt::Color kInk{0.29f, 0.16f, 0.09f, 1.f};
inline constexpr rt::Color kPinkText{0.78f, 0.22f, 0.36f, 1.f};
inline constexpr rt::Color kWhite{1.f, 1.f, 1.f, 1.f};
inline constexpr rt::Color kShadow{0.f, 0.f, 0.f, 0.35f};

std::shared_ptr<const rt::tk::SpriteCollection> Atlas();

// The popup member under the root "PopupWnd" (SceneMember layout: camera "cam", curtain), with a
// backdrop that dims what lies under it and the popup's body "form" that PopupAnimation slides in along
// `show` and out along `close`. The handler is added by the caller.
struct Frame {
  rt::GameObject* member = nullptr;
  rt::GameObject* form = nullptr;
  PopupAnimation* animation = nullptr;
};
Frame Member(rt::Transform* root, const std::string& name, rt::Vector3 position, PopupAnimation::DIRECTION show,
             PopupAnimation::DIRECTION close, float dim = 0.55f);

// A sprite of the atlas at a local position and uniform scale.
rt::tk::Sprite* Sprite(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector3 position,
                       float scale = 1.f);
// The picture of a goal: the goal bar's own (atlas "hud"), so goals look alike on the board and in the
// popups; a picture the bar has not (a blocker kind it never shows) comes from the popups' atlas.
void SetGoalSprite(rt::tk::Sprite* sprite, std::string_view name);
rt::tk::Sprite* GoalSprite(rt::Transform* parent, std::string name, std::string_view goal, rt::Vector3 position, float scale);

// A sliced sprite of the atlas, `size` pixels (1/100 of a unit each), centred on the position.
rt::tk::SlicedSprite* Sliced(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector2 size,
                             rt::Vector3 position);

// A centred line of text, `height` units tall (the font's line height), bold or not. With a shadow the
// text gets a child copy "shadow" drawn a little lower, behind it; SetText keeps the two alike.
rt::tk::TextMesh* Text(rt::Transform* parent, std::string name, std::string_view text, rt::Vector3 position,
                       float height, rt::Color colour, bool bold = true, bool shadow = false);
// Writes the text (and its shadow copy, when it has one) and commits it.
void SetText(rt::tk::TextMesh* mesh, std::string_view text);
// Writes the text `height` units tall, shrunk (never grown) so that its widest line is at most
// `maxWidth` units wide.
void SetTextFit(rt::tk::TextMesh* mesh, std::string_view text, float height, float maxWidth);

// A push button: a sliced sprite of `size` pixels with a box collider, a UI item that sends
// `method`(item) to `target` when clicked, the press feedback, and a label with a shadow (none when the
// label is empty). The button's object is named `name`; keep names unique within a popup (the press
// feedback's tween is known by the object's name).
rt::tk::UIItem* Button(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector2 size,
                       rt::Vector3 position, std::string_view label, rt::GameObject* target, std::string method,
                       float labelHeight = 0.42f);
// A round button of one sprite (close, booster badge), its collider the sprite's size.
rt::tk::UIItem* IconButton(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector3 position,
                           float scale, rt::GameObject* target, std::string method);

// The well the result popups show the goals still open in, centred at height y, and the container its
// icons stand in (drawn at 0.58, so four goals at a popup's pitch fit the panel).
rt::Transform* GoalWell(rt::Transform* form, float y);

// The object's active flag, tolerating none.
void Show(rt::GameObject* go, bool on);

}  // namespace PopupKit
