// The flights the controller hands the overlay: each runs its completion exactly once and gives its
// pooled objects back, also with no icon to fly to, when the level is set up again mid-flight, and when
// its sequence is cut; the item tilts towards its icon; the rocket's path bends as the table says; the
// caramel's reach completes on a diagonal too. And a goal counts down only when its item lands.
#include <cmath>
#include <memory>
#include <tuple>

#include "PlayFixture.h"
#include "app/hud/Mission.h"
#include "app/hud/MissionManager.h"
#include "engine/QKVRelay.h"
#include "framework/util/QVTool.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tween/Tweens.h"

namespace playtest {
namespace {

class OverlayGainsTest : public PlayTest {
 protected:
  // A pooled object to fly, standing on a cell of the board.
  rt::GameObject* Flown(int x, int y) {
    rt::GameObject* go = QVPool::GetItem("item_bomb", GM()->transform());
    go->transform()->SetPosition(GM()->Item(x, y)->Position());
    return go;
  }
  GainItem Item(rt::GameObject* go, GAME_MODE mode, int index) {
    GainItem item;
    item.object = go;
    item.mode = mode;
    item.index = index;
    return item;
  }
};

TEST_F(OverlayGainsTest, EveryFlightLandsOnceAndGivesItsObjectsBackWhateverHappens) {
  Data::Level* level = LevelAt(0, 1);
  level->numToGet = {5, 5, 0, 0, 0, 0};
  Play(level);
  PlayOverlayHandler* o = Overlay();
  using Fly = void (PlayOverlayHandler::*)(const GainItem&, Action);
  const Fly flights[] = {&PlayOverlayHandler::AnimateGainMissionItem,    &PlayOverlayHandler::AnimateGainMissionTreasure,
                         &PlayOverlayHandler::AnimateGainMissionPenguin, &PlayOverlayHandler::AnimateGainMissionCupcake,
                         &PlayOverlayHandler::AnimateGainMissionPackage, &PlayOverlayHandler::AnimateGainMissionPuzzle};
  struct Case {
    const char* what;
    GAME_MODE mode;  // JEWEL 0 has an icon, CAGE none
    bool reset;      // the level is set up again mid-flight
    bool cut;        // the flight's sequence is killed
  };
  for (Case c : {Case{"to its icon", GAME_MODE::JEWEL, false, false}, Case{"no icon", GAME_MODE::CAGE, false, false},
                 Case{"reset mid-flight", GAME_MODE::JEWEL, true, false}, Case{"cut short", GAME_MODE::JEWEL, false, true}}) {
    for (Fly fly : flights) {
      auto landed = std::make_shared<int>(0);
      rt::GameObject* go = Flown(3, 3);
      (o->*fly)(Item(go, c.mode, 0), [landed] { ++*landed; });
      EXPECT_EQ(o->FlightsInAir(), 1) << c.what;
      Frames(6);
      if (c.reset) {
        QVCommon::QVTool::SetSeed(9);
        GM()->Reset(level, false);
      }
      if (c.cut) rt::tw::Kill(o);
      RunUntil([o] { return o->FlightsInAir() == 0; }, 20.0);
      Frames(2);
      EXPECT_EQ(*landed, 1) << c.what;
      EXPECT_EQ(o->FlightsInAir(), 0) << c.what;
      EXPECT_FALSE(QVPool::IsOccupied(go)) << c.what << ": the flown object went back";
      EXPECT_EQ(InUse("MissionCollect") + InUse("PackageRibbon") + InUse("ArrowShine"), 0) << c.what;
    }
    if (c.reset) GM()->StartGame();
  }
  // A call without an object still completes.
  int landed = 0;
  o->AnimateGainMissionItem(Item(nullptr, GAME_MODE::JEWEL, 0), [&landed] { ++landed; });
  EXPECT_EQ(landed, 1);
  EXPECT_GE(Asserted("PlayOverlayHandler.AnimateGainMissionItem_:_Items_are_null."), 1);
  // The jump into a package, the caramel's reach (a diagonal plays no state) and a rocket too.
  o->AnimateGainPackageItem(Flown(2, 2), GM()->Item(2, 3), [&landed] { ++landed; });
  o->AnimateToIncrease(GM()->Item(4, 4), GM()->Item(5, 5), [&landed] { ++landed; });
  Frames(29);
  EXPECT_EQ(landed, 1) << "the reach takes 0.5 s";
  Frames(2);
  EXPECT_EQ(landed, 2);
  rt::GameObject* rocket = Flown(1, 1);
  const rt::Vector3 scale = rocket->transform()->localScale();
  o->AnimateFireRocket(rocket, GM()->Item(1, 1), GM()->Item(7, 6), 0.2f, [&landed] { ++landed; });
  Frames(600);
  EXPECT_EQ(landed, 4);
  EXPECT_TRUE(QVPool::IsOccupied(rocket)) << "the rocket is its volley's own";
  EXPECT_NEAR(rocket->transform()->localScale().x, scale.x, 1e-4f);
  EXPECT_NEAR(rocket->transform()->position().x, GM()->Item(7, 6)->Position().x, 1e-3f);
}

TEST_F(OverlayGainsTest, AnItemTiltsTowardsItsIconAndTheRocketsPathBendsByTheTable) {
  Data::Level* level = LevelAt(0, 1);
  level->numToGet = {5, 0, 0, 0, 0, 0};
  Play(level);
  PlayOverlayHandler* o = Overlay();
  const rt::Vector3 icon = o->missionManager->GetMissionSprite(GAME_MODE::JEWEL, 0)->transform()->position();
  for (int x : {0, 8}) {
    rt::GameObject* go = Flown(x, 0);
    o->AnimateGainMissionItem(Item(go, GAME_MODE::JEWEL, 0), {});
    Frames(6);  // the 0.1 s tilt is done
    const float z = go->transform()->localEulerAngles().z;
    const float tilt = z > 180.f ? z - 360.f : z;
    const bool iconRight = icon.x > go->transform()->position().x;
    EXPECT_NEAR(tilt, iconRight ? 10.f : -10.f, 0.5f) << "column " << x;
    Frames(120);
  }
  // Column 2 to column 6 in one row: A = 5, the control points 2.5 left of the start and 2.5 right of the
  // target; the way back mirrors them.
  auto [c1, c2] = PlayOverlayHandler::RocketControlOffsets(4, 0);
  EXPECT_FLOAT_EQ(c1, -2.5f);
  EXPECT_FLOAT_EQ(c2, 2.5f);
  std::tie(c1, c2) = PlayOverlayHandler::RocketControlOffsets(-4, 0);
  EXPECT_FLOAT_EQ(c1, 2.5f);
  EXPECT_FLOAT_EQ(c2, -2.5f);
  std::tie(c1, c2) = PlayOverlayHandler::RocketControlOffsets(3, -2);  // down: A = 6
  EXPECT_FLOAT_EQ(c1, -2.f);
  EXPECT_FLOAT_EQ(c2, 5.f);
}

TEST_F(OverlayGainsTest, AGoalCountsDownWhenItsItemLandsNotBefore) {
  Data::Level* level = LevelAt(0, 1);
  level->numToGet = {9, 0, 0, 0, 0, 0};
  Play(level);
  Mission* red = Overlay()->missionManager->GetMission(GAME_MODE::JEWEL, 0);
  ASSERT_NE(red, nullptr);
  // A red link drawn with the pointer: three red pieces in the bottom row.
  GameManager* gm = GM();
  for (int x = 0; x < 3; ++x) gm->Item(x, 0)->ResetPiece(gm->BasicPieceType(), 0, -1);
  for (int x = 3; x < 9; ++x) gm->Item(x, 0)->ResetPiece(gm->BasicPieceType(), 1 + x % 2, -1);
  Frames(2);
  rt::Input::InjectTouch(0, rt::TouchPhase::Began, At(gm->Item(0, 0)));
  Frame();
  rt::Input::InjectTouch(0, rt::TouchPhase::Moved, At(gm->Item(1, 0)));
  Frame();
  rt::Input::InjectTouch(0, rt::TouchPhase::Moved, At(gm->Item(2, 0)));
  Frame();
  rt::Input::InjectTouch(0, rt::TouchPhase::Ended, At(gm->Item(2, 0)));
  ASSERT_TRUE(RunUntil([this] { return Overlay()->FlightsInAir() > 0; }, 3.0)) << "the link was taken and its items fly";
  EXPECT_EQ(red->Count(), 9) << "in the air: not counted yet";
  ASSERT_TRUE(RunUntil([this] { return Overlay()->FlightsInAir() == 0; }, 5.0));
  EXPECT_LE(red->Count(), 6);
  EXPECT_EQ(InUse("GainedMissionItem"), 0);
}

}  // namespace
}  // namespace playtest
