#pragma once
// "RibbonPopup": the mission ribbon the play screen shows on a new board before play. It names the
// level's goals with their pictures and numbers and closes itself FADESEC after its show animation; the
// play screen starts the level when it has closed.
//
// The timed close can be refused (another popup showing or closing, or one opened over the ribbon);
// the ribbon then keeps trying, a little later each time the way is clear, so the level always starts.
#include <string>
#include <vector>

#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

namespace Data {
class Level;
}
namespace rt::tk {
class Sprite;
class TextMesh;
}  // namespace rt::tk

class RibbonPopupHandler : public IPopupWnd {
  RT_COMPONENT(RibbonPopupHandler, IPopupWnd, "RibbonPopupHandler")

 public:
  static constexpr const char* kName = "RibbonPopup";
  static constexpr float FADESEC = 1.0f;
  // Seconds between two tries of a refused close.
  static constexpr float kRetrySeconds = 0.1f;
  static const float TARGET_POS_X[4][4];
  static const float TARGET_POS_Y[4];  // not used

  RibbonPopupHandler() = default;

  // Screen assets. The slots are made as the goals need them; four come with the ribbon.
  std::vector<rt::GameObject*> missions;
  std::vector<rt::tk::Sprite*> missionIcons;
  std::vector<rt::tk::TextMesh*> missionTexts;
  rt::tk::TextMesh* missionTitle = nullptr;
  rt::tk::Sprite* character = nullptr;
  rt::GameObject* missionRoot = nullptr;

  void Awake() override;
  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override {}
  void OnDidEnterPopup();
  void ClosePopup();
  void ArrangeMissionDetail(const Data::Level* level);
  static std::string GetBlockName(int index);
  // Nothing calls it.
  static std::string GetSJName(int index);

  // Builds the popup's layout under the root "PopupWnd" (the screen catalogue's builder).
  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);

 private:
  void EnsureSlots(size_t n);
};
