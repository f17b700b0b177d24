/*
 * Lays pages out in a row inside a scroll rect's content and brings one of them to the centre.
 * While a drag lasts the scroll rect moves the content; the release picks a page and stores its
 * place in `destination`, and Update glides there. Each reported scroll change recomputes which
 * pages are visible, fires the appear and disappear callbacks and switches the indicator dots.
 * Initialize has to succeed first: until it sets content_, the layout and paging methods do
 * nothing.
 */
#include "screens/layout/UScrollPage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Time.h"
#include "runtime/draw/Sprite.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Toggle.h"

using rt::Vector2;
using rt::Vector3;
using rt::ui::RectTransform;

namespace {
const Vector2 kMiddleLeft{0.f, 0.5f}, kCentre{0.5f, 0.5f};
}  // namespace

void UScrollPage::Initialize() {
  scrollRect_ = GetComponent<rt::ui::ScrollRect>();
  scrollRectTF_ = scrollRect_ ? RectTransform::Of(gameObject()) : nullptr;
  if (indicatorSelected) indicatorSize = indicatorSelected->rect().size();
  if (!scrollRect_ || !scrollRect_->content) {
    rt::Log::Error("UScrollPage.Start : Content is null.");
    return;
  }
  content_ = scrollRect_->content;
  // Inertia and elastic limits would move the content after a release and work against Update,
  // which does the settling here.
  scrollRect_->inertia = false;
  scrollRect_->movementType = rt::ui::ScrollRect::MovementType::Unrestricted;
  // With the content's pivot and the pages' anchors both at the middle left, a page's local x is
  // its distance from the content's left edge. Content at x = -p therefore brings the page at p to
  // the origin of the content's parent; the index and movement methods all rely on this.
  content_->SetPivot(kMiddleLeft);
  content_->SetAnchors(kCentre, kCentre);
  // The content's existing children become the pages, in child order.
  for (rt::Transform* child : content_->transform()->children()) {
    RectTransform* page = RectTransform::Of(child->gameObject());
    page->SetPivot(kCentre);
    page->SetAnchors(kMiddleLeft, kMiddleLeft);
    pages_.emplace_back(page);
  }
  ArrangePages();
  if (useIndicator) BuildIndicator();
}

float UScrollPage::Gap() const {
  if (pageGap >= 0) return static_cast<float>(pageGap);
  rt::Log::Error("UScrollPage : a page gap of " + std::to_string(pageGap) + " would overlap the pages; 0 is used");
  return 0.f;
}

RectTransform* UScrollPage::Page(int index) const {
  return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)].get() : nullptr;
}
RectTransform* UScrollPage::content() const { return content_.get(); }
rt::ui::ToggleGroup* UScrollPage::indicatorRoot() const { return indicatorRoot_.get(); }
rt::ui::Toggle* UScrollPage::Indicator(int index) const {
  return index >= 0 && index < IndicatorCount() ? indicators_[static_cast<size_t>(index)].get() : nullptr;
}

void UScrollPage::ArrangePages() {
  if (!content_ || !scrollRectTF_) return;
  const float gap = Gap();
  // Half a view of space precedes the first page's centre. In a view 400 wide, pages of 300 with a
  // gap of 20 land at 200, 520 and 840.
  float x = scrollRectTF_->width() * 0.5f;
  for (int i = 0; i < PageCount(); ++i) {
    RectTransform* page = Page(i);
    if (!page) continue;
    if (i > 0) x += gap;
    page->SetAnchoredPosition({x, 0});
    x += page->width();
  }
  InvalidateContentSize();
  // Moving the pages can leave the content between two of them, so it jumps to the closest at
  // once, without a glide.
  SetCurrentIndex(GetClosestIndex());
}

void UScrollPage::InvalidateContentSize() {
  if (!content_ || !scrollRectTF_) return;
  // Null when there are no pages. The content then takes the view's size at position 0, and
  // destination follows so that Update does not pull it away.
  RectTransform* last = Page(PageCount() - 1);
  if (!last) {
    content_->SetAnchoredPosition({0, 0});
    content_->SetSizeDelta(scrollRectTF_->size());
    destination = content_->transform()->localPosition();
    return;
  }
  // Leaves half a view after the last page's centre too: 200 + 840 = 1040 in a view 400 wide with
  // the last page at 840.
  content_->SetSizeDelta({scrollRectTF_->width() * 0.5f + last->anchoredPosition().x, scrollRectTF_->height()});
}

// Mirrors the content's x to get the point now centred, then takes the nearest page: content at
// -500 with pages at 200, 520 and 840 gives index 1. On a tie the lower index wins, since only a
// smaller distance replaces the best. Returns -1 when there is no page.
int UScrollPage::GetClosestIndex() const {
  if (!content_) return -1;
  Vector3 c = content_->transform()->localPosition();
  Vector3 centre(-c.x, c.y, c.z);
  int best = -1;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (int i = 0; i < PageCount(); ++i) {
    RectTransform* page = Page(i);
    if (!page) continue;
    float d = Vector3::Distance(centre, page->transform()->localPosition());
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

int UScrollPage::CurrentIndex() const {
  if (!content_) {
    rt::Log::Error("UScrollPage.CurrentIndex : Content is null.");
    return -1;
  }
  return GetClosestIndex();
}

// Jumps without a glide; destination is set to the same place, or Update would carry the content
// back. An index without a page, such as the -1 of an empty row, is ignored.
void UScrollPage::SetCurrentIndex(int index) {
  RectTransform* page = Page(index);
  if (!page || !content_) return;
  Vector3 p = page->transform()->localPosition();
  content_->transform()->SetLocalPosition({-p.x, p.y, p.z});
  destination = content_->transform()->localPosition();
}

void UScrollPage::AddPage(RectTransform* page) {
  if (!page || !content_) return;
  RectTransform* last = Page(PageCount() - 1);
  // Continues the spacing of ArrangePages: after a page 300 wide at 840, a gap of 20 gives 1160.
  // The first page gets half the view's width.
  float x = last ? last->anchoredPosition().x + last->width() + Gap() : scrollRectTF_->width() * 0.5f;
  page->transform()->SetParent(content_->transform(), false);
  // Pivot and anchors go before the position, because an anchored position is measured from them.
  page->SetPivot(kCentre);
  page->SetAnchors(kMiddleLeft, kMiddleLeft);
  page->SetAnchoredPosition({x, 0});
  pages_.emplace_back(page);
  InvalidateContentSize();
  if (useIndicator) BuildIndicator();
  // The first page is centred at once; later additions leave the content where it is.
  if (PageCount() == 1) SetCurrentIndex(0);
}

// Detaches the page without destroying it and hands it back to the caller, then closes the hole
// and jumps to the closest remaining page. The result is also null when the page object itself is
// already gone.
RectTransform* UScrollPage::RemovePage(int index) {
  if (index < 0 || index >= PageCount()) {
    rt::Log::Error("UScrollPage.RemovePage : Out of index");
    return nullptr;
  }
  RectTransform* page = Page(index);
  pages_.erase(pages_.begin() + index);
  if (page) page->transform()->SetParent(nullptr);
  ArrangePages();
  if (useIndicator) BuildIndicator();
  return page;
}

// Only chooses the target; the movement happens in Update, over the following frames.
void UScrollPage::MoveTo(int index) {
  RectTransform* page = Page(index);
  if (!page || !content_) return;
  Vector3 p = page->transform()->localPosition();
  if (std::fabs(content_->transform()->localPosition().x + p.x) < 1e-3f) return;
  destination = {-p.x, p.y, p.z};
}

void UScrollPage::Update() {
  if (dragging || !content_) return;
  rt::Transform* t = content_->transform();
  Vector3 at = t->localPosition();
  if (at == destination) return;
  // Covers a share of the remaining distance each frame, so the glide slows towards the end: with
  // a speed of 10 and a frame of 0.02 s, 60 of 300 units. Such steps alone would only creep
  // closer, hence the snap within 0.001, after which the equality test above ends the work.
  Vector3 next = Vector3::Lerp(at, destination, transferSpeed * rt::Time::deltaTime());
  if (Vector3::Distance(next, destination) < 1e-3f) next = destination;
  t->SetLocalPosition(next);
}

void UScrollPage::OnBeginDrag(rt::ui::PointerEventData&) {
  dragging = true;
  // The page, position and time at the press are what OnEndDrag and FastSwipe compare with. Real
  // time keeps the measured duration free of the game's time scale.
  beginDragIndex = CurrentIndex();
  downValue = content_ ? content_->transform()->localPosition().x : 0.f;
  pressTime = rt::Time::realtimeSinceStartup();
}

void UScrollPage::OnEndDrag(rt::ui::PointerEventData&) {
  dragging = false;
  float duration = rt::Time::realtimeSinceStartup() - pressTime;
  int current = CurrentIndex();
  // A flick counts only while the closest page is still the one from the press. A drag that has
  // already crossed to another page, or a slow one, settles on the closest page instead.
  if (current == beginDragIndex && duration < swipeTimeThreshold) {
    FastSwipe(duration);
    return;
  }
  MoveTo(current);
}

void UScrollPage::FastSwipe(float movementSec) {
  if (!content_) return;
  float moved = content_->transform()->localPosition().x - downValue;
  if (moved == 0.f) return;
  // A drag that began and ended in one instant still has a direction: count it as one frame long.
  float seconds = movementSec > 0.f ? movementSec : std::max(rt::Time::unscaledDeltaTime(), 1e-3f);
  // Speed as distance per frame, the unit of swipeMoveThreshold: -60 in 0.1 s with a frame of 0.02
  // s gives -12.
  float v = moved / seconds * rt::Time::deltaTime();
  // Too weak a flick leaves destination as it was before the drag, so Update glides back there.
  if (std::fabs(v) <= swipeMoveThreshold) return;
  int current = CurrentIndex();
  // Content moving left uncovers the next page. Clamping makes a flick beyond either end return to
  // the end page.
  if (v < 0.f) MoveTo(std::min(PageCount() - 1, current + 1));
  else MoveTo(std::max(0, current - 1));
}

rt::Rect UScrollPage::PageWorldRect(RectTransform& page) {
  // Pages are anchored at one point, so their size is their size delta: no walk up the parents'
  // rectangles, which a drag would otherwise pay for every page in every frame.
  const Vector2 size = page.sizeDelta(), pivot = page.pivot();
  // The lower left corner relative to the pivot: 300 by 200 with a centred pivot gives (-150,
  // -100). Measuring between transformed corners below brings the world scale into width and
  // height.
  const float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
  rt::Transform* t = page.transform();
  const Vector3 bl = t->TransformPoint({x0, y0, 0});
  const Vector3 tl = t->TransformPoint({x0, y0 + size.y, 0});
  const Vector3 br = t->TransformPoint({x0 + size.x, y0, 0});
  return {bl.x, bl.y, Vector3::Distance(bl, br), Vector3::Distance(bl, tl)};
}

std::vector<int> UScrollPage::GetVisiblePageIndices() const {
  std::vector<int> out;
  if (!scrollRectTF_ || !content_) return out;
  rt::Rect view = scrollRectTF_->GetWorldRect();
  content_->EnsurePlaced();
  for (int i = 0; i < PageCount(); ++i)
    if (RectTransform* page = Page(i); page && PageWorldRect(*page).Overlaps(view)) out.push_back(i);
  return out;
}

// Compares the new visible set with the last one: from {0, 1} to {1, 2}, page 2 appears and then
// page 0 disappears. visiblePages is replaced only after the callbacks, so they still find the
// former set in it. The page passed to onDisappearPage is null if its index no longer exists.
void UScrollPage::InvalidatePages() {
  std::vector<int> now = GetVisiblePageIndices();
  for (int i : now)
    if (std::find(visiblePages.begin(), visiblePages.end(), i) == visiblePages.end() && onAppearPage)
      onAppearPage(i, Page(i));
  for (int i : visiblePages)
    if (std::find(now.begin(), now.end(), i) == now.end() && onDisappearPage) onDisappearPage(i, Page(i));
  visiblePages = std::move(now);
  UpdateIndicator();
}

void UScrollPage::OnValueChanged(Vector2) { InvalidatePages(); }

void UScrollPage::OnEnable() {
  // Reports pages already in view without waiting for a scroll. visiblePages survives a disable,
  // so pages that stayed in view are not announced again.
  InvalidatePages();
  if (scrollRect_ && !valueChangedListener_)
    valueChangedListener_ = scrollRect_->onValueChanged.AddListener([this](Vector2 v) { OnValueChanged(v); });
}

// The listener captures `this`, so it must not stay registered; resetting the handle to 0 lets the
// next OnEnable subscribe again.
void UScrollPage::OnDisable() {
  if (scrollRect_ && valueChangedListener_) scrollRect_->onValueChanged.RemoveListener(valueChangedListener_);
  valueChangedListener_ = 0;
}

// ---- Indicators -----------------------------------------------------------------------------------

rt::ui::ToggleGroup* UScrollPage::CreateIndicatorToggleGroup() {
  // Placed beside the scroll rect, not in its content, so the dots stay still while pages move.
  rt::Transform* parent = scrollRectTF_ ? scrollRectTF_->transform()->parent() : nullptr;
  rt::GameObject* go = rt::ui::CreateUIObject("Indicators", parent);
  RectTransform::Of(go)->SetAnchoredPosition({0, 0});
  return go->AddComponent<rt::ui::ToggleGroup>();
}

rt::GameObject* UScrollPage::CreateToggleImage(const char* name, const std::shared_ptr<rt::Sprite>& sprite,
                                               rt::Transform* parent) {
  rt::GameObject* go = rt::ui::CreateUIObject(name, parent);
  RectTransform* r = RectTransform::Of(go);
  r->SetAnchoredPosition({0, 0});
  if (sprite) r->SetSizeDelta(rt::Vector2(sprite->bounds().size().x, sprite->bounds().size().y));
  auto* image = go->AddComponent<rt::ui::Image>();
  image->SetSprite(sprite);
  image->SetPreserveAspect(true);
  image->SetNativeSize();
  return go;
}

rt::ui::Toggle* UScrollPage::CreateIndicatorToggle(rt::ui::ToggleGroup* group) {
  rt::GameObject* go = rt::ui::CreateUIObject("Indicator", group->transform());
  RectTransform* r = RectTransform::Of(go);
  r->SetAnchoredPosition({0, 0});
  r->SetSizeDelta(indicatorSize);
  rt::GameObject* background = CreateToggleImage("Background", indicatorUnselected, go->transform());
  rt::GameObject* mark = CreateToggleImage("Mark", indicatorSelected, background->transform());
  auto* toggle = go->AddComponent<rt::ui::Toggle>();
  // The dots only display the page: they take no input, and without transitions the mark switches
  // at once.
  toggle->SetInteractable(false);
  toggle->transition = rt::ui::Selectable::Transition::None;
  toggle->toggleTransition = rt::ui::Toggle::ToggleTransition::None;
  toggle->graphic = mark->GetComponent<rt::ui::Image>();
  toggle->SetGroup(group);
  return toggle;
}

void UScrollPage::BuildIndicator() {
  if (!content_) return;
  // The root is made and placed once; later calls only adjust the dots. For a scroll rect 400 high
  // and an offset of 30, BOTTOM gives y = -230, before the scroll rect's own y is added.
  if (!indicatorRoot_) {
    indicatorRoot_ = CreateIndicatorToggleGroup();
    float half = scrollRectTF_->height() * 0.5f;
    float y = indicatorPosition == INDICATOR_POSITION::BOTTOM ? -half - indicatorFromScroll : half + indicatorFromScroll;
    RectTransform::Of(indicatorRoot_->gameObject())->SetAnchoredPosition({0, y + scrollRectTF_->anchoredPosition().y});
  }
  while (IndicatorCount() < PageCount()) indicators_.emplace_back(CreateIndicatorToggle(indicatorRoot_.get()));
  // Existing dots are kept and only the surplus is destroyed, from the end of the row.
  while (IndicatorCount() > PageCount()) {
    if (rt::ui::Toggle* last = indicators_.back().get()) rt::Destroy(last->gameObject());
    indicators_.pop_back();
  }
  const int n = IndicatorCount();
  // The first dot's x is minus half the row's total width: three dots of width 20 get -30, -10 and
  // 10.
  for (int i = 0; i < n; ++i)
    if (rt::ui::Toggle* dot = Indicator(i))
      RectTransform::Of(dot->gameObject())
          ->SetAnchoredPosition({indicatorSize.x * static_cast<float>(i) - indicatorSize.x * static_cast<float>(n) * 0.5f, 0});
  UpdateIndicator();
}

void UScrollPage::UpdateIndicator() {
  if (indicators_.empty() || !content_) return;
  int current = GetClosestIndex();
  // The current dot first: the group then lets the others go off.
  if (rt::ui::Toggle* on = Indicator(current)) on->SetIsOn(true);
  for (int i = 0; i < IndicatorCount(); ++i)
    if (rt::ui::Toggle* dot = Indicator(i); dot && i != current) dot->SetIsOn(false);
}
