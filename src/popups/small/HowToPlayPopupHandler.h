#pragma once
// "HowToPlayPopup": the game's rules on a few pages (the pause popup's and the settings popup's how-to-play
// buttons). The arrows page forward and back; OK, the close button and the back key close it. The pages
// end at the last one: there the forward arrow gives way, as the back arrow does on the first.
#include <string>
#include <vector>

#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

namespace rt {
class Transform;
}
namespace rt::tk {
class UIItem;
}

class HowToPlayPopupHandler : public IPopupWnd {
  RT_COMPONENT(HowToPlayPopupHandler, IPopupWnd, "HowToPlayPopupHandler")

 public:
  HowToPlayPopupHandler() = default;
  static constexpr const char* kName = "HowToPlayPopup";

  std::vector<rt::GameObject*> pages;
  int pageIndex = 0;
  // The page dots (one per page, lit on the page shown) and the two arrows.
  std::vector<rt::GameObject*> dotsOn;
  rt::GameObject* prevButton = nullptr;
  rt::GameObject* nextButton = nullptr;

  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override {}
  void OnEscape();
  void OnClickNext(rt::tk::UIItem* item);
  void OnClickPrev(rt::tk::UIItem* item);
  void OnClickOk(rt::tk::UIItem* item);
  void OnClickClose(rt::tk::UIItem* item);
  // Shows page `index` alone (kept within the pages).
  void UpdatePage(int index);

  void Awake() override;
  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);
};
