/*
 * Keeps a list of visuals for each of three kinds (toolkit sprites, toolkit text meshes, engine
 * text meshes) together with the colour each returns to. SetColor fills the lists, and OnDown and
 * OnUp walk them and start one colour tween per visual, replacing the one in progress. The press
 * handlers see only what SetColor recorded, so visuals added to the target later stay untinted
 * until it runs again. OnEnable and OnDisable attach and detach the handlers on the UI item of
 * this object.
 */
#include "screens/widgets/UIColorUpDown.h"

#include <algorithm>

#include "runtime/GameObject.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/TextRenderer.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tween/Shortcuts.h"
#include "runtime/tween/Tweens.h"

RT_MESSAGES(UIColorUpDown, {"OnChangeTheme", &UIColorUpDown::OnChangeTheme});

namespace {

template <class T>
std::vector<T*> VisualsOf(rt::GameObject* go, bool withChildren) {
  return withChildren ? go->GetComponentsInChildren<T>(true) : go->GetComponents<T>();
}

// Entries whose visual is gone are dropped; returns the entry of `visual`, or null.
template <class Entry, class V, class Field>
Entry* Recorded(std::vector<Entry>& entries, V* visual, Field field) {
  // The field is a member pointer, which lets the three entry types share this search. The result
  // points into the vector and is valid only until an entry is added or removed.
  std::erase_if(entries, [&](const Entry& e) { return !(e.*field); });
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return (e.*field).get() == visual; });
  return it == entries.end() ? nullptr : &*it;
}

// The material a tint of an engine text mesh goes to: the renderer's own copy.
std::shared_ptr<rt::Material> OwnMaterial(rt::TextRenderer* text) {
  // Called for its effect: it makes the renderer hold its own material, which the next line then
  // returns. Without it a tint would reach everything that shares the material.
  text->material();
  return text->sharedMaterial();
}

}  // namespace

void UIColorUpDown::SetColor(bool isChangeTheme) {
  // The button sprite wins over a target set by hand, and this object is the last resort.
  if (rt::tk::BaseSprite* s = buttonSprite.get()) target = s->gameObject();
  if (!target) target = gameObject();
  rt::GameObject* t = target.get();

  for (rt::tk::BaseSprite* s : VisualsOf<rt::tk::BaseSprite>(t, isChildTween)) {
    bool own = s->gameObject() == t;
    SpriteColorEntry* e = Recorded(spriteEntries, s, &SpriteColorEntry::sprite);
    // A visual seen for the first time is recorded with the colour it has now. For a child this
    // stays its up colour, so a later call made during a tint does not record the tinted colour.
    if (!e) e = &spriteEntries.emplace_back(SpriteColorEntry{s, s->color()});
    if (own) {
      e->upColor = upColor;
      if (isChangeTheme) s->SetColor(upColor);
    }
  }
  for (rt::tk::TextMesh* m : VisualsOf<rt::tk::TextMesh>(t, isChildTween)) {
    bool own = m->gameObject() == t;
    SpriteTextColorEntry* e = Recorded(spriteTextEntries, m, &SpriteTextColorEntry::spriteText);
    if (!e) e = &spriteTextEntries.emplace_back(SpriteTextColorEntry{m, m->color(), m->color2()});
    if (own) {
      e->upColor = upColor;
      if (isChangeTheme) m->SetColorValue(upColor);
    }
    // Unlike a child's first colour, the second gradient colour is read again on each call.
    if (m->useGradient()) e->upBottomColor = m->color2();
  }
  for (rt::TextRenderer* r : VisualsOf<rt::TextRenderer>(t, isChildTween)) {
    bool own = r->gameObject() == t;
    ColorTextMesh* e = Recorded(textMeshs, r, &ColorTextMesh::textMesh);
    if (!e) e = &textMeshs.emplace_back(ColorTextMesh{r, r->color});
    if (own) {
      e->upColor = upColor;
      if (isChangeTheme) OwnMaterial(r)->SetColorValue(upColor);
    }
  }
}

void UIColorUpDown::OnDown(rt::tk::UIItem*) {
  rt::GameObject* t = target.get();
  for (auto& e : spriteEntries)
    if (rt::tk::BaseSprite* s = e.sprite.get()) {
      // Stops the tween still running from the last press or release, so two tweens do not fight
      // over the colour.
      rt::tw::Kill(s);
      // A child is multiplied channel by channel: a down colour of (0.5, 0.5, 0.5) over an up
      // colour of (1, 0.8, 0) gives (0.5, 0.4, 0).
      rt::tw::DOColor(s, s->gameObject() == t ? downColor : downColor * e.upColor, tweenDuration);
    }
  for (auto& e : spriteTextEntries)
    if (rt::tk::TextMesh* m = e.spriteText.get()) {
      rt::tw::Kill(m);
      rt::tw::DOColor(m, m->gameObject() == t ? downColor : downColor * e.upColor, tweenDuration);
      // The second gradient colour is multiplied even on the target's own mesh, whose first colour
      // becomes plain `downColor`.
      if (m->useGradient()) rt::tw::DOColor2(m, downColor * e.upBottomColor, tweenDuration);
    }
  for (auto& e : textMeshs)
    if (rt::TextRenderer* r = e.textMesh.get()) {
      rt::tw::Kill(r);
      rt::Color to = r->gameObject() == t ? downColor : downColor * e.upColor;
      // The tween runs on the material but is filed under the renderer; otherwise the Kill on the
      // renderer would not find it.
      rt::tw::DOColor(OwnMaterial(r), to, "_Color", tweenDuration)->SetTarget(r);
    }
}

void UIColorUpDown::OnUp(rt::tk::UIItem*) {
  for (auto& e : spriteEntries)
    if (rt::tk::BaseSprite* s = e.sprite.get()) {
      rt::tw::Kill(s);
      rt::tw::DOColor(s, e.upColor, tweenDuration);
    }
  for (auto& e : spriteTextEntries)
    if (rt::tk::TextMesh* m = e.spriteText.get()) {
      rt::tw::Kill(m);
      rt::tw::DOColor(m, e.upColor, tweenDuration);
      if (m->useGradient()) rt::tw::DOColor2(m, e.upBottomColor, tweenDuration);
    }
  for (auto& e : textMeshs)
    if (rt::TextRenderer* r = e.textMesh.get()) {
      rt::tw::Kill(r);
      rt::tw::DOColor(OwnMaterial(r), e.upColor, "_Color", tweenDuration)->SetTarget(r);
    }
}

void UIColorUpDown::OnEnable() {
  auto* item = GetComponent<rt::tk::UIItem>();
  // An existing subscription is kept, so enabling twice does not add the handlers twice.
  if (!item || subscribedTo_) return;
  rt::Ref<UIColorUpDown> self(this);
  downSub_ = item->OnDown.Add([self](rt::tk::UIItem* i) { if (self) self->OnDown(i); });
  upSub_ = item->OnUp.Add([self](rt::tk::UIItem* i) { if (self) self->OnUp(i); });
  subscribedTo_ = item;
}

void UIColorUpDown::OnDisable() {
  if (rt::tk::UIItem* item = subscribedTo_.get()) {
    item->OnDown.Remove(downSub_);
    item->OnUp.Remove(upSub_);
  }
  subscribedTo_.Reset();
}
