#pragma once
// What the settings, rating and small popups share beyond the popups' kit (popups/common/PopupKit.h):
// the sprites of their own atlas "settings" (row icons, page pictures, reward pictures, the red button),
// texts of their string table that follow it each time a popup shows, the title ribbon, and the layout
// of a question with a picture and two answers that most of them are.
#include <memory>
#include <string>
#include <string_view>

#include "popups/common/PopupKit.h"
#include "runtime/Math.h"

namespace rt::tk {
class SlicedSprite;
class Sprite;
class SpriteCollection;
class TextMesh;
class UIItem;
}  // namespace rt::tk

namespace SmallKit {

inline constexpr std::string_view kAtlas = "settings";

// A text that is a link (the opt-out entry), and a quiet one (the version).
inline constexpr rt::Color kLinkBlue{0.16f, 0.45f, 0.76f, 1.f};
inline constexpr rt::Color kMuted{0.6f, 0.46f, 0.3f, 1.f};

std::shared_ptr<const rt::tk::SpriteCollection> Atlas();

// A sprite of this atlas at a local position and uniform scale.
rt::tk::Sprite* Sprite(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector3 position,
                       float scale = 1.f);
// A sliced sprite of this atlas, `size` pixels (1/100 of a unit each), centred on the position.
rt::tk::SlicedSprite* Sliced(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector2 size,
                             rt::Vector3 position);
// A round button of one sprite of this atlas, its collider the sprite's size.
rt::tk::UIItem* IconButton(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector3 position,
                           float scale, rt::GameObject* target, std::string method);
// A push button of the popups' kit (PopupKit::Button) whose face is `sprite`: a sprite of this atlas
// ("btn_red") or, for any other name, of the popups' atlas.
rt::tk::UIItem* Button(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector2 size,
                       rt::Vector3 position, std::string_view labelKey, std::string_view labelEnglish,
                       rt::GameObject* target, std::string method, float labelHeight = 0.4f);

// A text of the table (PopupTextLabel), centred, `height` units tall, shrunk to `maxWidth` when above 0.
rt::tk::TextMesh* Label(rt::Transform* parent, std::string name, std::string_view key, std::string_view english,
                        rt::Vector3 position, float height, rt::Color colour, bool bold = true, bool shadow = false,
                        float maxWidth = 0.f);

// The pink ribbon across the top of a panel with the popup's title "title" on it, centred at height y.
rt::tk::TextMesh* Header(rt::Transform* form, std::string_view key, std::string_view english, float y,
                         float width = 400.f);

// One answer of a question: the button's object name, its face, its label and the handler's method.
struct Answer {
  std::string name;
  std::string_view sprite;
  std::string_view key, english;
  std::string method;
};

// A question: a panel with the title ribbon, a place for a picture ("picture" at kPictureY, added by the
// caller), a message of the table ("message") and one or two answers side by side (the left one may be
// left unnamed, and the right one then stands alone in the middle); with `closeMethod` a close button in
// the panel's corner too. Returns the popup's member (curtain, camera, slide) and its form.
struct Question {
  std::string_view titleKey, titleEnglish;
  std::string_view messageKey, messageEnglish;
  Answer left, right;
  std::string closeMethod;
};
inline constexpr float kPictureY = 1.15f;
PopupKit::Frame Ask(rt::Transform* root, const std::string& name, rt::Vector3 position, const Question& question);

}  // namespace SmallKit
