// A level with five goals in the popups that show a level's goals before and after it is played: the
// ready popup (from the level's definition), the continue and the fail popup (copies of the running goal
// bar). Each shows all five, in two rows, every icon drawn inside the popup's panel with its number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/hud/Mission.h"
#include "engine/GameManager.h"
#include "popups/PopupsFixture.h"
#include "popups/level/ContinuePopupHandler.h"
#include "popups/level/FailPopupHandler.h"
#include "popups/ready/PlayReadyPopupHandler.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/Texture.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"

namespace {

// An icon as the popup shows it: its picture, its number, and where it is drawn on the screen.
struct ShownGoal {
  rt::GameObject* slot = nullptr;
  rt::tk::Sprite* icon = nullptr;
  std::string number;
};

struct ScreenRect {
  float x0, y0, x1, y1;
  bool Inside(const ScreenRect& outer) const { return x0 >= outer.x0 && y0 >= outer.y0 && x1 <= outer.x1 && y1 <= outer.y1; }
  // Drawn over one another by more than a pixel (rows may touch).
  bool Overlaps(const ScreenRect& o) const {
    constexpr float kTouch = 1.f;
    return x0 + kTouch < o.x1 && o.x0 + kTouch < x1 && y0 + kTouch < o.y1 && o.y0 + kTouch < y1;
  }
  float CentreY() const { return (y0 + y1) * 0.5f; }
};

// What a sprite's mesh covers on the screen, through the camera that draws it.
ScreenRect OnScreen(const rt::tk::BaseSprite* sprite) {
  const rt::Bounds b = sprite->GetBounds();
  const rt::Transform* t = sprite->transform();
  rt::Camera* cam = Scene::FindCameraForObject(const_cast<rt::GameObject*>(sprite->gameObject()));
  EXPECT_NE(cam, nullptr) << sprite->gameObject()->name();
  if (!cam) return {0, 0, 0, 0};
  const rt::Vector3 a = cam->WorldToScreenPoint(t->TransformPoint(b.min()));
  const rt::Vector3 c = cam->WorldToScreenPoint(t->TransformPoint(b.max()));
  return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

struct PopupCase {
  const char* popup;
  std::function<rt::Any(Data::Level*)> param;
  // The goals shown, in order.
  std::function<std::vector<ShownGoal>()> shown;
  // The goals left after the popup has closed (the copies given back).
  std::function<int()> leftAfterClose;
};

template <class H>
H* HandlerOf(const char* popup) {
  return Scene::FindRegisteredPopup(popup)->GetComponent<H>();
}

// The result popups show copies of the goal bar.
template <class H>
std::vector<ShownGoal> Copies(const char* popup) {
  std::vector<ShownGoal> out;
  H* h = HandlerOf<H>(popup);
  for (int k = 0; k < h->missions.Count(); ++k) {
    Mission* m = h->missions.At(k);
    out.push_back({m->gameObject(), m->icon, m->label ? m->label->text() : "<no label>"});
  }
  return out;
}

std::vector<ShownGoal> ReadySlots() {
  std::vector<ShownGoal> out;
  auto* h = HandlerOf<PlayReadyPopupHandler>(PlayReadyPopupHandler::kName);
  for (size_t j = 0; j < h->missions.size(); ++j)
    if (h->missions[j]->activeSelf()) out.push_back({h->missions[j], h->missionIcons[j], h->missionTexts[j]->text()});
  return out;
}

class FiveGoalPopupsTest : public PopupsTest {
 protected:
  void SetUp() override {
    PopupsTest::SetUp();
    MakeLevels(30);
    level = LevelAt(12);
    level->isGetTypesGame = true;
    level->numToGet = {7, 6, 5, 4, 3, 0};  // five colours
    MakeController(level);
    gm->GameoverReason = GAMEOVER_REASON::MOVE;
    // Red met, the others partly collected.
    MakeGoalBar({{GAME_MODE::JEWEL, 0, 0}, {GAME_MODE::JEWEL, 1, 2}, {GAME_MODE::JEWEL, 2, 5}, {GAME_MODE::JEWEL, 3, 1},
                 {GAME_MODE::JEWEL, 4, 3}});
    for (const char* name : {"StorePopup", "StarterPackPopup", "ConnectionErrorPopup"}) AddStandIn(name);
    GameManager::EquipItems(false, false, false, false);
  }
  Data::Level* level = nullptr;
};

TEST_F(FiveGoalPopupsTest, EveryPopupShowsAllFiveGoalsInTwoRowsInsideItsPanel) {
  const PopupCase cases[] = {
      {PlayReadyPopupHandler::kName, [](Data::Level* l) { return rt::Any(l); }, ReadySlots, [] { return 0; }},
      {ContinuePopupHandler::kName, [](Data::Level* l) { return rt::Any(l); },
       [] { return Copies<ContinuePopupHandler>(ContinuePopupHandler::kName); },
       [] { return HandlerOf<ContinuePopupHandler>(ContinuePopupHandler::kName)->missions.Count(); }},
      {FailPopupHandler::kName, [](Data::Level* l) { return rt::Any(FailInfo{l, 4200}); },
       [] { return Copies<FailPopupHandler>(FailPopupHandler::kName); },
       [] { return HandlerOf<FailPopupHandler>(FailPopupHandler::kName)->missions.Count(); }},
  };
  // Before play the ready popup shows what the level asks for; after it the others show what is left.
  const std::vector<std::string> asked = {"7", "6", "5", "4", "3"};
  const std::vector<std::string> left = {"0", "2", "5", "1", "3"};
  const std::vector<std::string> pictures = {"block_red", "block_yellow", "block_green", "block_blue", "block_orange"};
  Start();
  const ScreenRect screen{0.f, 0.f, static_cast<float>(rt::Screen::width()), static_cast<float>(rt::Screen::height())};
  for (const PopupCase& c : cases) {
    SCOPED_TRACE(c.popup);
    Open(c.popup, c.param(level));
    ASSERT_TRUE(Scene::IsPopupOpen(c.popup));
    const std::vector<ShownGoal> goals = c.shown();
    ASSERT_EQ(goals.size(), 5u);
    auto* panel = Find(c.popup, "slide/form/panel")->GetComponent<rt::tk::SlicedSprite>();
    ASSERT_NE(panel, nullptr);
    const ScreenRect frame = OnScreen(panel);
    ASSERT_TRUE(frame.Inside(screen)) << "the panel itself is on the screen";
    const bool ready = std::string(c.popup) == PlayReadyPopupHandler::kName;
    std::vector<ScreenRect> drawn;
    std::set<int> rows;
    for (size_t k = 0; k < goals.size(); ++k) {
      const ShownGoal& g = goals[k];
      SCOPED_TRACE("goal " + std::to_string(k));
      ASSERT_NE(g.icon, nullptr);
      EXPECT_TRUE(g.icon->gameObject()->activeInHierarchy());
      ASSERT_NE(g.icon->CurrentSprite(), nullptr);
      EXPECT_EQ(g.icon->CurrentSprite()->name, pictures[k]);
      EXPECT_EQ(g.number, ready ? asked[k] : left[k]);
      const ScreenRect r = OnScreen(g.icon);
      EXPECT_GT(r.x1 - r.x0, 8.f) << "drawn at a size one can see";
      EXPECT_TRUE(r.Inside(frame)) << "icon at (" << r.x0 << ", " << r.y0 << ")-(" << r.x1 << ", " << r.y1 << "), panel ("
                                   << frame.x0 << ", " << frame.y0 << ")-(" << frame.x1 << ", " << frame.y1 << ")";
      for (size_t j = 0; j < drawn.size(); ++j) EXPECT_FALSE(r.Overlaps(drawn[j])) << "over goal " << j;
      drawn.push_back(r);
      rows.insert(static_cast<int>(std::lround(r.CentreY())));
    }
    EXPECT_EQ(rows.size(), 2u) << "five goals stand in two rows";
    EXPECT_GT(drawn.front().CentreY(), drawn.back().CentreY()) << "the first row above the second";
    if (!ready) {
      EXPECT_TRUE(goals[0].slot->GetComponent<Mission>()->IsComplete()) << "the met goal is checked";
      EXPECT_FALSE(goals[1].slot->GetComponent<Mission>()->IsComplete());
    }

    auto shot = Shot(std::string("FiveGoals_") + c.popup);
    EXPECT_GT(DistinctColours(*shot), 40) << "the screenshot shows the popup, not one colour";
    // Each goal's picture is drawn over the well: its centre differs from the well's own colour.
    const ScreenRect well = OnScreen(Find(c.popup, "slide/form/well")->GetComponent<rt::tk::SlicedSprite>());
    auto pixel = [&shot](float x, float y) { return rt::Color32(shot->GetPixel(static_cast<int>(x), static_cast<int>(y))); };
    const rt::Color32 ground = pixel(well.x0 + 12.f, well.CentreY());
    for (size_t k = 0; k < drawn.size(); ++k) {
      const rt::Color32 p = pixel((drawn[k].x0 + drawn[k].x1) * 0.5f, drawn[k].CentreY());
      EXPECT_GT(std::abs(p.r - ground.r) + std::abs(p.g - ground.g) + std::abs(p.b - ground.b), 60) << "goal " << k << " not drawn";
    }

    Back();
    Settle();
    EXPECT_FALSE(Scene::IsPopupOpen(c.popup)) << "the back key closes it";
    EXPECT_EQ(c.leftAfterClose(), 0);
  }
  EXPECT_EQ(closes, 3);
}

}  // namespace
