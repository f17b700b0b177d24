/*
 * Builds a small running application around the popups under test and drives it frame by frame as
 * a player would. SetUp fills a store context with empty items, lays a scene root with a test
 * screen and builds the catalogue's popups; a test then adds levels, a board, a goal bar or ad
 * videos as it needs them. Start comes before Open, because popups are shown over the test screen.
 * Frames run by the fixture's own stepping go through Step, which also records sounds, while the
 * ad helpers advance the application directly.
 */
#include "PopupsFixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "app/hud/HudRegistration.h"
#include "app/hud/MissionManager.h"
#include "engine/GameManager.h"
#include "services/ads/AdManager.h"
#include "services/ads/BannerAnchor.h"
#include "runtime/net/Reachability.h"
#include "runtime/vendor/ServiceThread.h"
#include "runtime/vendor/Services.h"
#include "engine/PuzzlePrefabs.h"
#include "framework/store/InventoryItem.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "leveldata/DataContainer.h"
#include "leveldata/IJsonFileSystem.h"
#include "leveldata/JsonFileSystem.h"
#include "leveldata/ResourceFileSystem.h"
#include "popups/Registration.h"
#include "runtime/Prefab.h"
#include "runtime/Prefs.h"
#include "runtime/Resources.h"
#include "runtime/Time.h"
#include "runtime/audio/Audio.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/ScreenCapture.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/Texture.h"
#include "runtime/input/Input.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "screens/scene/ScreenCatalog.h"

RT_MESSAGES(PopupsTestScreen, {"DoDataExchange", &PopupsTestScreen::DoDataExchange},
            {"OnEnterScene", &PopupsTestScreen::OnEnterScene}, {"OnLeaveScene", &PopupsTestScreen::OnLeaveScene});
RT_MESSAGES(StandInPopup, {"DoDataExchange", &StandInPopup::DoDataExchange},
            {"OnEnterPopup", &StandInPopup::OnEnterPopup}, {"OnLeavePopup", &StandInPopup::OnLeavePopup});

// Closes by the object's own name, so that name must be the one the popup was shown under;
// AddStandIn builds the object with it.
void StandInPopup::Close(const rt::Any& result) { Scene::ClosePopup(gameObject()->name(), result); }

namespace {

const char* const kItems[] = {"coin", "score", "bomb", "move", "hammer", "magicwand", "honeybrush", "adfree"};

}  // namespace

// Moves each item to the wanted count by the difference: with 3 held, asking for 5 gains 2 and
// asking for 1 uses 2. An equal count makes no transaction.
void SetWallet(const std::vector<std::pair<std::string, int>>& counts) {
  for (const auto& [id, count] : counts) {
    int now = Pallomir::Wallet::GetItemCount(id);
    if (count > now) Pallomir::Wallet::Gain(id, count - now, "test", 0);
    if (count < now) Pallomir::Wallet::Use(id, now - count, "test", 0);
  }
  Pallomir::Wallet::Save();
}

int Count(const std::string& id) { return Pallomir::Wallet::GetItemCount(id); }

// Reads the stored text instead of the live wallet, so a test can tell a saved change from one
// held only in memory. An id that is not in the record counts as 0.
int SavedCount(const std::string& id) {
  // The record is a JSON list of id, count pairs.
  std::string text = rt::Prefs::GetString("wallet_inventory");
  // The quotes are part of the key, so looking for coin cannot stop at a longer id such as coins.
  std::string key = "\"" + id + "\"";
  size_t at = text.find(key);
  if (at == std::string::npos) return 0;
  // The number follows the first comma after the id: from "coin",12 the parse starts at 12 and
  // ends at the first character that is not a digit.
  at = text.find(',', at);
  return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 1);
}

void PopupsTest::SetUp() {
  FrameworkTest::SetUp();
  log = std::make_unique<rt::LogCapture>();
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  rt::Graphics::Init(rt::GraphicsBackend::Software);
  rt::Screen::SetSize(540, 960);
  rt::net::SetReachabilityOverride(rt::net::NetworkReachability::ViaLocalArea);
  BannerAnchor::SetBannerActive(false);  // as the application root sets it at start
  Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::ResourceFileSystem>());

  rt::BuildThenWake([] {
    auto* ctx = rt::GameObject::Create("__PallomirPlatform__")->AddComponent<TollvaneContext>();
    for (const char* id : kItems) {
      Pallomir::InventoryItem entry;
      entry.id = id;
      entry.name = id;
      entry.count = 0;
      entry.consumable = std::string(id) != "adfree";
      ctx->inventoryItems.push_back(entry);
    }
    Pallomir::ShopItem adfree;
    adfree.id = "adfree";
    adfree.name = "No Ads";
    adfree.productType = Pallomir::ProductType::NonConsumable;
    adfree.productId = "com.nibbleton.adfree";
    adfree.rewards = {{"adfree", 1}};
    ctx->shopItems.push_back(adfree);
  });

  // The roots must exist before the test screen and the catalogue's popups, which are all built
  // under them.
  roots = SceneMember::BuildRoots();
  SceneMember::Layout screenLayout;
  screenLayout.position = {-5000.f, 0.f, 0.f};
  rt::GameObject* screen = SceneMember::Build(roots.gameScene->transform(), "TestScreen", screenLayout);
  screen->AddComponent<PopupsTestScreen>();
  SceneMember::CameraOf(screen)->clearFlags = rt::CameraClearFlags::SolidColor;
  SceneMember::CameraOf(screen)->backgroundColor = {0.36f, 0.45f, 0.56f, 1.f};

  RegisterHudTemplates();
  RegisterPopupsLayer();
  for (const std::string& name : ScreenCatalog::Names(ScreenCatalog::Root::PopupWnd)) ScreenCatalog::Build(roots, name);
}

// Queued service callbacks run first, while the wallet, the log and the scene they may touch still
// exist. The log is null afterwards, so Asserted cannot be used past this point.
void PopupsTest::TearDown() {
  rt::vendor::ServiceThread::Drain();
  Pallomir::Wallet::Reset();
  rt::net::SetReachabilityOverride(std::nullopt);
  log.reset();
  rt::Screen::SetSize(640, 960);
  FrameworkTest::TearDown();
  rt::vendor::Services::ResetToDesktop();
}

Data::Level* PopupsTest::MakeLevels(int count) {
  auto owned = std::make_unique<Data::Root>();
  // Ownership passes to the global root on the next statement; tree is only a borrowed pointer,
  // good until other data is set there.
  tree = owned.get();
  ::Root::SetData(std::move(owned));
  tree->gameData = std::make_unique<Data::GameData>();
  tree->gameData->key = "gamedata";
  auto theme = std::make_unique<Data::Theme>();
  theme->key = "theme0";
  for (int i = 0; i < count; ++i) {
    auto level = std::make_unique<Data::Level>();
    level->key = "level" + std::to_string(i);
    level->isMaxMovesGame = true;
    level->allowedMoves = 20;
    level->scoreToReach = {1000, 2000, 3000};
    theme->levels.push_back(std::move(level));
  }
  tree->themes.push_back(std::move(theme));
  tree->Initialize();
  return LevelAt(1);
}

// Takes numbers counted from 1, while the theme is asked from 0: level 12 is index 11. MakeLevels
// must have run first.
Data::Level* PopupsTest::LevelAt(int globalIndex) { return tree->themes[0]->LevelAt(globalIndex - 1); }

GameManager* PopupsTest::MakeController(Data::Level* level) {
  gm = PuzzlePrefabs::CreatePuzzleBoard();
  gm->transform()->SetPosition({-20000.f, 0.f, 0.f});
  gm->SetCurrentLevel(level);
  return gm;
}

namespace {

// What the network's thread raised, and what the main thread was handed, delivered (one frame).
void Deliver() {
  // Draining before the step lets what the service thread raised reach the main thread within this
  // same frame.
  rt::vendor::ServiceThread::Drain();
  rt::Application::Step(1.0 / 60.0);
}

}  // namespace

void AdVideos::Loaded() {
  // The flag is set before the event is raised, so a listener that asks at once already finds the
  // video loaded.
  network->video().loaded = true;
  network->video().Fire([](rt::vendor::FakeRewardBasedVideoAd& v) { v.OnAdLoaded.Raise(v); });
  Deliver();
}

// Plays one video through to its closing. The closed event comes whether or not it was watched;
// only the reward and completion before it differ. The video counts as used up, so Loaded is
// needed before another.
void AdVideos::Plays(bool watched) {
  auto& v = network->video();
  v.loaded = false;
  v.Fire([](rt::vendor::FakeRewardBasedVideoAd& x) {
    x.OnAdOpening.Raise(x);
    x.OnAdStarted.Raise(x);
  });
  Deliver();
  if (watched)
    v.Fire([](rt::vendor::FakeRewardBasedVideoAd& x) {
      x.OnAdRewarded.Raise(x, rt::vendor::Reward{"coins", 1});
      x.OnAdCompleted.Raise(x);
    });
  v.Fire([](rt::vendor::FakeRewardBasedVideoAd& x) { x.OnAdClosed.Raise(x); });
  Deliver();
  Deliver();  // the video handler hands the result on a frame later
}

void PopupsTest::MakeGoalBar(const std::vector<GoalCount>& counts) {
  auto* bar = rt::GameObject::Create("GoalBar")->AddComponent<MissionManager>();
  bar->transform()->SetPosition({-30000.f, 0.f, 0.f});
  bar->GenerateNewMissions();
  // Goals are checked while the level plays (not while its board is being laid).
  QKV_GAMESTATE was = gm ? gm->State() : QKV_GAMESTATE::PLAY;
  // The board's state is only borrowed for the updates and put back below, so the caller finds it
  // unchanged. Without a controller there is no state to switch.
  if (gm) gm->SetState(QKV_GAMESTATE::PLAY);
  // The count goes first here, unlike in the tests' lists: {JEWEL, 2, 5} becomes a count of 5 for
  // index 2.
  for (const GoalCount& c : counts) bar->UpdateMission(c.count, c.mode, c.index);
  if (gm) gm->SetState(was);
}

// The fake network is installed before the manager is created, so it is in place when the manager
// first runs. The returned pointer is to a member of the fixture and must not outlive the test.
AdVideos* PopupsTest::UseVideo(bool loaded) {
  videos.network = std::make_shared<rt::vendor::FakeAdNetwork>();
  rt::vendor::Services::Install(videos.network);
  videos.ads = rt::GameObject::Create("AdManagerHost")->AddComponent<AdManager>();
  Deliver();
  if (loaded) videos.Loaded();
  return &videos;
}

StandInPopup* PopupsTest::AddStandIn(const std::string& name) {
  // A popup of that name built from the catalogue gives way to the stand-in.
  if (rt::Transform* built = roots.popupWnd->transform()->Find(name)) rt::DestroyImmediate(built->gameObject());
  SceneMember::Layout layout;
  layout.position = {-9000.f - 1000.f * static_cast<float>(roots.popupWnd->transform()->childCount()), 0.f, 0.f};
  return SceneMember::Build(roots.popupWnd->transform(), name, layout)->AddComponent<StandInPopup>();
}

void PopupsTest::Start() {
  Scene::SetEnableAndroidEscapeEvent(true);
  Scene::ChangeTo("TestScreen");
  Settle();
}

// Clears the previous result but not closes, which adds up over the whole test. A failed assertion
// here leaves only this method, so a caller that depends on the popup must check that it is open.
void PopupsTest::Open(const std::string& name, const rt::Any& param) {
  result.reset();
  ASSERT_TRUE(Scene::ShowPopup(name, param, [this](const rt::Any& r) {
    result = r;
    ++closes;
  })) << name;
  Settle();
}

// Returns without a frame when nothing is moving, and gives up after 600 steps so a stuck
// transition fails the test instead of hanging it.
void PopupsTest::Settle() {
  for (int i = 0; i < 600; ++i) {
    if (!Scene::IsChangingScene() && !Scene::IsPopupShowing() && !Scene::IsPopupClosing()) return;
    Step();
  }
  ADD_FAILURE() << "the screens did not settle";
}

// Presses and releases at the button's projected position with a frame after each, so the input
// code sees both edges. It does not wait for a popup that the click opens or closes; call Settle
// for that.
void PopupsTest::Click(rt::GameObject* button) {
  ASSERT_NE(button, nullptr);
  rt::Camera* cam = Scene::FindCameraForObject(button);
  ASSERT_NE(cam, nullptr) << button->name();
  rt::Vector3 p = cam->WorldToScreenPoint(button->transform()->position());
  rt::Vector2 at{p.x, p.y};
  rt::Input::InjectMouseButton(0, true, at);
  Step();
  rt::Input::InjectMouseButton(0, false, at);
  Step();
}

void PopupsTest::Click(const std::string& popup, const std::string& path) { Click(Find(popup, path)); }

// Only sends the key; the closing it may start is still running on return, so callers settle
// afterwards.
void PopupsTest::Back() {
  StepFor(1.1);  // the back key is taken at most once a second
  rt::Input::InjectKey(rt::KeyCode::Escape, true);
  Step();
  rt::Input::InjectKey(rt::KeyCode::Escape, false);
  Step();
}

// Looks among the registered popups first, then among the children of the popup root. A miss is
// reported as a failure and returns null, and the test goes on, so check the result before using
// it.
rt::GameObject* PopupsTest::Find(const std::string& popup, const std::string& path) {
  rt::GameObject* member = Scene::FindRegisteredPopup(popup);
  if (!member) member = roots.popupWnd->transform()->Find(popup) ? roots.popupWnd->transform()->Find(popup)->gameObject() : nullptr;
  EXPECT_NE(member, nullptr) << popup;
  if (!member) return nullptr;
  rt::Transform* t = member->transform()->Find(path);
  EXPECT_NE(t, nullptr) << popup << "/" << path;
  return t ? t->gameObject() : nullptr;
}

std::string PopupsTest::TextOf(rt::GameObject* go) {
  auto* mesh = go ? go->GetComponent<rt::tk::TextMesh>() : nullptr;
  return mesh ? mesh->text() : "<no text>";
}

std::shared_ptr<rt::Texture2D> PopupsTest::Shot(const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(NIB_BIN_DIR) / "screenshots" / "popups";
  std::filesystem::create_directories(dir);
  std::string path = (dir / (name + ".png")).string();
  // An older picture of the same name is removed, so a capture that fails cannot pass by loading
  // the last run's file.
  std::filesystem::remove(path);
  rt::ScreenCapture::CaptureScreenshot(path);
  Step();
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto shot = std::make_shared<rt::Texture2D>(1, 1);
  EXPECT_TRUE(shot->LoadImage(bytes)) << "no screenshot at " << path;
  return shot;
}

// The area is given in fractions of the picture, measured from its top left. On a 960 high shot, y
// 0 with height 0.25 covers rows 0 to 239, read as texture rows 959 down to 720. Parts outside the
// picture are cut off, alpha is ignored, and a tolerance of 0 matches nothing.
bool PopupsTest::HasColourIn(const rt::Texture2D& shot, rt::Color colour, rt::Rect area, float tolerance) {
  int w = shot.width(), h = shot.height();
  int x0 = static_cast<int>(area.x * w), x1 = static_cast<int>((area.x + area.width) * w);
  int y0 = static_cast<int>(area.y * h), y1 = static_cast<int>((area.y + area.height) * h);
  for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
      // Texture rows run bottom-up.
      rt::Color c = shot.GetPixel(x, h - 1 - y);
      if (std::fabs(c.r - colour.r) < tolerance && std::fabs(c.g - colour.g) < tolerance &&
          std::fabs(c.b - colour.b) < tolerance)
        return true;
    }
  return false;
}

// Samples every fourth pixel both ways and keeps five bits per channel, so slight shading does not
// count as new colours: red 0 and 7 fall together, 8 is another. The result is a rough measure of
// variety, not an exact count.
int PopupsTest::DistinctColours(const rt::Texture2D& shot) {
  std::set<std::uint32_t> colours;
  for (int y = 0; y < shot.height(); y += 4)
    for (int x = 0; x < shot.width(); x += 4) {
      rt::Color32 c = shot.GetPixel(x, y);
      colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
    }
  return static_cast<int>(colours.size());
}

// Counts over everything logged since SetUp. Spaces become underscores to match the logged form,
// so "no coins" is searched as "no_coins"; an empty message matches each assert line.
int PopupsTest::Asserted(std::string_view message) const {
  std::string text;
  for (char c : message) text.push_back(c == ' ' ? '_' : c);
  int n = 0;
  for (const auto& line : log->Lines())
    if (line.text.rfind("[ASSERT]_", 0) == 0 && line.text.find(text) != std::string::npos) ++n;
  return n;
}

void PopupsTest::NoteSounds() {
  const double now = rt::Time::timeAsDouble();
  for (const auto& v : rt::Audio::Voices()) {
    // A voice is known by its source and its start time, which stays the same while it plays:
    // 2.500 less 0.100 and 2.517 less 0.117 both give 2.4. Rounding to milliseconds absorbs float
    // error, and a replay on the same source gets a new key.
    double start = std::round((now - v.playedFor) * 1000.0) / 1000.0;
    std::pair<int, double> key{v.sourceId, start};
    if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) continue;
    seen_.push_back(key);
    sounds.push_back({v.clip, start});
  }
}

// Hands out only the clips noted since the last call; sounds itself keeps the full list.
std::vector<std::string> PopupsTest::TakeSounds() {
  NoteSounds();
  std::vector<std::string> out;
  for (size_t i = taken_; i < sounds.size(); ++i) out.push_back(sounds[i].clip);
  taken_ = sounds.size();
  return out;
}

// Noting before the step catches sounds the test started itself, which might end during the frame;
// noting after it catches those the frame started.
void PopupsTest::Step(double dt) {
  NoteSounds();
  rt::Application::Step(dt);
  NoteSounds();
}

void PopupsTest::StepFor(double seconds, double dt) {
  // Rounds to the nearest whole number of frames and runs at least one, so 1.1 seconds at 1/60 is
  // 66 steps and 0 seconds still advances a frame.
  int n = std::max(1, static_cast<int>(std::lround(seconds / dt)));
  for (int i = 0; i < n; ++i) Step(dt);
}
