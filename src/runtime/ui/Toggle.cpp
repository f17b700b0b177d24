/*
 * Switches toggles on and off and keeps the rule of their group. Every change by a user or caller
 * goes through Toggle::Set, which may refuse it, has the group turn the others off, then updates
 * the graphic and raises the event. The group writes isOn_ directly on its members instead, so its
 * corrections don't pass through Set again. A toggle is registered only while active, and its
 * group must have it registered to see it.
 */
#include "runtime/ui/Toggle.h"

#include <algorithm>

#include "runtime/ui/Graphic.h"
#include "runtime/ui/PropertyText.h"

namespace rt::ui {

namespace {
using namespace detail;
// What the test-automation server may read by name.
const bool kProperties = ::rt::detail::RegisterProperties(Toggle::StaticType(),
    {Prop<Toggle>("isOn", [](const Toggle& t) { return BoolText(t.isOn()); })},
    {});
}  // namespace

void Toggle::SetGroup(ToggleGroup* g) {
  if (g == group_.get()) return;
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  group_.Reset(g);
  // An inactive toggle only remembers its group; OnEnable registers it later.
  if (g && isActiveAndEnabled()) g->RegisterToggle(this);
  // Joining a group with another toggle on: this one is on and takes over.
  if (g && isOn_ && isActiveAndEnabled()) g->NotifyToggleOn(this);
  if (g) g->EnsureValidState();
}

// With A on and B off in a group that forbids switching off, setting A off returns unchanged.
// Setting B on stores B's state, turns A off with its event, and then raises B's event, so
// listeners of either see both final values.
void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  ToggleGroup* g = group_.get();
  bool inLiveGroup = g && g->isActiveAndEnabled() && isActiveAndEnabled();
  if (inLiveGroup && !value && !g->allowSwitchOff()) {
    // The group would be left with none on.
    bool othersOn = false;
    for (Toggle* t : g->ActiveToggles())
      if (t != this) othersOn = true;
    if (!othersOn) return;
  }
  isOn_ = value;
  if (inLiveGroup && value) g->NotifyToggleOn(this, notify);
  ShowGraphic();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get()) g->CrossFadeAlpha(isOn_ ? 1.f : 0.f, toggleTransition == ToggleTransition::None ? 0.f : 0.1f);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnSubmit(BaseEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) {
    g->RegisterToggle(this);
    // Runs before EnsureValidState, which would keep the first registered toggle; this way the one
    // just enabled wins.
    if (isOn_) g->NotifyToggleOn(this);
    g->EnsureValidState();
  }
  ShowGraphic();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

// ---- Group -------------------------------------------------------------------------------------

void ToggleGroup::SetAllowSwitchOff(bool v) {
  allowSwitchOff_ = v;
  EnsureValidState();
}

void ToggleGroup::RegisterToggle(Toggle* t) {
  if (!t) return;
  for (auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  // Also sweeps out references whose toggle is gone. Removing a toggle that isn't listed does
  // nothing, so OnDisable and OnDestroy may both call this.
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_)
    if (r) out.push_back(r.get());
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
  // toggles() returns a separate list, so a callback that registers or unregisters a toggle
  // doesn't disturb this loop.
  for (Toggle* t : toggles())
    if (t != on && t->isOn_) {
      t->isOn_ = false;
      t->ShowGraphic();
      if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
  for (Toggle* t : toggles())
    if (t->isOn_) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles())
    if (t->isOn_) out.push_back(t);
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  for (Toggle* t : toggles())
    if (t->isOn_) {
      // Set(false) would refuse the last toggle in a live group that forbids switching off, so the
      // field is written directly.
      t->isOn_ = false;
      t->ShowGraphic();
      if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::EnsureValidState() {
  if (!isActiveAndEnabled()) return;
  auto all = toggles();
  if (all.empty()) return;
  auto on = ActiveToggles();
  if (on.size() > 1) {
    // Lists keep registration order, so of several toggles on, the earliest registered stays on.
    NotifyToggleOn(on.front());
    return;
  }
  if (on.empty() && !allowSwitchOff_) {
    Toggle* first = all.front();
    first->isOn_ = true;
    first->ShowGraphic();
    first->onValueChanged.Invoke(true);
  }
}

}  // namespace rt::ui
