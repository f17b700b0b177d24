#include "popups/small/ExitPopupHandler.h"
#include "popups/small/SmallPopups.h"

#include "app/root/AppArt.h"
#include "app/root/Director.h"
#include "framework/sound/QVSoundHelper.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Prefs.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"
#include "screens/scene/ScreenCatalog.h"

RT_MESSAGES(ExitPopupHandler, {"OnEscape", &ExitPopupHandler::OnEscape}, {"OnClickQuit", &ExitPopupHandler::OnClickQuit},
            {"OnClickClose", &ExitPopupHandler::OnClickClose});

namespace {
constexpr std::string_view kAtlas = "title";
}

void ExitPopupHandler::Awake() { Director::InspectPublicField(this); }

void ExitPopupHandler::OnEnterPopup(const rt::Any&) { QVSoundHelper::Play("popup"); }

void ExitPopupHandler::OnEscape() {
  QVSoundHelper::Play("popdown");
  Scene::ClosePopup(kName);
}

void ExitPopupHandler::OnClickQuit(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  // Saved now as well as at the program's close: a quit is where a player expects the game kept.
  rt::Prefs::Save();
  rt::Application::Quit();
}

void ExitPopupHandler::OnClickClose(rt::tk::UIItem*) {
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName);
}

rt::GameObject* ExitPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  SceneMember::Layout layout;
  layout.position = position;
  layout.toolkitCamera = true;
  rt::GameObject* member = SceneMember::Build(root, name, layout);
  rt::Transform* t = member->transform();
  member->AddComponent<ExitPopupHandler>();
  AppArt::AddSprite(t, "dim", kAtlas, "popup_dim", {0.f, 0.f, 3.f}, 12.f);
  AppArt::AddSprite(t, "panel", kAtlas, "popup_panel", {0.f, 0.2f, 2.f});
  AppArt::AddText(t, "title", "Leaving so soon?", {0.f, 1.35f, 1.f}, 0.5f, rt::Color(0.47f, 0.2f, 0.08f, 1.f));
  AppArt::AddText(t, "message", "Do you want to quit\nthe game?", {0.f, 0.35f, 1.f}, 0.36f, rt::Color(0.47f, 0.2f, 0.08f, 1.f), false);
  AppArt::AddButton(t, "btnQuit", kAtlas, "btn_yes", {-1.1f, -0.95f, 1.f}, member, "OnClickQuit");
  AppArt::AddButton(t, "btnClose", kAtlas, "btn_no", {1.1f, -0.95f, 1.f}, member, "OnClickClose");
  return member;
}

void RegisterSmallPopups() { ScreenCatalog::Add(ScreenCatalog::Root::PopupWnd, ExitPopupHandler::kName, &ExitPopupHandler::Build); }
