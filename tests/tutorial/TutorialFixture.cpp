#include "TutorialFixture.h"

#include "app/records/TutorialGate.h"
#include "engine/DashBound.h"
#include "runtime/Prefab.h"
#include "leveldata/JsonFileSystem.h"
#include "leveldata/ResourceFileSystem.h"
#include "leveldata/DataContainer.h"
#include "popups/Registration.h"
#include "popups/ready/PlayReadyPopupHandler.h"
#include "framework/util/QVTool.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"

namespace tuttest {

void StandInPlayScene::OnEscape() {
  if (TutorialGate::Get().IsShowing())
    TutorialGate::Get().Close();
  else
    ++quitAsked;
}

RT_MESSAGES(StandInPlayScene, {"OnEscape", &StandInPlayScene::OnEscape});
RT_MESSAGES(StandInPlayOverlay, {"UpdateItems", &StandInPlayOverlay::UpdateItems});

namespace {

rt::GameObject* Child(rt::GameObject* parent, const char* name, rt::Vector3 local) {
  rt::GameObject* go = rt::GameObject::Create(name, parent->transform());
  go->transform()->SetLocalPosition(local);
  return go;
}

// A flat coloured box `w` x `h` units of the tutorial atlas's white square.
rt::tk::Sprite* Box(rt::GameObject* go, float w, float h, rt::Color colour) {
  auto* sprite = go->AddComponent<rt::tk::Sprite>();
  sprite->SetSprite(rt::tk::SpriteCollection::Load("tutorial"), "tut_white");
  sprite->SetScale({w / 0.08f, h / 0.08f, 1.f});
  sprite->SetColor(colour);
  return sprite;
}

// A button with a box collider and a UI item whose clicks are counted.
rt::GameObject* Clickable(rt::GameObject* parent, const char* name, rt::Vector3 at, float w, float h, rt::Color c, int* clicks) {
  rt::GameObject* go = Child(parent, name, at);
  Box(go, w, h, c);
  go->AddComponent<rt::BoxCollider>()->size = {w, h, 0.2f};
  go->AddComponent<rt::tk::UIItem>()->OnClick.Add([clicks](rt::tk::UIItem*) { ++*clicks; });
  return go;
}

}  // namespace

void TutorialTest::SetUp() {
  FrameworkTest::SetUp();
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  UseCountry("KR");  // assertions reach the log
  log = std::make_unique<rt::LogCapture>();
  rt::Screen::SetSize(540, 960);
  nibtest::MakeCatalogue({{"hammer", 0}, {"magicwand", 0}, {"honeybrush", 0}, {"score", 0}, {"bomb", 0}, {"move", 0}});
  roots = SceneMember::BuildRoots();

  SceneMember::Layout play;
  play.position = {50000.f, 0.f, 0.f};
  play.orthographicSize = kPlayOrtho;
  playHandler = SceneMember::Build<StandInPlayScene>(roots.gameScene->transform(), "PlayScene", play);
  playScene = playHandler->gameObject();
  gameCam = SceneMember::CameraOf(playScene);
  gameCam->gameObject()->SetTag("MainCamera");
  gameCam->backgroundColor = rt::Color(0.55f, 0.78f, 0.95f, 1.f);
  gameCam->clearFlags = rt::CameraClearFlags::SolidColor;
  gm = PuzzlePrefabs::CreatePuzzleBoard(playScene->transform());
  gm->transform()->SetLocalPosition({0.f, 0.f, 0.f});
  gm->playOverlayHandler = &armed;
  // The board's outlines round the cells: their meshes put cell (x, y) at (x, y) cell sizes from their
  // origin, so the origin goes on cell (0, 0), as the play screen lays them.
  for (DashBound* outline : {gm->bound, gm->boundShadow}) {
    const rt::Vector3 at = outline->transform()->localPosition();
    outline->transform()->SetLocalPosition({at.x - 4.f * gm->Size(), at.y - 4.f * gm->Size(), at.z});
  }

  SceneMember::Layout hudLayout;
  hudLayout.position = {51000.f, 0.f, 0.f};
  hudLayout.orthographicSize = kPlayOrtho;
  hudLayout.cameraDepth = 1.f;
  hud = SceneMember::Build<StandInPlayOverlay>(roots.uiOverlay->transform(), "PlayOverlay", hudLayout);
  rt::GameObject* hudRoot = hud->gameObject();
  missionTarget = Child(hudRoot, "MissionTarget", {0.f, 12.5f, 0.f});
  Box(missionTarget, 8.f, 3.f, rt::Color(1.f, 0.96f, 0.86f, 1.f));
  const char* names[3] = {"ItemA", "ItemB", "ItemC"};
  const rt::Color colours[3] = {{0.95f, 0.55f, 0.2f, 1.f}, {0.6f, 0.4f, 0.95f, 1.f}, {1.f, 0.8f, 0.2f, 1.f}};
  for (int i = 0; i < 3; ++i) items[i] = Clickable(hudRoot, names[i], {-4.f + 4.f * i, -13.5f, 0.f}, 2.6f, 2.6f, colours[i], &itemClicks[i]);

  // The level tree: plain levels, so the ready popup opens for any global index up to 30.
  Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::ResourceFileSystem>());
  auto owned = std::make_unique<Data::Root>();
  tree = owned.get();
  ::Root::SetData(std::move(owned));
  tree->gameData = std::make_unique<Data::GameData>();
  tree->gameData->key = "gamedata";
  auto theme = std::make_unique<Data::Theme>();
  theme->key = "theme0";
  for (int i = 0; i < 30; ++i) {
    auto l = nibtest::MakeLevel("level" + std::to_string(i));
    theme->levels.push_back(std::move(l));
  }
  tree->themes.push_back(std::move(theme));
  tree->Initialize();
  // By level 14 the player has the score and bomb boosters.
  tree->gameData->record().ScoreUnlocked = true;
  tree->gameData->record().BombUnlocked = true;

  RegisterPopupsLayer();
  readyPopup = ScreenCatalog::Build(roots, PlayReadyPopupHandler::kName);
  ASSERT_NE(readyPopup, nullptr);
  for (BoosterItem* b : readyPopup->GetComponentsInChildren<BoosterItem>(true))
    if (b->type != BOOSTER_ITEM_TYPE::MOVE) boosters[static_cast<int>(b->type)] = b;

  RegisterTutorialLayer();
  // Built as the main scene builds its members: woken only once the building is done.
  rt::GameObject* tutorial = nullptr;
  rt::BuildThenWake([&] { tutorial = ScreenCatalog::Build(roots, TutorialOverlayHandler::kOverlayName); });
  ASSERT_NE(tutorial, nullptr);
  rt::tk::UIManager::Instance();
  Scene::SetEnableAndroidEscapeEvent(true);
  Scene::ChangeTo("PlayScene");
  for (int i = 0; i < 200 && Scene::IsChangingScene(); ++i) Frame();
  Scene::ShowOverlay("PlayOverlay");
  Frame();
}

void TutorialTest::TearDown() {
  Pallomir::Wallet::Reset();
  log.reset();
  FrameworkTest::TearDown();
}

std::unique_ptr<Data::Level> TutorialTest::LayLevel(const std::vector<Laid>& cells, int moves) {
  auto l = nibtest::MakeLevel("test.lesson");
  l->allowedMoves = moves;
  l->numToGet = {40, 40, 0, 0, 0, 0};
  for (const Laid& c : cells) {
    const size_t i = static_cast<size_t>(Data::ArrayIndex(c.x, c.y));
    if (c.colour >= 0) l->colors[i] = c.colour + 1;
    l->pieces[i] = c.piece;
    l->panels[i] = c.panel;
  }
  return l;
}

void TutorialTest::Start(const Data::Level* l, int seed) {
  QVCommon::QVTool::SetSeed(seed);
  gm->Reset(l, false);
  gm->StartGame();
  Settle();
}

void TutorialTest::Run(double seconds) {
  const int frames = static_cast<int>(seconds * 60.0 + 0.5);
  Frames(frames < 1 ? 1 : frames);
}

void TutorialTest::Settle(double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
    if (gm->State() != QKV_GAMESTATE::PLAY || (gm->IsIdlePump() && gm->IsAllBoardStable() && gm->CanMove())) break;
    Frame();
  }
  Frame();
}

rt::Vector2 TutorialTest::CellPoint(int x, int y) const {
  const rt::Vector3 s = gameCam->WorldToScreenPoint(gm->Item(x, y)->Position());
  return {s.x, s.y};
}

rt::Vector2 TutorialTest::OverlayPoint(rt::GameObject* go) const {
  const rt::Vector3 s = Overlay()->cam->WorldToScreenPoint(go->transform()->position());
  return {s.x, s.y};
}

rt::Vector2 TutorialTest::BoosterPoint(int booster) const {
  const rt::Vector3 s = Scene::GetCamera(readyPopup)->WorldToScreenPoint(boosters[booster]->button->transform()->position());
  return {s.x, s.y};
}

Data::Level* TutorialTest::LevelAt(int globalIndex) const { return tree->themes[0]->LevelAt(globalIndex - 1); }

bool TutorialTest::Link(const std::vector<std::pair<int, int>>& cells) {
  const int before = gm->Moves();
  if (cells.empty()) return false;
  rt::Input::InjectTouch(0, rt::TouchPhase::Began, CellPoint(cells.front().first, cells.front().second));
  Frame();
  for (size_t i = 1; i < cells.size(); ++i) {
    rt::Input::InjectTouch(0, rt::TouchPhase::Moved, CellPoint(cells[i].first, cells[i].second));
    Frame();
  }
  rt::Input::InjectTouch(0, rt::TouchPhase::Ended, CellPoint(cells.back().first, cells.back().second));
  Frame();
  Frame();
  return gm->Moves() > before;
}

void TutorialTest::TapAt(rt::Vector2 p) {
  rt::Input::InjectTap(p);
  Frame();
  Frame();
  Frame();
}

void TutorialTest::BackKey() {
  Run(1.1);  // the screen manager takes one back key a second
  rt::Input::InjectKey(rt::KeyCode::Escape, true);
  Frame();
  rt::Input::InjectKey(rt::KeyCode::Escape, false);
  Frame();
}

TutorialOverlayHandler* TutorialTest::Overlay() const {
  rt::GameObject* o = Scene::FindRegisteredOverlay(TutorialOverlayHandler::kOverlayName);
  return o ? o->GetComponent<TutorialOverlayHandler>() : nullptr;
}

rt::GameObject* TutorialTest::ShownButton(const char* name) const {
  TutorialOverlayHandler* o = Overlay();
  rt::GameObject* b = std::string_view(name) == "skip" ? o->skipBtn : std::string_view(name) == "next" ? o->nextBtn : o->doneBtn;
  return b && b->activeInHierarchy() ? b : nullptr;
}

bool TutorialTest::WaitForPhase(double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
    TutorialOverlayHandler* o = Overlay();
    if (o && o->current) {
      Run(0.35);  // the fades and slides end
      return true;
    }
    Frame();
  }
  return false;
}

bool TutorialTest::WaitForClose(double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
    if (!TutorialOverlayHandler::IsActive()) return true;
    Frame();
  }
  return !TutorialOverlayHandler::IsActive();
}

void TutorialTest::OpenReadyPopup(int levelIndex) {
  Scene::ShowPopup(PlayReadyPopupHandler::kName, LevelAt(levelIndex));
  for (int i = 0; i < 200 && Scene::IsPopupShowing(); ++i) Frame();
  Frame();
}

void TutorialTest::CloseReadyPopup() {
  Scene::ClosePopup(PlayReadyPopupHandler::kName);
  for (int i = 0; i < 200 && Scene::IsPopupClosing(); ++i) Frame();
  Frame();
}

int TutorialTest::Asserted(std::string_view message) const {
  std::string text;
  for (char c : message) text.push_back(c == ' ' ? '_' : c);
  int n = 0;
  for (const auto& line : log->Lines())
    if (line.text.rfind("[ASSERT]_", 0) == 0 && line.text.find(text) != std::string::npos) ++n;
  return n;
}

std::string TutorialTest::BoardText() const {
  std::string out;
  for (int y = 8; y >= 0; --y) {
    for (int x = 0; x < 9; ++x) {
      const Board* b = gm->Item(x, y);
      out += b->IsFilled() ? std::to_string(b->ColorIndex()) : std::string(".");
      out += b->Breaker() ? "*" : " ";
    }
    out += "\n";
  }
  return out;
}

int TutorialTest::Warned(std::string_view part) const {
  int n = 0;
  for (const auto& line : log->Lines())
    if (line.type == rt::LogType::Warning && line.text.find(part) != std::string::npos) ++n;
  return n;
}

}  // namespace tuttest
