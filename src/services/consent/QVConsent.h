#pragma once
// The consent gate. Before the game proper starts, the loading screen calls Begin: a player who
// accepted the terms on an earlier run passes at once; otherwise the panel of the player's country is
// shown (Korean, EU, or the world panel) and the gate calls back once the player has accepted. The
// settings popup opens the targeted-ads opt-out panel through ShowOptOutAdsSetting.
//
// The root is a UI object made from the template "QVConsent" (a canvas over everything) that holds the
// panels as children; each panel is made from its template on its first show and kept. The consent
// flags themselves live in the platform facade (Pallomir::Platform), which stores them and reports each
// change. The screen manager is locked from Begin (or ShowOptOutAdsSetting) until the gate finishes.
#include <functional>
#include <memory>
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/Object.h"
#include "runtime/draw/Screen.h"

class ConsentEU;
class ConsentKR;
class ConsentWorld;
class ConsentTargetingAds;
struct QVConsentSetting;

class QVConsent : public rt::Behaviour {
  RT_COMPONENT(QVConsent, rt::Behaviour, "QVConsent")

 public:
  QVConsent() = default;
  ~QVConsent() override;

  rt::Ref<ConsentEU> consentEU;
  rt::Ref<ConsentKR> consentKR;
  rt::Ref<ConsentWorld> consentWorld;
  rt::Ref<ConsentTargetingAds> consentTargetingAds;

  // Runs the first-start gate; `callback` (may be empty) runs once the gate is passed.
  static void Begin(std::function<void()> callback);
  // Opens the targeted-ads opt-out panel; `callback` (may be empty) runs after Save.
  static void ShowOptOutAdsSetting(std::function<void()> callback);
  // The consent root, made (with the settings loaded) on first use.
  static QVConsent* Instance();
  // The settings the panels were made with (empty fields until the root first loaded them).
  static const QVConsentSetting& Setting();

  // "Portrait", "PortraitUpsideDown", "LandscapeLeft", "LandscapeRight", "AutoRotation", "Unknown".
  static const char* OrientationName(rt::ScreenOrientation orientation);
  // The template of a start panel for an orientation: "<prefix>_Landscape" when the name contains
  // "Land", else "<prefix>_" + the name.
  static std::string PanelTemplateName(const std::string& prefix, rt::ScreenOrientation orientation);
  // The canvas's reference resolution: 1136 x 640 in landscape (left or right), 640 x 1136 otherwise.
  void UpdateUIWithOrientation(rt::ScreenOrientation orientation);

  void OnEnable() override;

  // Everything back to its start (registered with the runtime's reset).
  static void Clear();

 private:
  void ShowKR(rt::ScreenOrientation orientation);
  void ShowEU(rt::ScreenOrientation orientation);
  void ShowWorld();
  void ShowTargetingAds();
  void OnDidClickStartPlayingKR();
  void OnDidClickStartPlayingEU();
  void OnDidClickStartPlayingWorld();
  void OnDidClickSaveTargetingAds();
  static void FinishConsent();
  template <class Panel>
  Panel* MakePanel(rt::Ref<Panel>& slot, const std::string& templateName);

  // One subscription of the root per panel: showing a panel twice must not finish the gate twice.
  int krListener_ = -1, euListener_ = -1, worldListener_ = -1, saveListener_ = -1;
};
