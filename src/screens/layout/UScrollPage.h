#pragma once
// Turns the UI toolkit's scroll view on the same object into a horizontal pager: the pages are the
// children of the view's content, side by side; on release the content glides to the page nearest
// the viewport's centre, a quick flick moves one page on, optional dots show the current page, and
// pages coming into or leaving the viewport are reported.
#include <functional>
#include <memory>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Object.h"
#include "runtime/ui/EventInterfaces.h"

namespace rt {
class Sprite;
}
namespace rt::ui {
class RectTransform;
class ScrollRect;
class Toggle;
class ToggleGroup;
}  // namespace rt::ui

class UScrollPage : public rt::Behaviour,
                    public rt::ui::IBeginDragHandler,
                    public rt::ui::IDragHandler,
                    public rt::ui::IEndDragHandler {
  RT_COMPONENT(UScrollPage, rt::Behaviour, "UScrollPage")

 public:
  enum class INDICATOR_POSITION { TOP = 0, BOTTOM = 1 };
  using PageCallback = std::function<void(int index, rt::ui::RectTransform* page)>;

  UScrollPage() = default;

  // ---- Settings ----
  int pageGap = 0;  // a negative gap is refused (logged) and counts as 0
  float transferSpeed = 10.f;
  float swipeMoveThreshold = 5.f;   // units per frame
  float swipeTimeThreshold = 0.3f;  // seconds
  bool useIndicator = false;
  float indicatorFromScroll = 10.f;
  INDICATOR_POSITION indicatorPosition = INDICATOR_POSITION::BOTTOM;
  std::shared_ptr<rt::Sprite> indicatorSelected, indicatorUnselected;
  PageCallback onAppearPage, onDisappearPage;

  // ---- State ----
  bool dragging = false;
  float downValue = 0.f;
  float pressTime = 0.f;
  int beginDragIndex = -1;
  rt::Vector3 destination;
  rt::Vector2 indicatorSize;
  std::vector<int> visiblePages;

  // The page nearest the viewport's centre (-1 without pages, or, logged, without content). Setting
  // it jumps there at once; an index outside the pages is ignored.
  int CurrentIndex() const;
  void SetCurrentIndex(int index);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  rt::ui::RectTransform* Page(int index) const;
  rt::ui::RectTransform* content() const;
  rt::ui::ToggleGroup* indicatorRoot() const;
  int IndicatorCount() const { return static_cast<int>(indicators_.size()); }
  rt::ui::Toggle* Indicator(int index) const;

  void AddPage(rt::ui::RectTransform* page);
  // Detached from the content and returned; null (logged) for an index out of range.
  rt::ui::RectTransform* RemovePage(int index);
  void MoveTo(int index);
  void MoveToNextPage() { SetCurrentIndex(CurrentIndex() + 1); }
  void MoveToPrevPage() { SetCurrentIndex(CurrentIndex() - 1); }
  void ArrangePages();
  void InvalidateContentSize();
  int GetClosestIndex() const;
  void FastSwipe(float movementSec);
  void InvalidatePages();
  std::vector<int> GetVisiblePageIndices() const;
  void BuildIndicator();
  void UpdateIndicator();

  void OnBeginDrag(rt::ui::PointerEventData& e) override;
  void OnDrag(rt::ui::PointerEventData&) override {}
  void OnEndDrag(rt::ui::PointerEventData& e) override;
  void OnValueChanged(rt::Vector2 value);

  void Awake() override { Initialize(); }
  void Start() override { InvalidatePages(); }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Initialize();
  static rt::Rect PageWorldRect(rt::ui::RectTransform& page);
  float Gap() const;
  rt::ui::ToggleGroup* CreateIndicatorToggleGroup();
  rt::ui::Toggle* CreateIndicatorToggle(rt::ui::ToggleGroup* group);
  static rt::GameObject* CreateToggleImage(const char* name, const std::shared_ptr<rt::Sprite>& sprite,
                                           rt::Transform* parent);

  rt::Ref<rt::ui::ScrollRect> scrollRect_;
  rt::Ref<rt::ui::RectTransform> scrollRectTF_;
  rt::Ref<rt::ui::RectTransform> content_;
  rt::Ref<rt::ui::ToggleGroup> indicatorRoot_;
  std::vector<rt::Ref<rt::ui::RectTransform>> pages_;
  std::vector<rt::Ref<rt::ui::Toggle>> indicators_;
  int valueChangedListener_ = 0;
};
