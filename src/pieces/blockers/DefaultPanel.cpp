/*
 * Tints a checkerboard tile by the parity of its cell; Init must have found the sprite renderer
 * before UpdatePanel can colour anything.
 */
#include "pieces/blockers/DefaultPanel.h"

#include "runtime/GameObject.h"
#include "runtime/draw/SpriteRenderer.h"

void DefaultPanel::Init() { spriteRenderer = gameObject()->GetComponent<rt::SpriteRenderer>(); }

// Cell (2, 3) sums to 5, which is odd, so it takes col2.
void DefaultPanel::UpdatePanel(Point pt) {
  if (!spriteRenderer) return;
  spriteRenderer->color = ((pt.X + pt.Y) % 2 == 0) ? rt::Color(col1) : rt::Color(col2);
}
