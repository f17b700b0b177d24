#pragma once
// Turns a toolkit scrollable area into pages. A swipe settles on a page, by a flick (released within
// `accelerationThresholdTime` of the press, fast enough) or by a slow drag past `movementSensitivity`
// of a page; a row of page icons shows the current page. The pages are designer-made objects or three
// recycled page objects that show the previous, the current and the next page; recycled pages may be
// level packages, grids of level objects that a listener fills. The listener hears page changes (when
// the target page is chosen, at the release) and page contents; "OnCompleteSwipe" follows when the
// settling tween ends. Touch feedback runs on real time.
#include <memory>
#include <string>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/tween/Tween.h"

namespace rt {
class BoxCollider;
class GameObject;
namespace tk {
class Camera;
class ScrollableArea;
class UIItem;
}  // namespace tk
}  // namespace rt

class SpriteScrollPage;

enum class PAGE_ICON_ALIGN { DISABLE = 0, TOP = 1, BOTTOM = 2 };

// Told about page changes and page contents (a component of the listener object).
class IScrollPage {
 public:
  virtual ~IScrollPage() = default;
  virtual void OnChangedPage(SpriteScrollPage* scrollPage, rt::GameObject* page, int pageIndex) = 0;
  virtual void OnUpdatePage(SpriteScrollPage* scrollPage, rt::GameObject* page, int pageIndex) = 0;
};

// A listener of level packages also decides, per level object, whether it is shown (`enable` starts
// false for every object).
class IScrollLevel : public IScrollPage {
 public:
  virtual void OnUpdateLevel(SpriteScrollPage* scrollPage, rt::GameObject* level, int pageIndex, int levelIndex,
                             bool& enable) = 0;
};

class SpriteScrollPage : public rt::Behaviour {
  RT_COMPONENT(SpriteScrollPage, rt::Behaviour, "SpriteScrollPage")

 public:
  SpriteScrollPage() = default;

  // Pages and icons beyond this many are refused (logged): a bad count must not exhaust memory.
  static constexpr int kMaxPages = 1000;

  // ---- Settings (screen asset) -------------------------------------------------------------------
  float iconOffset = 0.5f;
  float iconMargin = 1.f;
  int packageWidth = 5, packageHeight = 5;
  bool designInEditor = true;
  bool useLevelPackage = false;
  bool autoDeactivePage = true;
  rt::Ref<rt::tk::Camera> pageCamera;
  // Read by each level package's PackagePage when it lays its grid out.
  rt::Vector2 packageMargin, packageOffset, levelSize;
  std::string pageTemplate, levelTemplate;  // prefab names
  rt::Ref<rt::GameObject> eventListener;
  std::vector<rt::Ref<rt::GameObject>> customPages;
  std::string activePageIcon, deactivePageIcon;  // prefab names
  PAGE_ICON_ALIGN pageIconAlign = PAGE_ICON_ALIGN::DISABLE;
  bool pageLengthIsScreen = true;
  float movementSensitivity = 0.2f;
  float accelerationThresholdTime = 0.3f;
  float accelerationSensitivity = 0.5f;

  // ---- State ------------------------------------------------------------------------------------
  int prevPageIndex = 0;
  float valuePerPage = 1.f;
  float threshold = 0.2f;
  float downValue = 0.f, upValue = 0.f, pressTime = 0.f;
  float prevDestinationValue = -1.f;
  rt::tw::TweenRef tweener;
  rt::Ref<rt::tk::ScrollableArea> scroll;
  rt::Ref<rt::BoxCollider> boxCollider;
  rt::Ref<IScrollPage> listener;
  rt::Ref<rt::GameObject> pages[3];
  std::vector<rt::Ref<rt::GameObject>> designPages;
  rt::Ref<rt::GameObject> iconsParent, activeIcon;
  std::vector<rt::Ref<rt::GameObject>> pageIcons;

  int PageIndex() const { return pageIndex; }
  void SetPageIndex(int value);
  int PageCount() const { return pageCount; }
  void SetPageCount(int value);
  float PageGap() const { return pageGap; }
  void SetPageGap(float value);
  // The length of one page: the page camera's screen width, or the page gap.
  float PageLength() const;
  // Whether the set-up found its scrollable area, collider and camera.
  bool IsReady() const { return ready_; }

  void ChangePage(int pageIndex, bool withAnimation, float duration);
  void GoToNextPage() { ChangePage(pageIndex + 1, true, 0.5f); }
  void GoToPrevPage() { ChangePage(pageIndex - 1, true, 0.5f); }
  void GoTo(int targetIndex, float duration);
  void Invalidate();
  void UpdatePages();
  void UpdatePage(rt::GameObject* page, int updatePageIndex);
  void UpdateIcons();
  void CreatePage(int count);
  void ProcessPaging(float duration);
  void TweenPage(float duration, float destinationValue);
  void StopTween();
  bool IsTweening() const;

  void OnButtonDown();
  void OnButtonRelease();

  // The page object showing the current page, or null.
  rt::GameObject* CurrentPage() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Recycled() const { return !designInEditor; }
  int Clamp(int index) const { return pageCount > 0 ? rt::Mathf::Clamp(index, 0, pageCount - 1) : 0; }
  int NearestPage() const;
  rt::GameObject* NewPage(rt::Transform* parent);
  rt::GameObject* NewIcon(const std::string& prefab);
  void SetContentForPages();

  float pageGap = 0.f;
  int pageIndex = 0;
  int pageCount = 0;
  float pageLength_ = 0.f;
  bool ready_ = false;
  bool recycledMade_ = false;
  rt::Ref<IScrollLevel> levelListener_;
  rt::Ref<rt::tk::UIItem> subscribedTo_;
  int downSub_ = 0, releaseSub_ = 0;
};
