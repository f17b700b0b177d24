/*
 * Pops up a point value in a piece's colour, fades it out and returns the object to the pool.
 * Reset() shrinks the text to zero scale, which is where the growth in ShowPoint() starts.
 */
#include "engine/BlockPoint.h"

#include <charconv>
#include <string>

#include "framework/pool/QVPool.h"
#include "runtime/GameObject.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tween/Tweens.h"

void BlockPoint::Reset() {
  QVRecycler::Reset();
  if (!text) return;
  text->transform()->SetLocalPosition({0, 0, 0});
  text->transform()->SetLocalScale({0, 0, 0});
}

// A negative or too large index takes the last colour, so the list must not be empty.
rt::Color BlockPoint::ColorOf(int colorIndex) const {
  if (colorIndex < 0 || colorIndex >= static_cast<int>(colors.size())) return colors.back();
  return colors[static_cast<size_t>(colorIndex)];
}

void BlockPoint::ShowPoint(int colorIndex, int point) {
  namespace tw = rt::tw;
  // With no text to animate, the object goes straight back to the pool.
  if (!text) {
    QVPool::Abandon(gameObject());
    return;
  }
  const rt::Color color = ColorOf(colorIndex);
  text->SetColorValue(color);
  char digits[16];  // room for any int with its sign
  const auto written = std::to_chars(digits, digits + sizeof digits, point);
  // The mesh is laid out in the frame's late update, off the hit path.
  text->SetText(std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
  rt::Transform* t = text->transform();
  rt::Color faded = color;
  faded.a = 0.f;
  // The text grows to 1.3 by 0.15 s, settles at 1 by 0.3 s, holds until 0.8 s, then rises and
  // fades until 1.1 s, when the appended callback runs.
  tw::NewSequence()
      ->Insert(0.f, tw::DOScale(t, 1.3f, 0.15f)->SetEase(tw::Ease::OutCubic))
      ->Insert(0.15f, tw::DOScale(t, 1.f, 0.15f)->SetEase(tw::Ease::InCubic))
      ->Insert(0.f, tw::DOLocalMoveY(t, 0.3f, 0.15f)->SetEase(tw::Ease::OutQuad))
      ->Insert(0.15f, tw::DOLocalMoveY(t, 0.15f, 0.15f)->SetEase(tw::Ease::InQuad))
      ->Insert(0.8f, tw::DOColor(text, faded, 0.3f))
      ->Insert(0.8f, tw::DOLocalMoveY(t, 0.4f, 0.3f))
      ->AppendCallback([this] { QVPool::Abandon(gameObject()); })
      ->SetId(kTweenId)
      ->SetTarget(this);
}
