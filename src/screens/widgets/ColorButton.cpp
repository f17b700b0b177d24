/*
 * Recolours a target's graphics in answer to a sprite button's events. Awake subscribes and looks
 * up the target's components, Start then reads the colour they have, and the two handlers pass a
 * chosen colour to ChangeColor. The subscriptions last until OnDestroy, so they are not dropped
 * when the component is disabled.
 */
#include "screens/widgets/ColorButton.h"

#include "framework/util/QVTool.h"
#include "runtime/GameObject.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/TextMesh.h"
#include "screens/widgets/PlaneMeshObject.h"
#include "screens/widgets/PlaneRoundSpotObject.h"
#include "screens/widgets/SpriteButton.h"

const std::array<rt::Color, 6> ColorButton::colors = {rt::Color::red(),  rt::Color::green(),   rt::Color::blue(),
                                                      rt::Color::cyan(), rt::Color::magenta(), rt::Color::yellow()};

rt::Color ColorButton::RandomPaletteColor() {
  // The result indexes the array unchecked, so it must lie from 0 to 5.
  return colors[static_cast<size_t>(QVCommon::QVTool::EngineRandomRange(0, static_cast<int>(colors.size())))];
}

void ColorButton::Awake() {
  if (SpriteButton* b = button.get()) {
    rt::Ref<ColorButton> self(this);
    // The handlers hold a Ref to this component and test it, so an event that comes after its end
    // does nothing.
    downSub_ = b->ButtonDownEvent.Add([self](SpriteButton* sb) { if (self) self->OnMsgButtonDown(sb); });
    upSub_ = b->ButtonUpEvent.Add([self](SpriteButton* sb) { if (self) self->OnMsgButtonUp(sb); });
    subscribedTo_ = b;
  }
  if (rt::GameObject* t = targetObject.get()) {
    sprite = t->GetComponent<rt::tk::Sprite>();
    slicedSprite = t->GetComponent<rt::tk::SlicedSprite>();
    textMesh = t->GetComponent<rt::tk::TextMesh>();
    planeRound = t->GetComponent<PlaneRoundSpotObject>();
    planeMesh = t->GetComponent<PlaneMeshObject>();
  }
  if (randomColor) downColor = RandomPaletteColor();
}

void ColorButton::OnDestroy() {
  // Uses the button that was subscribed to in Awake, since the public button field may point
  // elsewhere by now.
  if (SpriteButton* b = subscribedTo_.get()) {
    b->ButtonDownEvent.Remove(downSub_);
    b->ButtonUpEvent.Remove(upSub_);
  }
}

void ColorButton::SetOriginalColor() {
  if (auto* s = sprite.get()) originalColor = s->color();
  if (auto* s = slicedSprite.get()) originalColor = s->color();
  if (auto* t = textMesh.get()) originalColor = t->color();
  if (auto* r = planeRound.get()) originalColor = r->color();
  if (auto* p = planeMesh.get()) originalColor = p->color();
}

void ColorButton::ChangeColor(const rt::Color& c) {
  if (auto* s = sprite.get()) s->SetColor(c);
  if (auto* s = slicedSprite.get()) s->SetColor(c);
  if (auto* t = textMesh.get()) {
    t->SetColorValue(c);
    t->Commit();
  }
  if (auto* r = planeRound.get()) r->SetColor(c);
  if (auto* p = planeMesh.get()) p->SetColor(c);
}

void ColorButton::OnMsgButtonDown(SpriteButton*) {
  if (randomColor) downColor = RandomPaletteColor();
  ChangeColor(downColor);
}

// With upColorOriginal set, the colour read by Start comes back, not the one shown just before the
// press.
void ColorButton::OnMsgButtonUp(SpriteButton*) { ChangeColor(upColorOriginal ? originalColor : upColor); }
