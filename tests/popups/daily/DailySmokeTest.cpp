/*
 * Walks from the title into the seven-day popup and then the daily spin, collecting in each and
 * taking pictures before and after; it asserts nothing itself, so results show in the pictures and
 * printed name.
 */
#include "app/GameFixture.h"
#include "popups/daily/DailySpinPopupHandler.h"
#include "runtime/Prefs.h"
namespace {
class DailySmoke : public GameFixture {};
TEST_F(DailySmoke, X) {
  Click("MainScene", "btnStart");
  Settle();
  printf("popup %s\n", CurrentPopupName().c_str());
  Screenshot("day7_smoke");
  Click("Day7RewardPopup", "get");
  RunSeconds(1.5);
  Screenshot("day7_smoke_after");
  for (int d = 0; d < 7; ++d) rt::Prefs::SetInt("Day7Reward" + std::to_string(d), 1);
  Scene::ClosePopup("Day7RewardPopup");
  Settle();
  Scene::ShowPopup("DailySpinPopup");
  Settle();
  Screenshot("spin_smoke");
  Click("DailySpinPopup", "stop");
  RunSeconds(5);
  Screenshot("spin_smoke_after");
}
}
