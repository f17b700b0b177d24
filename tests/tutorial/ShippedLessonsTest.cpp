// Every lesson of the game on the board, played through in the game as the program builds it, on the
// shipped level of its stage, in the data set the game plays (A over the master) and in the master set:
// the player has come to the level (every level before it won), the play screen is entered with it as
// the world map enters it, its mission ribbon shows and closes, and the play screen starts the lesson
// through the tutorial gate. The player then plays the lesson as its table asks (the links on exactly
// its movable cells, taps on its buttons and targets, the real item buttons for the item lessons): the
// lesson ends, its done flag is stored, the overlay is closed and the level goes on.
#include "LessonPlayer.h"
#include "app/records/TutorialGate.h"
#include "engine/HintHandler.h"
#include "framework/store/Wallet.h"
#include "leveldata/DataContainer.h"
#include "runtime/Prefs.h"

namespace tuttest {
namespace {

struct ShippedLesson {
  int stage;
  const char* id;
  const char* set;  // "A" (the game's) or "MASTER"
};

void PrintTo(const ShippedLesson& l, std::ostream* os) { *os << l.set << " level " << l.stage << " " << l.id; }

// The in-level item each item lesson grants and arms.
struct LessonItem {
  const char* lesson;
  GAME_ITEM item;
  const char* wallet;
};
constexpr LessonItem kItems[] = {{"zkb_tutorial_item_1", GAME_ITEM::HAMMER, "hammer"},
                                 {"zkb_tutorial_item_2", GAME_ITEM::MAGICWAND, "magicwand"},
                                 {"zkb_tutorial_item_3", GAME_ITEM::HONEYBRUSH, "honeybrush"}};

const LessonItem* ItemOf(std::string_view lesson) {
  for (const LessonItem& i : kItems)
    if (lesson == i.lesson) return &i;
  return nullptr;
}

class ShippedLessonsTest : public TutorialTest, public ::testing::WithParamInterface<ShippedLesson> {
 protected:
  void BeforeStart() override {
    // With no set listed the game plays the master levels.
    if (std::string_view(GetParam().set) == DataSetLoader::MASTER_NAME) DataSetLoader::dataSetNames.clear();
  }

  // The level goes on after the lesson: a link the hint finder offers is taken as a move.
  void ExpectTheLevelGoesOn() {
    Settle();
    std::string counts;
    for (int c : gm->JewelMatchCounts) counts += std::to_string(c) + " ";
    ASSERT_EQ(gm->State(), QKV_GAMESTATE::PLAY) << "collected " << counts << "in " << gm->Moves() << " moves";
    // A fresh search once the board has been still for a moment (an item's last hits land a little
    // after it reports done), as a player looks before linking.
    int still = 0;
    ASSERT_TRUE(RunUntil(
        [this, &still] {
          still = gm->IsIdlePump() && gm->IsAllBoardStable() && gm->CanMove() && PlayOverlayHandler::CanUseItem() ? still + 1 : 0;
          if (still < 20) return false;
          gm->Hints()->GetHintPieces();
          return gm->Hints()->IsFindedHint();
        },
        10.0))
        << "a link to make\n" << BoardText();
    std::vector<std::pair<int, int>> hint;
    for (const Board* b : gm->Hints()->Hint()) hint.emplace_back(b->PT.X, b->PT.Y);
    ASSERT_GE(hint.size(), 3u);
    EXPECT_TRUE(Link(hint)) << "a link after the lesson is a move again\n" << BoardText();
  }

  // The item an item lesson has armed through its button, used as a player uses it: the hammer on the
  // cookie in the bag the lesson showed, the magic wand on a cookie, the honey brush by its Use button.
  void UseTheArmedItem(const LessonItem& i, int heldBefore) {
    ASSERT_EQ(hud->Equipment(), i.item) << "the lesson's tap went through to the item button";
    const int held = Pallomir::Wallet::GetItemCount(i.wallet);
    EXPECT_EQ(held, heldBefore + 3) << "granted by the lesson";
    if (i.item == GAME_ITEM::HONEYBRUSH) {
      Click(Find("PlayOverlay", "UseButton"));
    } else {
      const std::pair<int, int> cell = i.item == GAME_ITEM::HAMMER ? std::pair{3, 8} : std::pair{4, 4};
      TapAt(CellPoint(cell.first, cell.second));
    }
    EXPECT_TRUE(RunUntil([&] { return Pallomir::Wallet::GetItemCount(i.wallet) == held - 1; }, 5.0)) << i.wallet << " used";
    EXPECT_EQ(hud->Equipment(), GAME_ITEM::NONE);
    EXPECT_TRUE(RunUntil([] { return PlayOverlayHandler::CanUseItem(); }, 10.0)) << "the item's effect ends";
  }
};

TEST_P(ShippedLessonsTest, TheLessonPlaysThroughOnItsShippedLevel) {
  const ShippedLesson& lesson = GetParam();
  EXPECT_EQ(::Root::GetPostfix(), lesson.set);
  Data::Level* shipped = LevelAt(lesson.stage);
  ASSERT_NE(shipped, nullptr);
  ClearLevelsBefore(lesson.stage);
  const LessonItem* item = ItemOf(lesson.id);
  const int itemsBefore = item ? Pallomir::Wallet::GetItemCount(item->wallet) : 0;
  Enter(shipped);
  ASSERT_TRUE(TutorialGate::Get().IsShowing()) << "the play screen starts the level's lesson";
  ASSERT_EQ(TutorialOverlayHandler::CurrentCond()->id, lesson.id);
  EXPECT_EQ(rt::Prefs::GetInt(lesson.id, 0), 1) << "stored as it starts";
  LessonPlayer player(*this);
  player.checkPlacement = true;
  const std::string error = player.Play(*ScriptRegistry::Find(lesson.id));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(TutorialGate::Get().IsShowing());
  EXPECT_FALSE(Overlay()->gameObject()->activeSelf());
  EXPECT_EQ(CurrentSceneName(), "PlayScene");
  if (!error.empty()) return;
  if (item) UseTheArmedItem(*item, itemsBefore);
  ExpectTheLevelGoesOn();
}

std::vector<ShippedLesson> Lessons() {
  const std::pair<int, const char*> lessons[] = {
      {1, "zkb_tutorial_1B"},      {3, "zkb_tutorial_3B"},      {5, "zkb_tutorial_5B"},     {7, "zkb_tutorial_7B"},
      {8, "zkb_tutorial_8B"},      {16, "zkb_tutorial_16B"},    {18, "zkb_tutorial_18B"},   {20, "zkb_tutorial_20B"},
      {28, "zkb_tutorial_28B"},    {31, "zkb_tutorial_31B"},    {33, "zkb_tutorial_item_1"}, {38, "zkb_tutorial_item_2"},
      {41, "zkb_tutorial_item_3"}, {131, "zkb_tutorial_131"},   {151, "zkb_tutorial_151"},  {161, "zkb_tutorial_161"},
      {281, "zkb_tutorial_281"},   {321, "zkb_tutorial_321"},   {351, "zkb_tutorial_351"},  {1101, "zkb_tutorial_1101"}};
  std::vector<ShippedLesson> out;
  for (const char* set : {"A", DataSetLoader::MASTER_NAME})
    for (auto [stage, id] : lessons) out.push_back({stage, id, set});
  return out;
}

INSTANTIATE_TEST_SUITE_P(SetA, ShippedLessonsTest, ::testing::ValuesIn(Lessons()), [](const auto& info) {
  return std::string(info.param.set) + "_Level" + std::to_string(info.param.stage);
});

}  // namespace
}  // namespace tuttest
