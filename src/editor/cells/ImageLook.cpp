/*
 * Small setters for an editor cell's layer images, each of which tolerates a null image. Clearing
 * removes only the sprite, so a colour or turn set earlier stays until White, Straighten or a new
 * Take replaces it.
 */
#include "editor/cells/ImageLook.h"

#include "runtime/GameObject.h"
#include "runtime/Transform.h"

namespace ImageLook {

void Take(rt::ui::Image* to, const rt::ui::Image* from, bool rotation) {
  if (!to) return;
  if (!from) {
    to->SetSprite(nullptr);
    return;
  }
  to->SetSprite(from->sprite());
  to->SetColor(from->color());
  if (rotation) to->transform()->SetLocalRotation(from->transform()->localRotation());
}

void Clear(rt::ui::Image* img) {
  if (img && img->sprite()) img->SetSprite(nullptr);
}

void White(rt::ui::Image* img) {
  if (img) img->SetColor(rt::Color::white());
}

void Straighten(rt::ui::Image* img) {
  if (!img) return;
  img->transform()->SetLocalRotation(rt::Quaternion::identity());
  img->transform()->SetLocalScale({1.f, 1.f, 1.f});
}

void TurnTo(rt::ui::Image* img, float degrees) {
  if (img) img->transform()->SetLocalRotation(rt::Quaternion::Euler(0.f, 0.f, degrees));
}

void ScaleTo(rt::ui::Image* img, rt::Vector3 scale) {
  if (img) img->transform()->SetLocalScale(scale);
}

// The active flag is compared first, so repeated calls with the same state never reach SetActive.
void Show(rt::ui::Image* img, bool shown) {
  if (img && img->gameObject()->activeSelf() != shown) img->gameObject()->SetActive(shown);
}

bool HasSprite(const rt::ui::Image* img) { return img && img->sprite() != nullptr; }

}  // namespace ImageLook
