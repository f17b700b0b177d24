#pragma once
// The play screen and its overlay as the program builds them (the application layer registered, both
// members built from the screen catalogue under the three roots), a world map screen that records how
// it was entered, and stand-ins for the level-flow popups that close with a scripted result, on the
// manual clock. Levels come from a small tree of test levels, or the shipped data set.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "app/play/PlayOverlayHandler.h"
#include "app/play/PlaySceneHandler.h"
#include "app/play/PlayServices.h"
#include "app/records/PopupRecords.h"
#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "engine/QKVUtils.h"
#include "framework/FrameworkFixture.h"
#include "framework/pool/QVPool.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "runtime/Prefab.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelFixtures.h"
#include "leveldata/LevelTree.h"
#include "runtime/Any.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/audio/Audio.h"
#include "runtime/draw/Camera.h"
#include "runtime/input/Input.h"
#include "runtime/tk/UIManager.h"
#include "screens/scene/IGameScene.h"
#include "screens/scene/IPopupWnd.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"
#include "framework/platform/Profile.h"
#include "screens/scene/ScreenCatalog.h"

namespace playtest {

// A popup of another layer, played by the test: it records what it was opened with and closes itself a
// frame after it has shown, with the next scripted result (else its default); `hold` keeps it open.
class StandInPopup : public IPopupWnd {
  RT_COMPONENT(StandInPopup, IPopupWnd, "Tests.StandInPopup")

 public:
  std::deque<rt::Any> results;
  rt::Any fallback;
  bool hold = false;
  int opened = 0;
  std::vector<rt::Any> params;

  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override {
    ++opened;
    params.push_back(param);
    shownFrames_ = -1;
  }
  void OnLeavePopup() override {}
  void OnDidEnterPopup() { shownFrames_ = 0; }
  void Update() override {
    if (hold || shownFrames_ < 0 || ++shownFrames_ < 2) return;
    rt::Any result = fallback;
    if (!results.empty()) {
      result = results.front();
      results.pop_front();
    }
    shownFrames_ = -1;
    Scene::ClosePopup(gameObject()->name(), result);
  }
  // Closes now with a result (a held popup).
  void Close(const rt::Any& result) {
    hold = false;
    shownFrames_ = -1;
    Scene::ClosePopup(gameObject()->name(), result);
  }

 private:
  int shownFrames_ = -1;
};

// The world map: how it was entered.
class WorldStandIn : public IGameScene {
  RT_COMPONENT(WorldStandIn, IGameScene, "Tests.WorldStandIn")

 public:
  std::vector<std::string> entries;
  void DoDataExchange() override {}
  void OnEnterScene(const rt::Any& param) override {
    const std::string* text = rt::AnyAs<std::string>(param);
    entries.push_back(text ? *text : std::string("<other>"));
  }
  void OnLeaveScene() override {}
};

// What the play screen reports to the services.
struct RecordingServices : IPlayServices {
  struct Event {
    std::string name;
    std::vector<std::string> values;
  };
  std::vector<Event> events;
  std::vector<std::string> design, stages, rich, firebase, economy;
  void LogEvent(const std::string& name, const std::vector<std::string>& values) override { events.push_back({name, values}); }
  void StartStageEvent(const std::string& stage) override {
    stages.push_back("start " + stage);
    Pallomir::Profile::SetLastStageName(stage);
  }
  void EndStageEvent(bool cleared, int stars, int) override {
    stages.push_back(std::string("end ") + (cleared ? "1 " : "0 ") + std::to_string(stars));
  }
  void DesignEvent(const std::string& id, float) override { design.push_back(id); }
  void DesignEvent(const std::string& id) override { design.push_back(id); }
  void ProgressionEvent(Progression, const std::string&, const std::string&) override {}
  void RichEvent(const std::string& name, const std::string&) override { rich.push_back(name); }
  void FirebaseEvent(const std::string& name) override { firebase.push_back(name); }
  void EconomyUse(const std::string& itemId, int amount) override { economy.push_back(itemId + " " + std::to_string(amount)); }
  std::vector<Event> Named(const std::string& name) const {
    std::vector<Event> out;
    for (const auto& e : events)
      if (e.name == name) out.push_back(e);
    return out;
  }
};

class PlayTest : public FrameworkTest {
 protected:
  static constexpr const char* kPopups[] = {"RibbonPopup", "ContinuePopup", "FailPopup",        "QuitPopup", "ClearPopup",
                                            "PlayReadyPopup", "StarterPackPopup", "BuyPopup", "StorePopup"};

  void SetUp() override {
    FrameworkTest::SetUp();
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    UseCountry("KR");
    log = std::make_unique<rt::LogCapture>();
    fs = nibtest::UseMemoryFs();
    // The wallet of the catalogue's items.
    rt::BuildThenWake([] {
      auto* ctx = rt::GameObject::Create("__PallomirPlatform__")->AddComponent<TollvaneContext>();
      for (const char* id : {"coin", "score", "bomb", "move", "hammer", "magicwand", "honeybrush", "adfree"}) {
        Pallomir::InventoryItem entry;
        entry.id = id;
        entry.name = id;
        entry.count = 0;
        entry.consumable = std::string(id) != "adfree";
        ctx->inventoryItems.push_back(entry);
      }
    });
    services = std::make_shared<RecordingServices>();
    PlayServices::Set(services);
    UseTree(nibtest::MakeTree({6, 4}));
    RegisterAppLayer();
    roots = SceneMember::BuildRoots();
    ScreenCatalog::Build(roots, "PlayScene");
    ScreenCatalog::Build(roots, "PlayOverlay");
    // The scene's one level controller, as the "Play" engine scene makes it.
    PuzzlePrefabs::CreatePuzzleBoard();
    SceneMember::Layout layout;
    layout.position = {-3000.f, 0.f, 0.f};
    world = SceneMember::Build<WorldStandIn>(roots.gameScene->transform(), "WorldScene", layout);
    int n = 0;
    for (const char* name : kPopups) {
      SceneMember::Layout l;
      l.position = {-5000.f - 1000.f * static_cast<float>(n++), 0.f, 0.f};
      popups[name] = SceneMember::Build<StandInPopup>(roots.popupWnd->transform(), name, l);
    }
    popups["ContinuePopup"]->fallback = CONTINUE_RESULT::CLOSE;
    popups["FailPopup"]->fallback = FAIL_RESULT::CLOSE;
    popups["QuitPopup"]->fallback = QUIT_RESULT::RESUME;
    popups["ClearPopup"]->fallback = CLEAR_RESULT::CLOSE;
    popups["PlayReadyPopup"]->fallback = READY_RESULT::CLOSE;
    popups["StarterPackPopup"]->fallback = false;
    popups["BuyPopup"]->fallback = BUY_RESULT::CANCLE;
    rt::tk::UIManager::Instance();
    Scene::Init();
    Scene::SetSceneChangeTime(0.2f);
    // Seeds drawn from a generator of the test's own, so each run plays the same boards.
    auto dice = std::make_shared<std::mt19937>(11);
    Screen()->drawSeed = [dice] { return static_cast<int>((*dice)() % 100); };
  }
  void TearDown() override {
    log.reset();
    FrameworkTest::TearDown();
  }

  // The tree the screen plays from (Root::Data), initialised.
  void UseTree(std::unique_ptr<Data::Root> tree) {
    tree->Initialize();
    Root::SetData(std::move(tree));
  }
  static Data::Root* Tree() { return Root::Data(); }
  static Data::Level* LevelAt(int theme, int index) { return Tree()->ThemeAt(theme)->LevelAt(index); }

  PlaySceneHandler* Screen() const { return Scene::FindRegisteredScene("PlayScene")->GetComponent<PlaySceneHandler>(); }
  PlayOverlayHandler* Overlay() const {
    return Scene::FindRegisteredOverlay("PlayOverlay")->GetComponent<PlayOverlayHandler>();
  }
  GameManager* GM() const { return Screen()->gameManager; }
  StandInPopup* Popup(const std::string& name) { return popups.at(name); }

  // Runs frames until no screen change, popup show or close is under way (at most ten seconds).
  void Settle() {
    for (int i = 0; i < 600 && (Scene::IsChangingScene() || Scene::IsPopupShowing() || Scene::IsPopupClosing()); ++i) Frame();
    Frame();
  }
  // Runs frames until the condition holds (at most `seconds`); false when it never did.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // Enters the play screen with a level and waits until the ribbon has closed and the level plays.
  void Play(Data::Level* level) {
    Scene::ChangeTo("PlayScene", level);
    Settle();
    ASSERT_TRUE(RunUntil([this] { return GM()->State() == QKV_GAMESTATE::PLAY; })) << "the level never started";
  }
  // Ends the level as the controller does (the game-over event included).
  void End(GAMEOVER_REASON reason, bool win = false, int grade = 0) {
    GM()->GameoverReason = reason;
    GM()->EndGame(reason, win, grade);
    Settle();
  }

  // The screen point of a cell, as the board camera shows it.
  rt::Vector2 At(const Board* b) const {
    const rt::Vector3 p = Screen()->cam->WorldToScreenPoint(b->Position());
    return {p.x, p.y};
  }
  rt::Vector2 At(const rt::GameObject* go, const rt::Camera* camera) const {
    const rt::Vector3 p = camera->WorldToScreenPoint(go->transform()->position());
    return {p.x, p.y};
  }
  void Tap(rt::Vector2 p) {
    rt::Input::InjectTap(p);
    Frames(2);
  }
  // A tap on an overlay object, as the overlay's camera shows it.
  void TapOverlay(const rt::GameObject* go) { Tap(At(go, Overlay()->cam)); }

  static int Playing(const std::string& clip) {
    int n = 0;
    for (const auto& v : rt::Audio::Voices()) n += v.clip == clip ? 1 : 0;
    return n;
  }
  static int InUse(const char* name) {
    int n = 0;
    for (rt::GameObject* go : QVPool::GetUsingItems(name)) n += QVPool::IsOccupied(go) ? 1 : 0;
    return n;
  }
  int Asserted(const std::string& fragment) const {
    int n = 0;
    for (const auto& line : log->Lines())
      if (line.text.rfind("[ASSERT]_", 0) == 0 && line.text.find(fragment) != std::string::npos) ++n;
    return n;
  }

  SceneMember::Roots roots;
  WorldStandIn* world = nullptr;
  std::map<std::string, StandInPopup*> popups;
  std::shared_ptr<RecordingServices> services;
  std::shared_ptr<Data::MemoryFileSystem> fs;
  std::unique_ptr<rt::LogCapture> log;
};

}  // namespace playtest
