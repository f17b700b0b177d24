#pragma once
// "RewardPopup": shows one reward (a RewardItem) with its picture, name and count; OK and the back key
// close it.
#include <string>

#include "popups/small/RewardItem.h"
#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

namespace rt {
class Transform;
}
namespace rt::tk {
class Sprite;
class TextMesh;
class UIItem;
}  // namespace rt::tk

class RewardPopupHandler : public IPopupWnd {
  RT_COMPONENT(RewardPopupHandler, IPopupWnd, "RewardPopupHandler")

 public:
  RewardPopupHandler() = default;
  static constexpr const char* kName = "RewardPopup";

  // The picture, the name (a key of the popups' table and its English) and the icon's scale of a kind.
  struct Look {
    const char* sprite;
    const char* nameKey;
    const char* name;
    float scale;
  };
  // None for a value outside the enumeration.
  static const Look* LookOf(REWARD_ITEM_TYPE type);

  rt::tk::TextMesh* title = nullptr;
  rt::tk::TextMesh* description = nullptr;
  rt::tk::TextMesh* itemName = nullptr;
  rt::tk::Sprite* icon = nullptr;
  rt::tk::TextMesh* itemCountText = nullptr;

  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override;
  void OnEscape();
  void OnClickOK(rt::tk::UIItem* item);

  void Awake() override;
  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);
};
