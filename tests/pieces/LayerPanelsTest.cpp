// The layer panels: the waffle's crumbs and goal, which hits each layer takes, the caramel's double
// hit and its spreading, and taps through a husk or a cage.
#include <string>
#include <vector>

#include "LayersFixture.h"
#include "engine/phases/Phases.h"
#include "framework/util/QVTool.h"
#include "leveldata/LevelTree.h"
#include "runtime/Application.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"

namespace puzzletest {
namespace {

// Drives the layered panels on a live board and checks what each hit leaves behind: durability,
// art, crash effects, sounds and relay events. Tests lay panels with Lay, hit a cell and run
// frames before reading most results, since re-skins, pool returns and some reports come after the
// hit. Durability 0 still means one layer is standing, so a panel laid with 1 takes two hits to
// clear. The spreading tests fill the board and step the snowman phase by hand, steered by the
// static SnowmanPanel::DestroyedCount, which they set themselves.
class LayerPanelsTest : public LayersTest {};

// Shown reports in this order and repeats a name for every copy in use, so a hit that threw two
// effects would add two entries to the crumbs.
constexpr std::initializer_list<const char*> kWaffleCrashes = {"WaffleCrash1", "WaffleCrash2", "WaffleCrash3", "CrashGoal"};

TEST_F(LayerPanelsTest, AWaffleOfFiveLayersCrumblesThreeTwoThreeTwoThenOneAndBecomesABasicCell) {
  for (bool snowLevel : {false, true}) {
    SCOPED_TRACE(snowLevel ? "snow level" : "no snow goal");
    level->isSnowGame = snowLevel;
    // Durability 4 is five layers, and the art's number is the durability plus one, hence "Snow5"
    // for 4.
    Board* b = Lay(PanelKind<SnowPanel>(), 4, 4, 4);
    EXPECT_EQ(b->Panel()->Item(BoardPanel::TYPE::BACK)->name(), "Snow5");
    std::vector<std::string> crumbs;
    for (int hit = 0; hit < 5; ++hit) {
      // Checked before the hit, so the fifth pass proves that a waffle at durability 0 is still a
      // waffle; only the hit that follows turns the cell basic.
      EXPECT_EQ(b->PND(), PanelKind<SnowPanel>());
      b->Hit();
      // Read before any frame runs, while this hit's crumbs are still out of the pool.
      for (const std::string& s : Shown(kWaffleCrashes)) crumbs.push_back(s);
      Run(1.0);  // the crumbs go back to the pool
    }
    // The level flag changes only the fifth crumb; the four before it are the same in both rounds.
    const std::string last = snowLevel ? "CrashGoal" : "WaffleCrash1";
    EXPECT_EQ(crumbs, (std::vector<std::string>{"WaffleCrash3", "WaffleCrash2", "WaffleCrash3", "WaffleCrash2", last}));
    EXPECT_EQ(b->PND(), Basic());
    EXPECT_EQ(b->Panel()->Durability(), -1);
    EXPECT_TRUE(b->Panel()->IsFillable());
  }
}

// One row per layer kind: the class name FindType looks up, whether a piece lies under the layer,
// and whether a direct or a splash hit takes a layer off. A locked or caged cell loses one to a
// direct hit only.
struct HitRow {
  const char* kind;
  bool hasPiece;
  bool directBreaks, splashBreaks;
};

TEST_F(LayerPanelsTest, DirectAndSplashHitsPerLayerKindAndThePieceUnderneathStays) {
  const HitRow rows[] = {
      {"SnowPanel", false, true, true},   {"SnowmanPanel", false, true, true}, {"FrostPanel", true, true, true},
      {"LockedPanel", true, true, false}, {"CagePanel", true, true, false},
  };
  for (const HitRow& r : rows) {
    SCOPED_TRACE(r.kind);
    auto* kind = dynamic_cast<PanelDefinition*>(gm->FindType(r.kind));
    for (bool splash : {false, true}) {
      // Two layers are laid so that one effective hit leaves 0 and the panel kind can still be
      // compared afterwards. A hit that does nothing leaves 1.
      Board* b = Lay(kind, 2, 2, 1, r.hasPiece ? 3 : -1);
      GamePiece* piece = b->Piece();
      if (splash)
        b->SplashHit(0.f, 3);
      else
        b->Hit();
      // Long enough for the caramel, which changes its durability only after a 0.15 s wait.
      Run(0.3);
      EXPECT_EQ(b->Panel()->Durability(), (splash ? r.splashBreaks : r.directBreaks) ? 0 : 1) << (splash ? "splash" : "direct");
      EXPECT_EQ(b->PND(), kind);
      if (r.hasPiece) {
        EXPECT_TRUE(b->IsFilled());  // the layer takes the hit, the piece stays where it is
        EXPECT_EQ(b->Piece(), piece);
        EXPECT_FALSE(b->IsStealable());
      }
      // Lay without a colour leaves the cell's piece alone, so the cell is emptied here before the
      // next round uses it.
      b->RemovePiece();
      Run(0.1);
    }
  }
}

// Three hits on durability 1 and colour 2: the first leaves 0, the second removes the husk but not
// the piece, and only the third destroys the piece.
TEST_F(LayerPanelsTest, MatchingALockedPieceTakesAHuskLayerAndTheLastOneFreesThePiece) {
  Board* b = Lay(PanelKind<LockedPanel>(), 3, 3, 1, 2);
  EXPECT_TRUE(b->IsMatchable());
  b->Hit(true, true, 0.f, 0);
  Run(0.3);
  EXPECT_EQ(b->Panel()->Durability(), 0);
  EXPECT_EQ(b->Panel()->Item(BoardPanel::TYPE::FRONT)->name(), "Locked1");
  EXPECT_TRUE(b->IsFilled());
  b->Hit(true, true, 0.f, 0);
  Run(0.3);
  EXPECT_EQ(b->PND(), Basic());
  EXPECT_TRUE(b->IsFilled());
  EXPECT_EQ(b->ColorIndex(), 2);
  EXPECT_TRUE(b->IsStealable());  // an ordinary piece again
  b->Hit(true, true, 0.f, 0);
  Run(0.3);
  EXPECT_FALSE(b->IsFilled());
}

TEST_F(LayerPanelsTest, TheSnowGoalCountsDownToNoneWithTheLastWaffle) {
  level->isSnowGame = true;
  std::vector<std::string> events;
  RelayWatch watch(events);
  // The watches must be in place before the waffles are laid, because laying them already sends
  // the display counts expected below.
  watch.Watch(QKVRelay::OnCollectSnow, "snow");
  watch.Watch(QKVRelay::OnCollectSnowForDisplay, "display");
  Board* a = Lay(PanelKind<SnowPanel>(), 1, 1, 0);
  Board* b = Lay(PanelKind<SnowPanel>(), 6, 6, 1);
  // Each new waffle tells the display how many stand.
  EXPECT_EQ(events, (std::vector<std::string>{"display 1", "display 2"}));
  events.clear();
  // This waffle has a single layer, so the hit takes the standing count from 2 to 1 and both
  // relays report it.
  a->Hit();
  Run(0.5);
  b->Hit();  // a layer, not the waffle: nothing to report
  Run(0.5);
  EXPECT_EQ(events, (std::vector<std::string>{"snow 1", "display 1"}));
  events.clear();
  b->Hit();
  Run(0.5);
  EXPECT_EQ(events, (std::vector<std::string>{"snow 0", "display 0"}));
  EXPECT_EQ(gm->SnowCount(), 0);
}

TEST_F(LayerPanelsTest, TheLastCageLayerReportsTheCageGoal) {
  level->isCageGame = true;
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectCage, "cage");
  // Two layers here and one on the neighbour, which is never hit. The goal must therefore report 1
  // cage left, not 0.
  Board* b = Lay(PanelKind<CagePanel>(), 5, 2, 1, 0);
  Lay(PanelKind<CagePanel>(), 6, 2, 0, 0);
  b->Hit();
  EXPECT_EQ(Shown({"ChocoCrash", "CageCrash"}), std::vector<std::string>{"ChocoCrash"});
  // Gives the first effect time to return to the pool; otherwise the next Shown would list it
  // beside the cage's own crash.
  Run(1.0);
  b->Hit();
  EXPECT_EQ(Shown({"ChocoCrash", "CageCrash"}), std::vector<std::string>{"CageCrash"});
  Run(0.5);
  EXPECT_EQ(events, std::vector<std::string>{"cage 1"});
  EXPECT_EQ(gm->CageCount(), 1);
}

TEST_F(LayerPanelsTest, ADirectHitOnACaramelRunsItsHitHandlerTwiceButTakesOneLayer) {
  Board* b = Lay(PanelKind<SnowmanPanel>(), 4, 4, 1);
  // The counter is static and keeps its value between tests, so it starts from a known 0.
  SnowmanPanel::DestroyedCount = 0;
  b->Hit();
  // The handler's two runs show at once in the counter and the sounds, yet the durability drops
  // just once, from 1 to 0.
  EXPECT_EQ(SnowmanPanel::DestroyedCount, 2);
  EXPECT_EQ(Sounding("destroy_caramel"), 2);
  Run(0.3);  // the record waits 0.15 s before it re-skins
  EXPECT_EQ(b->Panel()->Durability(), 0);
  EXPECT_EQ(b->Panel()->Item(BoardPanel::TYPE::BACK)->name(), "Snowman1");
}

TEST_F(LayerPanelsTest, TheCaramelCountFollowsTheCaramelViews) {
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnChangeRemainSnowman, "snowmen");
  Board* a = Lay(PanelKind<SnowmanPanel>(), 1, 1, 0);
  Lay(PanelKind<SnowmanPanel>(), 2, 1, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"snowmen 1", "snowmen 2"}));
  EXPECT_EQ(gm->SnowmanCount(), 2);
  events.clear();
  gm->SetState(QKV_GAMESTATE::PLAY);
  // A single layer, so this hit removes the caramel and the count falls from 2 to 1.
  a->Hit();
  Run(0.3);
  EXPECT_EQ(events, std::vector<std::string>{"snowmen 1"});
  EXPECT_EQ(gm->SnowmanCount(), 1);
}

// ---- Spreading ----

class SnowmanSpreadTest : public LayerPanelsTest {
 protected:
  void SetUp() override {
    LayerPanelsTest::SetUp();
    // A fixed seed keeps random choices the same from run to run.
    QVCommon::QVTool::SetSeed(3);
    // Neighbours never share a colour: a step right adds 1 and a step up adds 2, modulo 4. Cell
    // (1, 1) gets 3, (2, 1) gets 0 and (1, 2) gets 1, so the board starts without a match.
    for (Board* b : gm->Boards()) LayNormal(b->X(), b->Y(), (b->X() + 2 * b->Y()) % 4);
    SnowmanPanel::DestroyedCount = 0;
  }
  // One pass of the snowman phase and the frames until it hands the turn on.
  GamePump* Spread() {
    GamePump* next = gm->snowmanPump->Next();
    // The phase returns itself while it is busy. After 120 frames the loop gives up and returns
    // the phase, so a stuck spread fails the caller's comparison instead of hanging the test.
    for (int i = 0; i < 120 && next == gm->snowmanPump; ++i) {
      Frame();
      next = gm->snowmanPump->Next();
    }
    return next;
  }
  std::vector<Board*> Caramels() const { return gm->GetBoards(Data::PanelCode::SnowmanPanel); }
};

TEST_F(SnowmanSpreadTest, ACaramelSpreadsOnlyAfterATurnInWhichNoCaramelWasHit) {
  Board* home = Lay(PanelKind<SnowmanPanel>(), 4, 4, 1);
  // SetUp put a normal piece on every cell and Lay keeps it when no colour is given, so it is
  // taken off here.
  home->RemovePiece();
  Run(0.1);
  // A count above 0 makes the pass skip spreading and set the count back to 0, which is what lets
  // the second pass below spread.
  SnowmanPanel::DestroyedCount = 1;  // a caramel was hit this turn
  EXPECT_EQ(Spread(), gm->conveyorPump);
  EXPECT_EQ(Caramels().size(), 1u);
  EXPECT_EQ(SnowmanPanel::DestroyedCount, 0);

  EXPECT_EQ(Spread(), gm->conveyorPump);  // a turn without a hit
  const std::vector<Board*> after = Caramels();
  ASSERT_EQ(after.size(), 2u);
  // Either order of the two caramels is accepted, so the new one is picked by comparing with the
  // old.
  Board* grown = after[0] == home ? after[1] : after[0];
  // Only the four straight neighbours are allowed; a diagonal direction fails.
  EXPECT_EQ(home->GetNeighborDirection(grown) == QKV_DIRECTION::UP || home->GetNeighborDirection(grown) == QKV_DIRECTION::DOWN ||
                home->GetNeighborDirection(grown) == QKV_DIRECTION::LEFT ||
                home->GetNeighborDirection(grown) == QKV_DIRECTION::RIGHT,
            true);
  EXPECT_FALSE(grown->IsFilled());  // the piece went with the spread
  // The new caramel starts with one layer although its source was laid with two.
  EXPECT_EQ(grown->Panel()->Durability(), 0);
}

TEST_F(SnowmanSpreadTest, ACaramelHemmedInBySticksSpecialKindsAndOtherPanelsStaysPut) {
  // Each of the four sides is closed for its own reason, so losing any one of the rules would open
  // a candidate.
  Board* home = Lay(PanelKind<SnowmanPanel>(), 4, 4, 0);
  home->RemovePiece();
  home->ResetStickBlocker(0, 0);                                // top and right edges
  Lay(PanelKind<FrostPanel>(), 4, 3, 0, 1);                     // below: not a basic cell
  Cell(3, 4)->ResetPiece(PieceKind<TimeBombPiece>(), 1, -1);    // left: not a normal piece
  Run(0.1);
  EXPECT_TRUE(gm->GetProliferatableBoards(home).empty());
  EXPECT_EQ(Spread(), gm->conveyorPump);
  EXPECT_EQ(Caramels().size(), 1u);
}

TEST_F(SnowmanSpreadTest, ACellBetweenTwoCaramelsIsOneCandidateFedByTheFirstFound) {
  // Only (4, 4) is plain: (3, 4) and (5, 4) are caramels, everything else round them is ice.
  for (Board* b : gm->Boards()) b->ResetPanel(PanelKind<FrostPanel>(), 0, {});
  Cell(4, 4)->ResetPanel(Basic(), -1, {});
  for (int x : {3, 5}) {
    Cell(x, 4)->ResetPanel(PanelKind<SnowmanPanel>(), 0, {});
    Cell(x, 4)->RemovePiece();
  }
  Run(0.1);
  const std::vector<Board*> candidates = gm->snowmanPump->Candidates();
  // The cell touches both caramels, so a list gathered per caramel without a duplicate check would
  // hold it twice.
  EXPECT_EQ(candidates, std::vector<Board*>{Cell(4, 4)});
  EXPECT_EQ(Spread(), gm->conveyorPump);
  EXPECT_TRUE(Cell(4, 4)->PND()->Is(Data::PanelCode::SnowmanPanel));
}

TEST_F(SnowmanSpreadTest, ASpreadCutShortByANewLevelDoesNotHoldTheNextLevelsPhase) {
  Lay(PanelKind<SnowmanPanel>(), 4, 4, 0)->RemovePiece();
  Run(0.1);
  // No frame runs between this call and the reset, so the spread is cut off while still under way.
  gm->snowmanPump->Next();  // a spread starts
  gm->snowmanPump->ResetPump();
  Lay(PanelKind<SnowmanPanel>(), 0, 0, 0)->RemovePiece();
  Run(0.1);
  SnowmanPanel::DestroyedCount = 1;
  // With a hit counted, the phase must hand on in its very first call. Any busy state left from
  // the cut spread would make it return itself.
  EXPECT_EQ(gm->snowmanPump->Next(), gm->conveyorPump);
}

// ---- Taps ----

struct Overlay : IPlayOverlay {};

TEST_F(LayerPanelsTest, ATapOnAHuskOrACageReachesThePiece) {
  rt::Screen::SetSize(640, 960);
  auto* go = rt::GameObject::Create("cam");
  go->SetTag("MainCamera");
  go->transform()->SetPosition({0, 0, -20});
  auto* cam = go->AddComponent<rt::Camera>();
  cam->orthographicSize = 8;
  std::vector<std::string> taps;
  QKVRelay::OnClickPiece.Add([&taps](Point pt) { taps.push_back("piece " + pt.ToString()); });
  for (PanelDefinition* kind : {static_cast<PanelDefinition*>(PanelKind<LockedPanel>()), static_cast<PanelDefinition*>(PanelKind<CagePanel>())}) {
    SCOPED_TRACE(kind->ClassName());
    taps.clear();
    Board* b = Lay(kind, 3, 5, 1, 2);
    const rt::Vector2 at = cam->WorldToScreenPoint(b->Position());
    // The touch begins and ends at the same point with a frame between, so the two phases arrive
    // separately as a tap.
    rt::Input::InjectTouch(0, rt::TouchPhase::Began, at);
    Frame();
    rt::Input::InjectTouch(0, rt::TouchPhase::Ended, at);
    Frames(2);
    EXPECT_EQ(taps, std::vector<std::string>{"piece [3,5]"});
  }
}

}  // namespace
}  // namespace puzzletest
