// A new player's first level, end to end, in the game as the program builds it: the installation's first
// run, the title screen's start button, level 1 on the play screen with its mission ribbon, the first
// lesson over the board, then the level played to its end. Everything is done by pointer events at what
// the screen shows: the lesson is followed by where its holes are (the link drawn through the holes of
// the cells it lets the player move, in their order; a tap on its button or anywhere when it only shows
// something), never by reading its script, and the rest of the level by links through the board's cells.
// Replayed from the clear popup, the level starts without its lesson.
#include "TutorialFixture.h"
#include "app/records/TutorialGate.h"
#include "leveldata/DataContainer.h"
#include "runtime/Prefs.h"
#include "runtime/draw/Screen.h"
#include "screens/widgets/TileSlicedSprite.h"

namespace tuttest {
namespace {

class FirstRunTest : public TutorialTest {
 protected:
  FirstRunTest() { firstRun = true; }

  // Plays the phase on screen as the player reads it; what the player did, for the test's messages.
  std::string PlayShownPhase() {
    TutorialOverlayHandler* o = Overlay();
    const TutorialOverlayHandler::Phase& p = *o->current;
    const std::vector<rt::Ref<rt::GameObject>>& masks = *p.masks;
    if (p.touchOnTarget && p.movableBlks && !p.movableBlks->empty()) {
      std::vector<rt::Vector2> path;
      for (int i : *p.movableBlks) path.push_back(PointOf(masks[static_cast<size_t>(i)].get()));
      Draw(path);
      return "linked " + std::to_string(path.size()) + " holes";
    }
    if (p.touchOnTarget) {
      TapAt(PointOf(masks[0].get()));
      return "tapped the hole";
    }
    if (rt::GameObject* b = ShownButton("next") ? ShownButton("next") : ShownButton("done")) {
      TapAt(PointOf(b));
      return "tapped " + b->name();
    }
    TapAt({rt::Screen::width() * 0.5f, rt::Screen::height() * 0.5f});
    return "tapped the screen";
  }
};

TEST_F(FirstRunTest, ANewPlayersFirstLevelWithItsLessonToTheEnd) {
  ASSERT_EQ(CurrentSceneName(), "MainScene");
  Click("MainScene", "btnStart");
  GameFixture::Settle();
  ASSERT_EQ(CurrentSceneName(), "PlayScene") << "a new player's start goes straight to level 1";
  Data::Level* first = ::Root::Data()->currentLevel;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GlobalIndex(), 1);
  ASSERT_TRUE(RunUntil([] { return CurrentPopupName() == "RibbonPopup"; }, 10.0)) << "the mission ribbon";
  ASSERT_TRUE(RunUntil([] { return TutorialGate::Get().IsShowing(); }, 10.0)) << "the first lesson, after the ribbon";
  EXPECT_EQ(TutorialOverlayHandler::CurrentCond()->id, "zkb_tutorial_1B");
  EXPECT_EQ(rt::Prefs::GetInt("zkb_tutorial_1B", 0), 1) << "stored as it starts";

  // The lesson's first phase as the player sees it: the screen dimmed but for the row it asks for, the
  // hand and the balloon.
  ASSERT_TRUE(WaitForPhase());
  Run(0.5);
  {
    Shot shot = Screenshot("tutorial-first-run-lesson");
    EXPECT_FALSE(shot.IsOneColour());
    EXPECT_GT(shot.DistinctColours(), 30);
    const TutorialOverlayHandler::Phase& p = *Overlay()->current;
    ASSERT_TRUE(p.blks && !p.blks->empty());
    auto brightness = [&shot](rt::Vector2 at) {
      const rt::Color32 c = shot.Pixel(at);
      return c.r + c.g + c.b;
    };
    // A shown cell of the row against the same place a row above, under the curtain.
    const Point shown = p.blks->back();
    EXPECT_GT(brightness(CellPoint(shown.X, shown.Y)), brightness(CellPoint(shown.X, shown.Y + 2)) + 60)
        << "the hole lets its cell through undimmed";
    const rt::Vector2 balloon = PointOf(Overlay()->balloonBG->gameObject());
    EXPECT_GT(shot.Count(rt::Color32(255, 250, 235, 255), 20, Shot::Around(balloon, 12)), 200) << "the cream balloon";
  }

  // The lesson, phase by phase, by where it points.
  std::vector<std::string> done;
  for (int phase = 0; phase < 10 && TutorialGate::Get().IsShowing(); ++phase) {
    if (!WaitForPhase()) break;
    const auto shownPhase = Overlay()->current;
    done.push_back(PlayShownPhase());
    RunUntil([&] { return Overlay()->current != shownPhase || !TutorialGate::Get().IsShowing(); }, 5.0);
  }
  std::string steps;
  for (const std::string& s : done) steps += s + "; ";
  ASSERT_TRUE(WaitForClose()) << "the lesson ends: " << steps;
  EXPECT_EQ(done, (std::vector<std::string>{"linked 4 holes", "linked 4 holes", "tapped done"})) << steps;
  EXPECT_EQ(gm->Moves(), 2) << "the lesson's two links were the level's first moves";
  EXPECT_EQ(TutorialGate::Get().GetAvailable(1), "") << "never offered again";

  // The rest of the level, to its end.
  ASSERT_TRUE(PlayUntilAPopup(240.0)) << "the level ends\n" << BoardText();
  ASSERT_TRUE(RunUntil([] { return CurrentPopupName() == "ClearPopup" && !Scene::IsPopupShowing(); }, 120.0))
      << "won: the clear popup; up instead: " << CurrentPopupName();
  RunUntil([] { return !Scene::IsLocked(); }, 5.0);
  EXPECT_TRUE(first->record().Cleared);
  EXPECT_FALSE(TutorialGate::Get().IsShowing());
  Shot end = Screenshot("tutorial-first-run-cleared");
  EXPECT_FALSE(end.IsOneColour());
  EXPECT_GT(end.DistinctColours(), 30);

  // Played again (Replay): the level starts without its lesson.
  Click("ClearPopup", "replay");
  Frame();
  ASSERT_TRUE(RunUntil([] { return CurrentPopupName() == "RibbonPopup"; }, 10.0)) << "the mission ribbon again";
  ASSERT_TRUE(RunUntil([this] { return !Scene::IsPopupOpen() && gm->State() == QKV_GAMESTATE::PLAY; }, 10.0));
  Run(1.0);
  EXPECT_EQ(::Root::Data()->currentLevel, first);
  EXPECT_EQ(gm->Moves(), 0) << "a fresh start";
  EXPECT_FALSE(TutorialGate::Get().IsShowing()) << "the lesson never comes back";
}

}  // namespace
}  // namespace tuttest
