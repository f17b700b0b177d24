#pragma once
// A palette toggle with a sub-panel of variants: a right click turns the toggle on and opens or closes the
// sub-panel, a left click closes it; choosing a variant gives the toggle that variant's image.
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Object.h"
#include "runtime/ui/EventInterfaces.h"

namespace rt::ui {
class Image;
class Toggle;
class ToggleGroup;
}  // namespace rt::ui

class EditItem : public rt::Behaviour, public rt::ui::IPointerClickHandler {
  RT_COMPONENT(EditItem, rt::Behaviour, "EditItem")

 public:
  rt::Ref<rt::ui::ToggleGroup> subPanel;
  std::vector<rt::Ref<rt::ui::Image>> subImages;
  rt::Ref<rt::ui::Toggle> toggle;

  void Awake() override;
  void OnPointerClick(rt::ui::PointerEventData& e) override;
  void OnSelected();
  void OnSubSelected(int index);

 private:
  void ShowSubPanel(bool shown);
  bool SubPanelShown() const;
};
