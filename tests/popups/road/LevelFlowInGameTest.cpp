// The level-flow popups in the game as the program builds it (the "Play" scene with every member of the
// linked layers): each opens over the title screen with the parameter its opener gives, shows in our
// art, and closes by its own button with the result its opener reads.
#include "app/GameFixture.h"

#include "app/records/PopupRecords.h"
#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "framework/store/Wallet.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"

namespace {

class LevelFlowInGameTest : public GameFixture {
 protected:
  static Data::Level* Level(int theme, int index) {
    Data::Root* root = ::Root::Data();
    Data::Theme* t = root ? root->ThemeAt(theme) : nullptr;
    return t ? t->LevelAt(index) : nullptr;
  }
};

struct Showing {
  const char* popup;
  std::function<rt::Any()> param;
  const char* button;  // the object pressed to close it
  std::function<bool(const rt::Any&)> expected;
};

template <class T>
std::function<bool(const rt::Any&)> Is(T value) {
  return [value](const rt::Any& r) {
    const T* v = rt::AnyAs<T>(r);
    return v && *v == value;
  };
}

TEST_F(LevelFlowInGameTest, EachPopupShowsInTheGameAndClosesByItsButtonWithItsResult) {
  Data::Level* first = Level(0, 0);
  ASSERT_NE(first, nullptr) << "the shipped levels";
  ASSERT_NE(QKVUtils::GM, nullptr) << "the level controller of the Play scene";
  QKVUtils::GM->GameoverReason = GAMEOVER_REASON::MOVE;
  const Showing showings[] = {
      {"PlayReadyPopup", [first] { return rt::Any(first); }, "play", Is(READY_RESULT::PLAY)},
      {"BuyPopup", [] { return rt::Any(BUY_ITEM_TYPE::HAMMER); }, "close", Is(BUY_RESULT::CANCLE)},
      {"ContinuePopup", [first] { return rt::Any(first); }, "close", Is(CONTINUE_RESULT::CLOSE)},
      {"FailPopup", [first] { return rt::Any(FailInfo{first, 1200}); }, "replay", Is(FAIL_RESULT::REPLAY)},
      {"QuitPopup", [] { return rt::Any(); }, "resume", Is(QUIT_RESULT::RESUME)},
      {"ClearPopup", [first] { return rt::Any(ClearInfo{first, 0, 2, 23456, 0}); }, "next", Is(CLEAR_RESULT::NEXT)},
      {"RibbonPopup", [first] { return rt::Any(RibbonInfo{RIBBON_TYPE::MISSION, first}); }, nullptr,
       [](const rt::Any& r) { return !r.has_value(); }},
  };
  for (const Showing& s : showings) {
    SCOPED_TRACE(s.popup);
    rt::Any result;
    int closes = 0;
    ASSERT_TRUE(Scene::ShowPopup(s.popup, s.param(), [&](const rt::Any& r) {
      result = r;
      ++closes;
    }));
    Settle();
    RunSeconds(2.5);  // past the clear popup's stars and buttons
    EXPECT_EQ(CurrentPopupName(), s.button ? s.popup : "");
    if (s.button) {
      Shot shot = Screenshot(std::string("ingame_") + s.popup);
      EXPECT_GT(shot.DistinctColours(), 40);
      Click(s.popup, s.button);
      Frame();  // the release reaches the button in the frame after it
      Settle();
    }
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(s.expected(result));
    EXPECT_EQ(CurrentSceneName(), "MainScene");
  }
}

}  // namespace
