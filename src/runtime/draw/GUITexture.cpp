/*
 * Queues a texture for the GUI pass at a rectangle worked out from its object's transform.
 */
#include "runtime/draw/GUITexture.h"

#include "runtime/GameObject.h"
#include "runtime/Transform.h"
#include "runtime/draw/GUI.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/Texture.h"

namespace rt {

Rect GUITexture::ScreenRect() const {
  const Vector3 centre = transform()->position();
  const Vector3 size = transform()->localScale();
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // Flips y to a top-left origin: centre.y 0.75 with size.y 0.5 puts the top edge at 0.
  return Rect((centre.x - size.x / 2) * w, (1.f - (centre.y + size.y / 2)) * h, size.x * w, size.y * h);
}

void GUITexture::OnGUI() {
  if (!texture) return;
  const Color before = GUI::color;
  // DrawTexture copies this colour at once, so the old one can be restored right after.
  GUI::color = color;
  GUI::DrawTexture(ScreenRect(), texture);
  GUI::color = before;
}

}  // namespace rt
