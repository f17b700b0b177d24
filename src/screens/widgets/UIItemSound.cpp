/*
 * Ties each sound name to an item event by index, subscribing on enable and unsubscribing on
 * disable. The event arrays in both methods must keep the same order, since a stored id is only
 * meaningful for the event it came from.
 */
#include "screens/widgets/UIItemSound.h"

#include "framework/sound/QVSoundHelper.h"
#include "runtime/GameObject.h"

void UIItemSound::PlaySound(std::string_view clipName) {
  if (!clipName.empty()) QVSoundHelper::Play(clipName, false, 1.f);
}

void UIItemSound::OnEnable() {
  rt::tk::UIItem* item = uiItem ? uiItem.get() : GetComponent<rt::tk::UIItem>();
  if (!item || subscribedTo_) return;
  // Remembered so that OnDisable detaches from this item even if `uiItem` has changed meanwhile.
  subscribedTo_ = item;
  rt::tk::UIEvent<rt::tk::UIItem*>* events[4] = {&item->OnDown, &item->OnUp, &item->OnClick, &item->OnRelease};
  rt::Ref<UIItemSound> self(this);
  for (size_t i = 0; i < subs_.size(); ++i) {
    subs_[i] = 0;
    if (buttonSounds[i].empty()) continue;
    // The name is read when the event fires, so a clip renamed after enabling is picked up.
    subs_[i] = events[i]->Add([self, i](rt::tk::UIItem*) { if (self) PlaySound(self->buttonSounds[i]); });
  }
}

void UIItemSound::OnDisable() {
  if (rt::tk::UIItem* item = subscribedTo_.get()) {
    rt::tk::UIEvent<rt::tk::UIItem*>* events[4] = {&item->OnDown, &item->OnUp, &item->OnClick, &item->OnRelease};
    for (size_t i = 0; i < subs_.size(); ++i)
      if (subs_[i]) events[i]->Remove(subs_[i]);
  }
  subscribedTo_.Reset();
  subs_ = {};
}
