#pragma once
// What the cells do to their layer images: take another image's look (sprite, colour, turn), clear one,
// show one. All of them accept null, so a layout without a layer does not break a paint.
#include "runtime/ui/Image.h"

namespace ImageLook {

// The sprite and colour of `from` (and its turn about the view axis when `rotation` is set); a null
// `from` clears the sprite.
void Take(rt::ui::Image* to, const rt::ui::Image* from, bool rotation = false);
void Clear(rt::ui::Image* img);
void White(rt::ui::Image* img);
// Identity turn and unit scale.
void Straighten(rt::ui::Image* img);
void TurnTo(rt::ui::Image* img, float degrees);
void ScaleTo(rt::ui::Image* img, rt::Vector3 scale);
void Show(rt::ui::Image* img, bool shown);
bool HasSprite(const rt::ui::Image* img);

}  // namespace ImageLook
