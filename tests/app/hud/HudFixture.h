#pragma once
// The heads-up display on its own: the real level controller (no screen around it), the HUD templates,
// and an overlay object with a camera that sees it (27 units tall, as the play overlay's), on the manual
// clock. Levels are set up through the controller, so the widgets hear the relay as in a game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/hud/HudRegistration.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "framework/FrameworkFixture.h"
#include "framework/pool/QVPool.h"
#include "framework/util/QVTool.h"
#include "leveldata/LevelFixtures.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/audio/Audio.h"
#include "runtime/draw/Camera.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIManager.h"

namespace hudtest {

class HudTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    UseCountry("KR");  // assertions reach the log
    log = std::make_unique<rt::LogCapture>();
    RegisterHudTemplates();
    gm = PuzzlePrefabs::CreatePuzzleBoard();
    overlay = rt::GameObject::Create("Overlay");
    overlay->transform()->SetPosition({1000.f, 0.f, 0.f});
    auto* camObject = rt::GameObject::Create("HudCam", overlay->transform());
    camObject->transform()->SetLocalPosition({0.f, 0.f, -40.f});
    cam = camObject->AddComponent<rt::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 13.5f;
    cam->farClipPlane = 60.f;
    cam->depth = 1.f;
    camObject->AddComponent<rt::tk::UICamera>();
    rt::tk::UIManager::Instance();
    level = nibtest::MakeLevel("hud.level");
  }
  void TearDown() override {
    log.reset();
    FrameworkTest::TearDown();
  }

  // Sets the level up as the play screen does (OnGameReady reaches the widgets), then plays it.
  void Ready(const Data::Level& l) {
    QVCommon::QVTool::SetSeed(3);
    gm->Reset(&l, false);
  }
  void ReadyAndStart(const Data::Level& l) {
    Ready(l);
    gm->StartGame();
  }

  // Voices of a clip playing now.
  static int Playing(const std::string& clip) {
    int n = 0;
    for (const auto& v : rt::Audio::Voices()) n += v.clip == clip ? 1 : 0;
    return n;
  }
  // Pooled objects of a template handed out now (not those given back and waiting for the pool's step).
  static int InUse(const char* name) {
    int n = 0;
    for (rt::GameObject* go : QVPool::GetUsingItems(name)) n += QVPool::IsOccupied(go) ? 1 : 0;
    return n;
  }
  // Failed assertions whose text contains the message.
  int Asserted(const std::string& fragment) const {
    int n = 0;
    for (const auto& line : log->Lines())
      if (line.text.rfind("[ASSERT]_", 0) == 0 && line.text.find(fragment) != std::string::npos) ++n;
    return n;
  }
  int Warned(const std::string& fragment) const { return log->Count(rt::LogType::Warning, fragment); }

  static std::string TextOf(const rt::tk::TextMesh* t) { return t ? t->text() : "<none>"; }
  rt::Vector2 ScreenOf(const rt::GameObject* go) const {
    const rt::Vector3 p = cam->WorldToScreenPoint(go->transform()->position());
    return {p.x, p.y};
  }

  GameManager* gm = nullptr;
  rt::GameObject* overlay = nullptr;
  rt::Camera* cam = nullptr;
  std::unique_ptr<Data::Level> level;
  std::unique_ptr<rt::LogCapture> log;
};

}  // namespace hudtest
