#pragma once
// The small kit the editor's layout is built from: rectangles placed from their parent's top-left corner
// in canvas units, images, labels, buttons, fields and check boxes in the editor's look. Decorations never
// take the pointer (raycastTarget off), so hit tests only see what can be used.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Math.h"
#include "runtime/draw/Font.h"

namespace rt {
class GameObject;
class Sprite;
class Transform;
}  // namespace rt
namespace rt::ui {
class Button;
class Image;
class InputField;
class Text;
class Toggle;
}  // namespace rt::ui

namespace EditorUi {

// A sprite of one of the game's atlases (the placeholder, and an error, when it is missing).
std::shared_ptr<rt::Sprite> Art(std::string_view atlas, std::string_view name);
bool HasArt(std::string_view atlas, std::string_view name);
// Hides the graphic of a toggle that starts off.
void ShowOff(rt::ui::Toggle* toggle);

// A UI object whose rectangle stands at (x, y) from the parent's top-left corner (y downward).
rt::GameObject* Box(std::string name, rt::Transform* parent, float x, float y, float w, float h);
// The same, centred on (x, y).
rt::GameObject* Centred(std::string name, rt::Transform* parent, float x, float y, float w, float h);
// Filling the parent.
rt::GameObject* Fill(std::string name, rt::Transform* parent);

rt::ui::Image* AddImage(rt::GameObject* go, std::shared_ptr<rt::Sprite> sprite, rt::Color colour = rt::Color::white(),
                        bool raycast = false);
rt::ui::Text* Label(rt::Transform* parent, std::string name, float x, float y, float w, float h, std::string text,
                    int size, rt::Color colour, rt::TextAnchor align = rt::TextAnchor::MiddleLeft);
rt::ui::Button* TextButton(rt::Transform* parent, std::string name, float x, float y, float w, float h, std::string text,
                           std::function<void()> onClick);
rt::ui::InputField* Field(rt::Transform* parent, std::string name, float x, float y, float w, float h, std::string text,
                          int size = 14);
rt::ui::Toggle* Check(rt::Transform* parent, std::string name, float x, float y, float size);

inline constexpr rt::Color kInk{0.11f, 0.13f, 0.2f, 1.f};
inline constexpr rt::Color kPaper{0.93f, 0.95f, 0.99f, 1.f};
inline constexpr rt::Color kBackdrop{0.08f, 0.1f, 0.16f, 1.f};
inline constexpr rt::Color kError{1.f, 0.45f, 0.4f, 1.f};
inline constexpr rt::Color kGood{0.55f, 0.9f, 0.55f, 1.f};
inline constexpr rt::Color kPanelColour{0.14f, 0.19f, 0.29f, 1.f};
inline constexpr rt::Color kButtonColour{0.29f, 0.44f, 0.71f, 1.f};
inline constexpr rt::Color kFieldColour{0.95f, 0.96f, 0.98f, 1.f};

}  // namespace EditorUi
