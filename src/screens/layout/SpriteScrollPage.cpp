/*
 * Turns a press and release on the scroll area's background into a page change, tweens the area's
 * value to that page and has the listener fill the pages around it. Pages lie valuePerPage apart
 * on the area's value, so five pages sit at 0, 0.25, 0.5, 0.75 and 1. In recycled mode three
 * objects are moved along with pageIndex as previous, current and next page; otherwise each page
 * has an object of its own in designPages. Awake has to succeed first, since no page is created
 * until it sets ready_.
 */
#include "screens/layout/SpriteScrollPage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Prefab.h"
#include "runtime/Time.h"
#include "runtime/draw/Renderer.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/Camera.h"
#include "runtime/tk/ScrollableArea.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tween/Tweens.h"
#include "screens/layout/PackagePage.h"

namespace {

PackagePage* PackageOf(rt::GameObject* page) { return page ? page->GetComponent<PackagePage>() : nullptr; }

// Replaces NaN and infinity by 0 so that the rounding in NearestPage gets a usable number.
float Finite(float v) { return std::isfinite(v) ? v : 0.f; }

}  // namespace

// ---- Set-up ---------------------------------------------------------------------------------------

void SpriteScrollPage::Awake() {
  scroll = GetComponent<rt::tk::ScrollableArea>();
  boxCollider = GetComponent<rt::BoxCollider>();
  if (!scroll) {
    rt::Log::Warning("SpriteScrollPage : '" + gameObject()->name() + "' has no " +
                     rt::tk::ScrollableArea::StaticType().fullName + " component");
    return;
  }
  if (!boxCollider) {
    rt::Log::Warning("SpriteScrollPage : '" + gameObject()->name() + "' has no " +
                     rt::BoxCollider::StaticType().fullName + " component");
    return;
  }
  if (!pageCamera) {
    rt::Log::Warning("'Page Camera' must be set.");
    return;
  }
  if (rt::GameObject* l = eventListener.get()) {
    if (useLevelPackage) {
      auto* level = l->GetComponent<IScrollLevel>();
      if (!level) {
        rt::Log::Warning("Event Listener must inherit 'IScrollLevel'");
        return;
      }
      levelListener_ = level;
      // The level listener is a page listener too, so one component receives both the page calls
      // and the level calls.
      listener = static_cast<IScrollPage*>(level);
    } else {
      listener = l->GetComponent<IScrollPage>();
    }
  }
  // Set only after every check has passed and before the calls below, because CreatePage does
  // nothing without it.
  ready_ = true;
  // The page tween settles the content after a release; the area's own glide would pull against it.
  scroll->glideAfterRelease = false;
  pageLength_ = pageLengthIsScreen ? pageCamera->ScreenExtents().width : pageGap;
  scroll->SetVisibleAreaLength(pageLength_);
  if (designInEditor) {
    designPages = customPages;
    SetPageCount(static_cast<int>(designPages.size()));
  } else {
    CreatePage(3);
  }
}

void SpriteScrollPage::OnEnable() {
  rt::tk::UIItem* bg = scroll ? scroll->backgroundUIItem() : nullptr;
  // subscribedTo_ doubles as the guard against a second subscription, which would handle each
  // press twice.
  if (!bg || subscribedTo_) return;
  rt::Ref<SpriteScrollPage> self(this);
  downSub_ = bg->OnDown.Add([self](rt::tk::UIItem*) { if (self) self->OnButtonDown(); });
  releaseSub_ = bg->OnRelease.Add([self](rt::tk::UIItem*) { if (self) self->OnButtonRelease(); });
  subscribedTo_ = bg;
}

void SpriteScrollPage::OnDisable() {
  // Unsubscribes from the item that was subscribed to, which need not be the area's background any
  // more.
  if (rt::tk::UIItem* bg = subscribedTo_.get()) {
    bg->OnDown.Remove(downSub_);
    bg->OnRelease.Remove(releaseSub_);
  }
  subscribedTo_.Reset();
}

float SpriteScrollPage::PageLength() const { return pageLength_; }

rt::GameObject* SpriteScrollPage::NewPage(rt::Transform* parent) {
  rt::GameObject* page = nullptr;
  if (!pageTemplate.empty()) page = rt::Instantiate(pageTemplate, parent);
  // Without a template, or when it yields nothing, an empty object stands in, so the page still
  // has something to position and fill.
  if (!page) page = rt::GameObject::Create("Page", parent);
  if (useLevelPackage) {
    PackagePage* package = PackageOf(page);
    if (!package) package = page->AddComponent<PackagePage>();
    package->Reset(*this);
  }
  return page;
}

void SpriteScrollPage::CreatePage(int count) {
  if (!ready_) return;
  rt::Transform* parent = scroll->contentContainer ? scroll->contentContainer.get() : transform();
  // Recycled mode fills its slots once, whatever the count; otherwise count is the number of pages
  // to add, up to kMaxPages in total.
  if (Recycled()) {
    if (recycledMade_) return;
    recycledMade_ = true;
    for (auto& page : pages) page = NewPage(parent);
    return;
  }
  for (int i = 0; i < count && static_cast<int>(designPages.size()) < kMaxPages; ++i) designPages.emplace_back(NewPage(parent));
}

// ---- Properties -----------------------------------------------------------------------------------

void SpriteScrollPage::SetContentForPages() {
  if (rt::tk::ScrollableArea* s = scroll.get()) {
    s->SetValue(0.f);
    // Five pages of length 640 make 3200 of content. With one page visible 2560 are left to
    // scroll, so one page is 640 / 2560 = 0.25, the same as valuePerPage.
    s->SetContentLength(pageLength_ * static_cast<float>(pageCount));
  }
}

void SpriteScrollPage::SetPageCount(int value) {
  if (value < 0 || value > kMaxPages) {
    int v = std::clamp(value, 0, kMaxPages);
    rt::Log::Error("SpriteScrollPage.PageCount : " + std::to_string(value) + " pages on '" + gameObject()->name() +
                   "'; " + std::to_string(v) + " kept");
    value = v;
  }
  if (value == pageCount) return;
  pageCount = value;
  // One page or none uses 1, which avoids dividing by zero here and in ProcessPaging, where
  // valuePerPage is the divisor.
  valuePerPage = pageCount > 1 ? 1.f / static_cast<float>(pageCount - 1) : 1.f;
  // The part of the scroll range a drag must exceed to turn the page: 0.25 per page at a
  // sensitivity of 0.5 gives 0.125.
  threshold = std::min(1.f, valuePerPage * movementSensitivity);
  // A new count goes back to the first page. Pages are only placed here; the listener fills them
  // when Invalidate runs, for instance through SetPageIndex(0).
  pageIndex = 0;
  UpdatePages();
  SetContentForPages();
  if (pageIconAlign != PAGE_ICON_ALIGN::DISABLE) UpdateIcons();
}

void SpriteScrollPage::SetPageGap(float value) {
  if (!std::isfinite(value) || value < 0.f) {
    rt::Log::Error("SpriteScrollPage.PageGap : " + std::to_string(value) + " on '" + gameObject()->name() +
                   "' is no page length; kept " + std::to_string(pageGap));
    return;
  }
  if (value == pageGap) return;
  pageGap = value;
  // When the page length comes from the camera, the new gap leaves it alone and only affects
  // NearestPage.
  if (!pageLengthIsScreen || !pageCamera) pageLength_ = pageGap;
  if (rt::tk::ScrollableArea* s = scroll.get()) s->SetVisibleAreaLength(pageLength_);
  UpdatePages();
  SetContentForPages();
}

rt::GameObject* SpriteScrollPage::CurrentPage() const {
  if (Recycled()) return pages[1].get();
  return pageIndex >= 0 && pageIndex < static_cast<int>(designPages.size()) ? designPages[pageIndex].get() : nullptr;
}

void SpriteScrollPage::SetPageIndex(int value) {
  int t = Clamp(value);
  // Setting the current index again refreshes the pages through OnUpdatePage but sends no
  // OnChangedPage.
  if (t == pageIndex) {
    Invalidate();
    return;
  }
  pageIndex = t;
  // The three slots must move to their new indices before Invalidate fills them. OnChangedPage
  // comes last, when pages and icons already show the new index.
  if (Recycled()) UpdatePages();
  Invalidate();
  if (pageIconAlign != PAGE_ICON_ALIGN::DISABLE) UpdateIcons();
  if (IScrollPage* l = listener.get()) l->OnChangedPage(this, CurrentPage(), pageIndex);
}

// ---- Pages ----------------------------------------------------------------------------------------

void SpriteScrollPage::UpdatePages() {
  if (Recycled()) {
    for (int s = 0; s < 3; ++s) {
      rt::GameObject* page = pages[s].get();
      if (!page) continue;
      // Slot 1 is the current page, with its neighbours on either side. At page 0 the first slot
      // gets index -1 and is hidden.
      int i = pageIndex + s - 1;
      page->SetName("Page" + std::to_string(i));
      page->transform()->SetLocalPosition({pageLength_ * static_cast<float>(i), 0, 0});
      page->SetActive(i >= 0 && i < pageCount);
    }
    return;
  }
  // Missing pages are added, while those beyond pageCount are hidden and kept for a later, larger
  // count.
  if (static_cast<int>(designPages.size()) < pageCount) CreatePage(pageCount - static_cast<int>(designPages.size()));
  for (size_t i = 0; i < designPages.size(); ++i) {
    rt::GameObject* page = designPages[i].get();
    if (!page) continue;
    page->SetName("Page" + std::to_string(i));
    page->transform()->SetLocalPosition({pageLength_ * static_cast<float>(i), 0, 0});
    page->SetActive(static_cast<int>(i) < pageCount);
  }
}

// Refreshes the current page and its neighbours, so that a drag in either direction uncovers a
// page that is already filled.
void SpriteScrollPage::Invalidate() {
  bool none = Recycled() ? !pages[1] : designPages.empty();
  if (none) return;
  if (pageIndex >= pageCount) {
    rt::Log::Warning("Wrong page index.");
    return;
  }
  auto pageFor = [&](int i) -> rt::GameObject* {
    if (Recycled()) return pages[i - pageIndex + 1].get();
    return i < static_cast<int>(designPages.size()) ? designPages[i].get() : nullptr;
  };
  // Hides everything first; the UpdatePage calls below switch at most three pages on again.
  if (!Recycled() && autoDeactivePage)
    for (auto& page : designPages)
      if (page) page->SetActive(false);
  UpdatePage(pageFor(pageIndex), pageIndex);
  if (pageIndex > 0) UpdatePage(pageFor(pageIndex - 1), pageIndex - 1);
  if (pageIndex < pageCount - 1) UpdatePage(pageFor(pageIndex + 1), pageIndex + 1);
}

void SpriteScrollPage::UpdatePage(rt::GameObject* page, int i) {
  if (!page) return;
  page->SetActive(true);
  rt::Ref<SpriteScrollPage> self(this);
  // The listener may destroy this component during the call, so self is tested before any member
  // is used again.
  if (IScrollPage* l = listener.get()) l->OnUpdatePage(this, page, i);
  if (!self || !Recycled() || !useLevelPackage) return;
  PackagePage* package = PackageOf(page);
  IScrollLevel* levels = levelListener_.get();
  if (!package || !levels) return;
  for (int r = 0; r < packageHeight; ++r)
    for (int c = 0; c < packageWidth; ++c) {
      rt::GameObject* level = (*package)[packageWidth * r + c];
      if (!level) continue;
      // Levels are numbered through all pages, row by row. In a 5 x 5 grid, page 2, row 1, column
      // 3 is 5 * 2 * 5 + 5 * 1 + 3 = 58.
      int levelIndex = packageWidth * i * packageHeight + packageWidth * r + c;
      // Each level object decides afresh: a listener that leaves it unset hides it, rather than
      // inheriting the previous object's answer.
      bool enable = false;
      levels->OnUpdateLevel(this, level, i, levelIndex, enable);
      level->SetActive(enable);
    }
}

// ---- Icons ----------------------------------------------------------------------------------------

rt::GameObject* SpriteScrollPage::NewIcon(const std::string& prefab) {
  if (prefab.empty()) return nullptr;
  return rt::Instantiate(prefab, iconsParent ? iconsParent->transform() : transform());
}

void SpriteScrollPage::UpdateIcons() {
  // The parent and the current-page icon are made only while there is no parent; later calls add,
  // reorder and place icons.
  if (!iconsParent) {
    float height = 0.f;
    rt::GameObject* current = Recycled() ? nullptr : CurrentPage();
    if (const rt::Renderer* r = current ? current->GetComponent<rt::Renderer>() : nullptr) height = r->bounds().size().y;
    else if (useLevelPackage)
      height = levelSize.y * static_cast<float>(packageHeight) + packageMargin.y * static_cast<float>(packageHeight - 1);
    // The icons sit iconMargin beyond the page's edge. Five rows of height 100 with gaps of 10 are
    // 540 high, so a margin of 30 puts them 300 from the centre.
    float d = iconMargin + height * 0.5f;
    iconsParent = rt::GameObject::Create("PageIcons", transform());
    iconsParent->transform()->SetLocalPosition({0, pageIconAlign == PAGE_ICON_ALIGN::TOP ? d : -d, 0});
    activeIcon = NewIcon(activePageIcon);
    if (!activeIcon) rt::Log::Error("SpriteScrollPage.UpdateIcons : no current-page icon '" + activePageIcon + "'");
    else pageIcons.push_back(activeIcon);
  }
  if (!activeIcon) return;
  // The list counts the current-page icon too, so plain icons are made for the other pages only.
  while (static_cast<int>(pageIcons.size()) < pageCount) {
    rt::GameObject* icon = NewIcon(deactivePageIcon);
    if (!icon) {
      rt::Log::Error("SpriteScrollPage.UpdateIcons : no page icon '" + deactivePageIcon + "'");
      break;
    }
    pageIcons.emplace_back(icon);
  }
  // Takes the current-page icon out so that it can go back in at pageIndex, and drops destroyed
  // icons, since the loop below uses each entry unchecked.
  std::erase_if(pageIcons, [&](const rt::Ref<rt::GameObject>& icon) { return !icon || icon == activeIcon; });
  pageIcons.insert(pageIcons.begin() + std::min<size_t>(static_cast<size_t>(pageIndex), pageIcons.size()), activeIcon);
  // Centres the row: five icons 20 apart have a half width of 40 and stand at -40, -20, 0, 20 and
  // 40.
  const float half = iconOffset * static_cast<float>(pageCount - 1) / 2.f;
  for (size_t i = 0; i < pageIcons.size(); ++i) {
    rt::GameObject* icon = pageIcons[i].get();
    bool shown = static_cast<int>(i) < pageCount;
    icon->SetActive(shown);
    if (shown) icon->transform()->SetLocalPosition({iconOffset * static_cast<float>(i) - half, 0, 0});
  }
}

// ---- Touch and paging -----------------------------------------------------------------------------

void SpriteScrollPage::OnButtonDown() {
  if (pageCount < 2 || !scroll) return;
  // The running tween has to end before the value is read, or it would go on moving the content
  // under the finger and falsify the drag length.
  StopTween();
  downValue = scroll->Value();
  pressTime = rt::Time::realtimeSinceStartup();
}

void SpriteScrollPage::OnButtonRelease() {
  if (!scroll) return;
  upValue = scroll->Value();
  ProcessPaging(0.5f);
}

int SpriteScrollPage::NearestPage() const {
  rt::Transform* content = scroll ? scroll->contentContainer.get() : nullptr;
  // Written as a negated comparison so that a NaN gap is turned away together with zero and
  // negative ones.
  if (!content || !(pageGap > 0.f)) return pageIndex;
  // The content moves towards negative x as pages advance: at x = -1300 with a gap of 640 the
  // ratio is about 2.03, which gives page 2.
  return std::max(0, rt::Mathf::RoundToInt(Finite(content->localPosition().x / -pageGap)));
}

// Decides where a release leads. d is the time for one whole page; the tween gets the share of it
// that is still to travel.
void SpriteScrollPage::ProcessPaging(float d) {
  if (!scroll) return;
  const float delta = upValue - downValue;
  const float elapsed = rt::Time::realtimeSinceStartup() - pressTime;
  const int step = delta > 0.f ? 1 : -1;
  int target = pageIndex;
  if (elapsed < accelerationThresholdTime) {
    // A flick: faster than threshold x sensitivity per second (compared multiplied out, so a release
    // in the frame of the press divides nothing).
    if (std::fabs(delta) > threshold * accelerationSensitivity * elapsed) {
      if (pageLengthIsScreen) {
        target = pageIndex + step;
      } else {
        int nearest = NearestPage();
        // A flick that ends nearest to the page it began on still moves one page on; a longer one
        // goes to the page it reached.
        target = nearest == pageIndex ? pageIndex + step : nearest;
      }
      target = Clamp(target);
    }
  } else if (std::fabs(delta) > threshold) {
    // A slow drag over pages shorter than the screen may well end on the current page, and the
    // tween then brings it back into place.
    target = Clamp(pageLengthIsScreen ? pageIndex + step : NearestPage());
  }
  // The press may have stopped a tween between two pages. A release without movement finishes the
  // way to the current page, in time proportional to the distance left.
  if (delta == 0.f) {
    float destination = valuePerPage * static_cast<float>(pageIndex);
    if (scroll->Value() != destination)
      TweenPage(d * std::fabs(scroll->Value() - destination) / valuePerPage, destination);
    return;
  }
  // A drag of 0.1 with 0.25 per page has 60 percent of the way left, so d = 0.5 gives 0.3 seconds.
  TweenPage(d * (1.f - std::fabs(delta) / valuePerPage), valuePerPage * static_cast<float>(target));
  if (target != pageIndex) SetPageIndex(target);
}

void SpriteScrollPage::TweenPage(float duration, float destinationValue) {
  if (!scroll) return;
  // A tween already under way to the same destination is left running; one to another destination
  // is stopped first, so that two never drive the value together.
  if (destinationValue != prevDestinationValue) StopTween();
  if (IsTweening()) return;
  // A drag that covered a page or more leaves no time: the tween then jumps there in this frame.
  duration = std::isfinite(duration) ? std::max(0.f, duration) : 0.f;
  rt::Ref<SpriteScrollPage> self(this);
  rt::Ref<rt::tk::ScrollableArea> area = scroll;
  prevDestinationValue = destinationValue;
  tweener = rt::tw::ToFloat([area] { return area ? area->Value() : 0.f; },
                            [area](float v) { if (area) area->SetValue(v); }, destinationValue, duration, this)
                ->SetEase(rt::tw::Ease::OutQuad)
                ->SetUpdate(true)
                ->OnComplete([self] {
                  if (!self) return;
                  // The message carries the index of the page that was left, so prevPageIndex is
                  // brought up to date only afterwards, and only if the receiver has not destroyed
                  // this component.
                  if (rt::GameObject* l = self->eventListener.get())
                    l->SendMessage("OnCompleteSwipe", rt::Any(self->prevPageIndex), rt::SendMessageOptions::DontRequireReceiver);
                  if (self) self->prevPageIndex = self->pageIndex;
                });
}

void SpriteScrollPage::StopTween() {
  if (rt::tw::Tween* t = tweener.get()) t->Kill();
  tweener = {};
}

bool SpriteScrollPage::IsTweening() const {
  rt::tw::Tween* t = tweener.get();
  return t && t->IsPlaying();
}

void SpriteScrollPage::ChangePage(int i, bool withAnimation, float duration) {
  i = Clamp(i);
  if (i == pageIndex) {
    Invalidate();
    return;
  }
  if (withAnimation) {
    // Must come before SetPageIndex: GoTo compares with pageIndex and would find nothing to do
    // once that holds the new page.
    GoTo(i, duration);
  } else {
    // A tween left running would overwrite the value set here.
    StopTween();
    if (scroll) scroll->SetValue(valuePerPage * static_cast<float>(i));
  }
  SetPageIndex(i);
}

// Moves the scroll value only; pageIndex, the pages and the icons stay as they are until
// SetPageIndex is called.
void SpriteScrollPage::GoTo(int targetIndex, float duration) {
  int i = Clamp(targetIndex);
  if (i != pageIndex) TweenPage(duration, valuePerPage * static_cast<float>(i));
}
