/*
 * Presses the main scene's start button, checks that the map opens, then prints its loaded themes
 * and scroll measures and takes a screenshot, which nothing checks.
 */
#include "app/GameFixture.h"
#include "app/world/WorldSceneHandler.h"
#include "runtime/tk/ScrollableArea.h"
namespace {
class WorldSmoke : public GameFixture {};
TEST_F(WorldSmoke, X) {
  Click("MainScene", "btnStart");
  Settle();
  EXPECT_EQ(CurrentSceneName(), "WorldScene");
  auto* h = Handler<WorldSceneHandler>("WorldScene");
  for (int t : h->LoadedThemeIndices()) printf("loaded %d\n", t);
  printf("content %f visible %f value %f\n", h->ContentLength(), h->VisibleLength(), h->scroll->Value());
  Screenshot("world_smoke");
}
}
