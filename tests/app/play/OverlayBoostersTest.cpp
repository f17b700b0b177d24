// The play overlay's booster buttons and boosters, driven by taps at the buttons and at the cells: the
// item buttons' lock, count and plus; the hammer, the magic wand and the bomb; buying an item not
// owned; disarming; and the input gate.
#include <algorithm>
#include <map>
#include <set>

#include "PlayFixture.h"
#include "app/hud/ToggleButton.h"
#include "app/play/ItemButton.h"
#include "engine/GamePiece.h"
#include "engine/HintHandler.h"
#include "engine/QKVRelay.h"
#include "framework/platform/Profile.h"
#include "framework/store/Wallet.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/TextMesh.h"

namespace playtest {
namespace {

// Drives the boosters through real taps and checks what they leave on the board, in the wallet and
// in the logged events. Set-up unlocks the three boosters and stocks the wallet before a level is
// entered, and a relay listener collects the cells of destroyed pieces. A test first adjusts the
// level, the records or the wallet, then enters the level, arms a booster and taps a cell. A
// booster runs over many frames with the input gate closed, so the tests count frames or wait for
// the gate before they compare. Panel layers count repeated hits, which the list of destroyed
// pieces cannot show reliably.
class OverlayBoostersTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Data::GameDataRecord& r = Tree()->gameData->record();
    r.HammerUnlocked = r.MagicWandUnlocked = r.HoneyBrushUnlocked = true;
    Pallomir::Wallet::Gain("hammer", 2, "", 0.f);
    Pallomir::Wallet::Gain("magicwand", 1, "", 0.f);
    Pallomir::Wallet::Gain("honeybrush", 1, "", 0.f);
    // The cell is read from the piece's owner at the moment of the event and stored as a point, so
    // the entry stays valid after the piece has left the cell. A piece without an owner has no
    // cell to record and is skipped.
    QKVRelay::OnPieceDestroy.Add([this](GamePiece* gp) {
      if (gp && gp->Owner()) destroyed.push_back(gp->Owner()->PT);
    });
  }
  // Taps a cell of the board where the board camera shows it, and lets the tap through.
  void TapCell(int x, int y) { Tap(At(GM()->Item(x, y))); }
  void TapToggle(ToggleButton* t) { TapOverlay(t->gameObject()); }
  // Frames until the board has settled again after a booster.
  void SettleBoard() {
    // The gate alone is not enough: the pump must also be idle and the board stable before its
    // layers are read again. The wait gives up after ten seconds and reports nothing, so a board
    // that never settles shows up in the checks that follow.
    RunUntil([this] { return PlayOverlayHandler::CanUseItem() && GM()->IsIdlePump() && GM()->IsStable(); }, 10.0);
  }
  // Cells in the order their pieces were destroyed. A cell appears again if a later piece is
  // destroyed there, so tests look for membership or compare only the head of the list.
  std::vector<Point> destroyed;
};

TEST_F(OverlayBoostersTest, ItemButtonsShowTheLockTheCountOrThePlus) {
  // Spends the single brush from set-up, so that its button starts unlocked with a count of zero.
  Pallomir::Wallet::Use("honeybrush", 1, "", 0.f);
  Tree()->gameData->record().MagicWandUnlocked = false;
  Play(LevelAt(0, 1));
  PlayOverlayHandler* o = Overlay();
  auto* hammer = o->itemButtons[0];
  auto* wand = o->itemButtons[1];
  auto* brush = o->itemButtons[2];
  EXPECT_FALSE(hammer->isLocked);
  EXPECT_EQ(hammer->itemCount->text(), "2");
  EXPECT_FALSE(hammer->plusIcon->activeSelf());
  EXPECT_TRUE(wand->isLocked);
  EXPECT_TRUE(wand->lockIcon->activeSelf());
  EXPECT_FALSE(wand->contents->activeSelf());
  EXPECT_FALSE(wand->boxCollider->enabled()) << "a locked button takes no touches";
  EXPECT_TRUE(brush->plusIcon->activeSelf()) << "unlocked, none owned: the plus";
  EXPECT_FALSE(brush->itemCount->gameObject()->activeSelf());
  // The wallet changes: the counts follow, a locked button keeps what it showed.
  const std::string wandText = wand->itemCount->text();
  Pallomir::Wallet::Gain("hammer", 3, "", 0.f);
  Pallomir::Wallet::Gain("magicwand", 4, "", 0.f);
  EXPECT_EQ(hammer->itemCount->text(), "5");
  // Five wands are owned by now, yet the locked button's label must not have been rewritten.
  EXPECT_EQ(wand->itemCount->text(), wandText);
  // The cheat switch unlocks all three.
  Pallomir::Profile::SetUserLv(Pallomir::Profile::ENABLE_CHEAT);
  o->ResetItems();
  for (ItemButton* b : o->itemButtons) EXPECT_FALSE(b->isLocked);
}

TEST_F(OverlayBoostersTest, TheHammerOnColumnSevenIsMirroredSpendsOneAndBlocksInputWhileItStrikes) {
  Data::Level* level = LevelAt(0, 1);
  // Panels and strengths are parallel arrays under the same cell index, and both are set before
  // the level is entered. Five layers leave enough for the two strikes measured at the end.
  level->panels[static_cast<size_t>(Data::ArrayIndex(5, 2))] = static_cast<int>(Data::PanelCode::SnowPanel);
  level->strengths[static_cast<size_t>(Data::ArrayIndex(5, 2))] = 5;
  Play(level);
  TapToggle(Overlay()->hammerItem);
  ASSERT_EQ(Overlay()->Equipment(), GAME_ITEM::HAMMER);
  EXPECT_TRUE(Overlay()->boardMask->activeSelf());
  EXPECT_EQ(Overlay()->itemText->text(), "Choose a cookie you want to remove!");
  EXPECT_NEAR(Overlay()->hammerItem->transform()->localPosition().z, -10.f, 1e-4f);
  TapCell(7, 4);
  EXPECT_FALSE(PlayOverlayHandler::CanUseItem());
  EXPECT_EQ(Overlay()->Equipment(), GAME_ITEM::NONE);
  EXPECT_FALSE(Overlay()->boardMask->activeSelf());
  ASSERT_EQ(InUse("item_hammer"), 1);
  EXPECT_LT(QVPool::GetUsingItems("item_hammer")[0]->transform()->localScale().x, 0.f) << "mirrored on column 7";
  // The tap disarms the toggle and closes the gate at once, but the wallet is charged later, so
  // the count still reads 2 here and 1 after the strike.
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("hammer"), 2) << "spent only when it strikes";
  Frames(36);  // 0.6 s: it has struck
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("hammer"), 1);
  EXPECT_FALSE(PlayOverlayHandler::CanUseItem());
  Frames(40);
  EXPECT_TRUE(PlayOverlayHandler::CanUseItem());
  EXPECT_NE(std::find(destroyed.begin(), destroyed.end(), Point(7, 4)), destroyed.end());
  EXPECT_EQ(InUse("item_hammer"), 0);
  EXPECT_EQ(services->Named("Use_Item").back().values[0], "Hammer");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the rest of the event open.
  EXPECT_EQ(services->design.back().rfind("resource:use:hammer:", 0), 0u);
  EXPECT_EQ(services->economy, std::vector<std::string>{"hammer 1"});
  // On column 5 it is not mirrored; it strikes whatever the cell holds (a waffle here), twice.
  SettleBoard();
  // Read only after the board has settled, so that the first hammer's aftermath is not counted as
  // part of the second strike.
  const int layers = GM()->Item(5, 2)->Panel()->Durability();
  TapToggle(Overlay()->hammerItem);
  TapCell(5, 2);
  ASSERT_EQ(InUse("item_hammer"), 1);
  EXPECT_GT(QVPool::GetUsingItems("item_hammer")[0]->transform()->localScale().x, 0.f);
  Frames(80);
  EXPECT_EQ(layers - GM()->Item(5, 2)->Panel()->Durability(), 2);
}

TEST_F(OverlayBoostersTest, TheWandHitsItsColourFromTheTopRowDownAndRefusesUnsuitableCells) {
  Data::Level* level = LevelAt(0, 1);
  Play(level);
  GameManager* gm = GM();
  // A known board: the colours by column, a coin piece at (0, 0).
  for (Board* b : gm->Boards()) b->ResetPiece(gm->BasicPieceType(), (b->X() + b->Y()) % 4, -1);
  // The pattern would give this cell colour 0; index 5 makes it the coin that the wand must
  // refuse.
  gm->Item(0, 0)->ResetPiece(gm->BasicPieceType(), 5, -1);
  Frames(2);
  TapToggle(Overlay()->magicwandItem);
  ASSERT_EQ(Overlay()->Equipment(), GAME_ITEM::MAGICWAND);
  TapCell(0, 0);  // a coin: refused
  EXPECT_EQ(Overlay()->Equipment(), GAME_ITEM::NONE);
  EXPECT_TRUE(PlayOverlayHandler::CanUseItem());
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("magicwand"), 1) << "nothing spent";

  TapToggle(Overlay()->magicwandItem);
  // The pattern gives (2 + 1) % 4 = 3 here.
  const int colour = gm->Item(2, 1)->ColorIndex();
  std::vector<Point> expected;
  // Row 8 is the top row, so y runs downwards. For colour 3 the list begins (3, 8), (7, 8), (0,
  // 7), (4, 7), (8, 7). It is built before the tap, while the pattern still stands.
  for (int y = 8; y >= 0; --y)
    for (int x = 0; x < 9; ++x)
      if (gm->Item(x, y)->ColorIndex() == colour && !(x == 0 && y == 0)) expected.push_back({x, y});
  TapCell(2, 1);
  RunUntil([] { return PlayOverlayHandler::CanUseItem(); }, 10.0);
  Frames(30);
  // Only as many entries as expected are compared, so pieces destroyed afterwards do not matter.
  // The minimum keeps the range inside the list when too few were hit, and the comparison then
  // fails on length.
  std::vector<Point> hit(destroyed.begin(), destroyed.begin() + std::min(destroyed.size(), expected.size()));
  EXPECT_EQ(hit, expected) << "top row first, each row from the left";
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("magicwand"), 0);
  EXPECT_EQ(services->Named("Use_Item").back().values[0], "MagicWand");
}

// The wand is done only when its last hits have landed: a link drawn as soon as the board says it is
// stable again must not be cut by a late hit or by the pieces falling into the cleared cells.
TEST_F(OverlayBoostersTest, ALinkStartedWhenTheBoardIsStableAfterTheWandIsWhole) {
  Play(LevelAt(0, 1));
  GameManager* gm = GM();
  for (Board* b : gm->Boards()) b->ResetPiece(gm->BasicPieceType(), (b->X() + b->Y()) % 4, -1);
  Frames(2);
  TapToggle(Overlay()->magicwandItem);
  TapCell(4, 4);
  ASSERT_FALSE(PlayOverlayHandler::CanUseItem());
  ASSERT_TRUE(RunUntil([gm] { return PlayOverlayHandler::CanUseItem() && gm->IsIdlePump() && gm->IsStable(); }));
  gm->Hints()->GetHintPieces();
  // A copy, so the cells to draw through stay fixed while the link is played.
  const std::vector<Board*> link = gm->Hints()->Hint();
  ASSERT_GE(link.size(), 3u);
  const int moves = gm->Moves();
  // Drops the wand's own hits; otherwise a cell it had cleared would pass as cleared by the link.
  destroyed.clear();
  rt::Input::InjectTouch(0, rt::TouchPhase::Began, At(link.front()));
  Frame();
  // Each touch gets its own frame, so the link grows cell by cell as under a moving finger.
  for (size_t i = 1; i < link.size(); ++i) {
    rt::Input::InjectTouch(0, rt::TouchPhase::Moved, At(link[i]));
    Frame();
  }
  rt::Input::InjectTouch(0, rt::TouchPhase::Ended, At(link.back()));
  Frames(60);
  EXPECT_EQ(gm->Moves(), moves + 1) << "the link was taken as a move";
  for (const Board* b : link)
    EXPECT_TRUE(std::find(destroyed.begin(), destroyed.end(), b->PT) != destroyed.end()) << b->PT.ToString() << " cleared";
}

TEST_F(OverlayBoostersTest, TheBombHitsItsCellThreeTimesAndItsOrthogonalNeighboursTwice) {
  // Waffle layers under the target, a neighbour and a diagonal cell count the hits each takes.
  Data::Level* level = LevelAt(0, 1);
  for (auto [x, y] : {std::pair{4, 4}, {5, 4}, {5, 5}}) {
    level->panels[static_cast<size_t>(Data::ArrayIndex(x, y))] = static_cast<int>(Data::PanelCode::SnowPanel);
    level->strengths[static_cast<size_t>(Data::ArrayIndex(x, y))] = 5;
  }
  Play(level);
  auto layers = [this](int x, int y) { return GM()->Item(x, y)->Panel()->Durability(); };
  const int target = layers(4, 4), side = layers(5, 4), corner = layers(5, 5);
  // The bomb is handed out directly, with no toggle tapped and no wallet item behind it.
  Overlay()->AllocateStartBombItem();
  EXPECT_EQ(Overlay()->itemText->text(), "Select a block to use the bomb!");
  TapCell(2, 2);
  EXPECT_TRUE(Overlay()->useItemBtn->activeSelf());
  EXPECT_EQ(Overlay()->targetBoard, GM()->Item(2, 2));
  Frames(10);
  TapCell(4, 4);  // moves the bomb
  Frames(10);
  EXPECT_EQ(Overlay()->targetBoard, GM()->Item(4, 4));
  // The second tap moved the bomb: one pooled object is in use, not one for each tapped cell.
  EXPECT_EQ(InUse("item_bomb"), 1);
  EXPECT_NE(GM()->Item(6, 4)->ReadyBombView(), nullptr);
  // The reach is taken before Use, while the bomb still waits on its target.
  const auto reach = GM()->Item(4, 4)->GetBoardsFromRadius(4.f);
  TapOverlay(Overlay()->useItemBtn);
  EXPECT_EQ(Overlay()->Equipment(), GAME_ITEM::NONE);
  EXPECT_EQ(InUse("item_bomb"), 0);
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("hammer"), 2) << "the bomb spends nothing";
  Frames(60);
  auto gone = [this](Point p) { return std::find(destroyed.begin(), destroyed.end(), p) != destroyed.end(); };
  for (Board* b : reach) {
    // Waffle cells are left out here because their hits are measured by the layers lost below.
    if (b->PND() && !b->PND()->Is(Data::PanelCode::SnowPanel)) {
      EXPECT_TRUE(gone(b->PT)) << b->PT.ToString();
    }
  }
  // Differences are compared, so the starting durability does not matter: the target loses 3
  // layers, the side neighbour 2 and the diagonal 1.
  EXPECT_EQ(target - layers(4, 4), 3);
  EXPECT_EQ(side - layers(5, 4), 2);
  EXPECT_EQ(corner - layers(5, 5), 1);
}

TEST_F(OverlayBoostersTest, AToggleWithNoItemPausesAndOffersToBuyThenResumes) {
  Pallomir::Wallet::Use("honeybrush", 1, "", 0.f);
  // Keeps the popup open until the test closes it, so the paused state can be observed in between.
  Popup("BuyPopup")->hold = true;
  Play(LevelAt(0, 1));
  TapToggle(Overlay()->honeybrushItem);
  EXPECT_EQ(Overlay()->Equipment(), GAME_ITEM::NONE) << "a bought item is not armed by itself";
  EXPECT_FALSE(Overlay()->honeybrushItem->IsOn());
  ASSERT_EQ(Popup("BuyPopup")->opened, 1);
  // The fallback is a different item from the expected one, so a missing parameter cannot pass.
  EXPECT_EQ(rt::AnyOr(Popup("BuyPopup")->params[0], BUY_ITEM_TYPE::BOMB), BUY_ITEM_TYPE::HONEYBRUSH);
  EXPECT_EQ(GM()->State(), QKV_GAMESTATE::PAUSE);
  // The purchase is credited before the popup closes. The one brush was spent at the start, so the
  // button must end at 3.
  Pallomir::Wallet::Gain("honeybrush", 3, "buy", 0.f);
  Popup("BuyPopup")->Close(BUY_RESULT::BUY);
  Settle();
  EXPECT_EQ(GM()->State(), QKV_GAMESTATE::PLAY);
  EXPECT_EQ(Overlay()->itemButtons[2]->itemCount->text(), "3");
}

TEST_F(OverlayBoostersTest, AMoveBonusTimeOrTheEndDisarmAndUseWithNothingArmedOnlyClicks) {
  Play(LevelAt(0, 1));
  TapOverlay(Overlay()->useItemBtn);  // hidden: nothing happens
  Overlay()->OnClickUse(nullptr);
  // One click in total: the direct call made it, and the tap on the hidden button made none.
  EXPECT_EQ(Playing("button_click"), 1);
  // Each pass arms the hammer afresh, so each relay event is shown to disarm by itself.
  for (auto disarm : {&QKVRelay::FireOnPlayerMove, &QKVRelay::FireOnStartBonus}) {
    TapToggle(Overlay()->hammerItem);
    ASSERT_EQ(Overlay()->Equipment(), GAME_ITEM::HAMMER);
    disarm();
    EXPECT_EQ(Overlay()->Equipment(), GAME_ITEM::NONE);
    EXPECT_FALSE(Overlay()->boardMask->activeSelf());
    EXPECT_FALSE(Overlay()->hammerItem->IsOn());
  }
  // Arming outside play only switches the toggle back.
  GM()->Pause();
  TapToggle(Overlay()->hammerItem);
  EXPECT_EQ(Overlay()->Equipment(), GAME_ITEM::NONE);
  EXPECT_FALSE(Overlay()->hammerItem->IsOn());
}

TEST_F(OverlayBoostersTest, TheInputGateOpensOnEntryAndTheRelayReachesNoLeftOverlay) {
  Play(LevelAt(0, 1));
  // The gate is static and outlives the overlay, so a value left closed here would carry into the
  // next level unless entry opens it.
  PlayOverlayHandler::SetCanUseItem(false);  // a booster routine cut short by leaving
  Scene::ChangeTo("WorldScene", std::string("NONE"));
  ASSERT_TRUE(RunUntil([this] { return !world->entries.empty(); }));
  QKVRelay::FireOnShuffle();
  EXPECT_EQ(InUse("WordEffect"), 0);
  Play(LevelAt(0, 2));
  EXPECT_TRUE(PlayOverlayHandler::CanUseItem());
  QKVRelay::FireOnShuffle();
  // Exactly one effect: a second would mean that the overlay of the level already left still
  // answers the relay.
  EXPECT_EQ(InUse("WordEffect"), 1);
}

}  // namespace
}  // namespace playtest
