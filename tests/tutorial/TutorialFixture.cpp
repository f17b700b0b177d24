/*
 * Finds the play scene's objects once per test and turns board cells, buttons and screen points
 * into injected touches, with frames run in between so the game can react. SetUp caches raw
 * pointers that the other methods use unchecked, so it has to succeed first. A level then goes
 * from LayLevel or LevelAt into Enter or Start, and after that Link, Draw and TapAt act on it. The
 * waiting helpers run frames until a state is reached or a time limit passes, and the log and
 * board readers report what came of it.
 */
#include "TutorialFixture.h"

#include "app/play/ItemButton.h"
#include "engine/HintHandler.h"
#include "engine/QKVUtils.h"
#include "leveldata/DataContainer.h"
#include "popups/ready/PlayReadyPopupHandler.h"
#include "runtime/physics/Collider.h"

namespace tuttest {

// The base SetUp has to run first, because the lookups below search the scene it builds.
void TutorialTest::SetUp() {
  GameFixture::SetUp();
  playScene = Member("PlayScene");
  ASSERT_NE(playScene, nullptr) << "the real play screen";
  playHandler = playScene->GetComponent<PlaySceneHandler>();
  ASSERT_NE(playHandler, nullptr);
  gameCam = playHandler->cam;
  gm = QKVUtils::GM;
  ASSERT_NE(gm, nullptr) << "the scene's one level controller";
  hud = Handler<PlayOverlayHandler>("PlayOverlay");
  ASSERT_NE(hud, nullptr);
  missionTarget = Find("PlayOverlay", "MissionTarget");
  ASSERT_NE(missionTarget, nullptr);
  const char* names[3] = {"ItemA", "ItemB", "ItemC"};
  for (int i = 0; i < 3; ++i) {
    items[i] = Find("PlayOverlay", names[i]);
    ASSERT_NE(items[i], nullptr) << names[i];
  }
  readyPopup = Member(PlayReadyPopupHandler::kName);
  ASSERT_NE(readyPopup, nullptr);
  // The array has two slots indexed by the enum's value, so MOVE is kept out of it.
  for (BoosterItem* b : readyPopup->GetComponentsInChildren<BoosterItem>(true))
    if (b->type != BOOSTER_ITEM_TYPE::MOVE) boosters[static_cast<int>(b->type)] = b;
  ASSERT_NE(Overlay(), nullptr) << "the tutorial overlay, a member of the scene";
}

std::unique_ptr<Data::Level> TutorialTest::LayLevel(const std::vector<Laid>& cells, int moves) {
  auto l = nibtest::MakeLevel("test.lesson");
  // Initialize takes a zero-based index, so stage 9000 is passed as 8999.
  l->Initialize(kLaidStage - 1, nullptr);
  l->allowedMoves = moves;
  l->numToGet = {40, 40, 0, 0, 0, 0};
  for (const Laid& c : cells) {
    const size_t i = static_cast<size_t>(Data::ArrayIndex(c.x, c.y));
    // Colours are stored one higher than in Laid: colour 0 becomes 1. A colour of -1 leaves the
    // entry as MakeLevel set it, while piece and panel are written even when they are 0.
    if (c.colour >= 0) l->colors[i] = c.colour + 1;
    l->pieces[i] = c.piece;
    l->panels[i] = c.panel;
  }
  return l;
}

// Searches every theme in turn; a number that no level carries gives null, as does a missing data
// root.
Data::Level* TutorialTest::LevelAt(int globalIndex) {
  Data::Root* root = ::Root::Data();
  if (!root) return nullptr;
  for (const auto& theme : root->themes)
    for (const auto& l : theme->levels)
      if (l->GlobalIndex() == globalIndex) return l.get();
  return nullptr;
}

// Only adds progress: a better grade already stored is kept, numbers without a level are skipped,
// and no flag is taken back. For level 1 the loop does not run and nothing is unlocked.
void TutorialTest::ClearLevelsBefore(int globalIndex) {
  Data::Root* root = ::Root::Data();
  ASSERT_TRUE(root && root->gameData);
  for (int g = 1; g < globalIndex; ++g)
    if (Data::Level* l = LevelAt(g)) {
      l->record().Cleared = true;
      l->record().Grade = std::max(l->record().Grade, 1);
    }
  // As the wins up to the level before unlocked them.
  Data::GameDataRecord& r = root->gameData->record();
  // The thresholds count wins, not the level being entered: coming to level 8 means 7 wins, which
  // unlocks the hammer but not yet the magic wand.
  const int won = globalIndex - 1;
  if (won >= 1) r.BombUnlocked = r.MoveUnlocked = r.ScoreUnlocked = true;
  if (won >= 7) r.HammerUnlocked = true;
  if (won >= 8) r.MagicWandUnlocked = true;
  if (won >= 15) r.HoneyBrushUnlocked = true;
}

void TutorialTest::Enter(const Data::Level* l, int seed) {
  // Set before the scene change so that the seed is in place when the level starts. The lambda
  // holds its own copy, as it outlives this call.
  playHandler->drawSeed = [seed] { return seed; };
  Scene::ChangeTo("PlayScene", const_cast<Data::Level*>(l));
  // The ribbon must be seen open before waiting for it to be gone; otherwise the second wait could
  // pass at once, on a frame before the ribbon appears, if the state were already PLAY.
  ASSERT_TRUE(RunUntil([] { return CurrentPopupName() == "RibbonPopup"; }, 10.0)) << "the mission ribbon";
  ASSERT_TRUE(RunUntil([this] { return !Scene::IsPopupOpen() && gm->State() == QKV_GAMESTATE::PLAY; }, 10.0))
      << "the ribbon's close starts the level";
}

void TutorialTest::Start(const Data::Level* l, int seed) {
  Enter(l, seed);
  Settle();
}

void TutorialTest::Run(double seconds) {
  // Rounds to the nearest frame at 60 per second, with at least one: 0.35 s gives 21 frames and
  // 0.001 s still gives 1.
  const int frames = static_cast<int>(seconds * 60.0 + 0.5);
  Frames(frames < 1 ? 1 : frames);
}

void TutorialTest::Settle(double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
    // Leaving PLAY also ends the wait, since a level that has ended may never become movable
    // again. Running out of time is not reported, so callers that depend on a still board must
    // check it.
    if (gm->State() != QKV_GAMESTATE::PLAY || (gm->IsIdlePump() && gm->IsAllBoardStable() && gm->CanMove())) break;
    Frame();
  }
  Frame();
}

rt::Vector2 TutorialTest::CellPoint(int x, int y) const {
  const rt::Vector3 s = gameCam->WorldToScreenPoint(gm->Item(x, y)->Position());
  return {s.x, s.y};
}

rt::Vector2 TutorialTest::PointOf(rt::GameObject* go) {
  rt::Camera* cam = Scene::FindCameraForObject(go);
  // ASSERT cannot be used in a function that returns a value, so a missing camera is recorded as a
  // failure and an off-screen point is returned.
  EXPECT_NE(cam, nullptr) << (go ? go->name() : std::string("null")) << ": no camera draws it";
  if (!cam) return {-1.f, -1.f};
  const rt::Vector3 s = cam->WorldToScreenPoint(go->transform()->position());
  return {s.x, s.y};
}

rt::Vector2 TutorialTest::BoosterPoint(int booster) const { return PointOf(boosters[booster]->button); }

// Success is judged by the move counter, read before the first touch, so a drag the controller
// rejects returns false. An empty list injects nothing and also returns false.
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
  // A second frame after the release gives the controller time to count the move before it is
  // compared.
  Frame();
  return gm->Moves() > before;
}

void TutorialTest::Draw(const std::vector<rt::Vector2>& points) {
  if (points.empty()) return;
  rt::Input::InjectTouch(0, rt::TouchPhase::Began, points.front());
  Frame();
  for (size_t i = 1; i < points.size(); ++i) {
    rt::Input::InjectTouch(0, rt::TouchPhase::Moved, points[i]);
    Frame();
  }
  rt::Input::InjectTouch(0, rt::TouchPhase::Ended, points.back());
  Frame();
  Frame();
}

// The condition given to RunUntil also plays: it draws a link itself, running frames inside the
// check. It then looks for a popup again, as that move may have ended the level.
bool TutorialTest::PlayUntilAPopup(double seconds) {
  int still = 0;
  return RunUntil(
      [&] {
        if (Scene::IsPopupOpen()) return true;
        const bool ready = gm->State() == QKV_GAMESTATE::PLAY && gm->IsIdlePump() && gm->IsAllBoardStable() && gm->CanMove() &&
                           gm->SelectedBoard().empty();
        still = ready ? still + 1 : 0;
        // Ten ready frames in a row are needed, and one unready frame starts the count again. It
        // is also cleared before each search, so a search without a result is retried ten frames
        // later.
        if (still < 10) return false;
        still = 0;
        gm->Hints()->GetHintPieces();
        if (!gm->Hints()->IsFindedHint()) return false;
        // The points are all worked out before the first touch, so the hint list is not read while
        // frames run and the board changes.
        std::vector<rt::Vector2> path;
        for (const Board* b : gm->Hints()->Hint()) {
          const std::pair<int, int> cell{b->PT.X, b->PT.Y};
          path.push_back(CellPoint(cell.first, cell.second));
        }
        Draw(path);
        return Scene::IsPopupOpen();
      },
      seconds);
}

void TutorialTest::TapAt(rt::Vector2 p) {
  rt::Input::InjectTap(p);
  Frame();
  Frame();
  Frame();
}

TutorialOverlayHandler* TutorialTest::Overlay() { return Handler<TutorialOverlayHandler>(TutorialOverlayHandler::kOverlayName); }

rt::GameObject* TutorialTest::ShownButton(const char* name) {
  TutorialOverlayHandler* o = Overlay();
  // Any name other than "skip" or "next" selects the done button, so a misspelt name is not
  // noticed here.
  rt::GameObject* b = std::string_view(name) == "skip" ? o->skipBtn : std::string_view(name) == "next" ? o->nextBtn : o->doneBtn;
  return b && b->activeInHierarchy() ? b : nullptr;
}

bool TutorialTest::WaitForPhase(double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
    TutorialOverlayHandler* o = Overlay();
    if (o && o->current) {
      // These 21 frames come on top of the time limit.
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
  // Checked once more, so that a lesson closing during the last frame still counts.
  return !TutorialOverlayHandler::IsActive();
}

void TutorialTest::OpenReadyPopup(int levelIndex) {
  Data::Level* l = LevelAt(levelIndex);
  ASSERT_NE(l, nullptr) << "level " << levelIndex;
  ClearLevelsBefore(levelIndex);  // as a player who has come to the level: the boosters unlocked
  ASSERT_TRUE(Scene::ShowPopup(PlayReadyPopupHandler::kName, l));
  // The limit of 200 frames keeps a popup that never finishes showing from hanging the test.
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
  // The log holds assertion texts with underscores for blanks, so "no level" is searched as
  // "no_level". The prefix test below leaves out other lines that happen to contain the text.
  for (char c : message) text.push_back(c == ' ' ? '_' : c);
  int n = 0;
  for (const auto& line : log->Lines())
    if (line.text.rfind("[ASSERT]_", 0) == 0 && line.text.find(text) != std::string::npos) ++n;
  return n;
}

// Unlike Asserted, this matches the text as given, blanks included.
int TutorialTest::Warned(std::string_view part) const {
  int n = 0;
  for (const auto& line : log->Lines())
    if (line.type == rt::LogType::Warning && line.text.find(part) != std::string::npos) ++n;
  return n;
}

std::string TutorialTest::BoardText() const {
  std::string out;
  // Row 8 comes first because y grows upwards on the board; each cell takes two characters, which
  // keeps the columns aligned for one-digit colours.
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

std::string TutorialTest::ItemCountShown(int item) const {
  const ItemButton* button = items[item]->GetComponent<ItemButton>();
  // A hidden count gives an empty string even if its text mesh still holds an old number.
  if (!button || !button->itemCount || !button->itemCount->gameObject()->activeInHierarchy()) return {};
  return button->itemCount->text();
}

}  // namespace tuttest
