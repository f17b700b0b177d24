// The board mask's cell windows, the placing of the instruction and the Use button, and the two
// notices: the SHUFFLE word and the frog's instruction.
#include "PlayFixture.h"
#include "app/play/UIMask.h"
#include "engine/QKVRelay.h"
#include "runtime/tk/TextMesh.h"

namespace playtest {
namespace {

class OverlayMaskTest : public PlayTest {};

TEST_F(OverlayMaskTest, WindowsOpenOnlyThePlayableCellsAndFollowTheirRows) {
  // Holes round the edge, and an invisible obstruction in the middle.
  Data::Level* level = LevelAt(0, 1);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const bool hole = x == 0 || x == 8 || y == 0 || y >= 7;
      level->panels[static_cast<size_t>(Data::ArrayIndex(x, y))] =
          static_cast<int>(hole ? Data::PanelCode::EmptyPanel : Data::PanelCode::BasicPanel);
    }
  level->panels[static_cast<size_t>(Data::ArrayIndex(4, 3))] = static_cast<int>(Data::PanelCode::InvisibleObstructionPanel);
  Play(level);
  PlayOverlayHandler* o = Overlay();
  const int playable = 7 * 6 - 1;
  EXPECT_EQ(static_cast<int>(o->masks.size()), playable);
  EXPECT_EQ(InUse("mask2"), playable);
  const float rootY = o->maskRoot->localPosition().y;
  const float size = GM()->Size();
  // The instruction one unit above the top playable row (row 6), the Use button two below the bottom one.
  EXPECT_NEAR(o->itemText->transform()->localPosition().y, rootY + GM()->Item(1, 6)->LocalPosition().y + 1.f, 1e-4f);
  EXPECT_NEAR(o->useItemBtn->transform()->localPosition().y, rootY + GM()->Item(1, 1)->LocalPosition().y - 2.f, 1e-4f);
  for (UIMask* m : o->masks) EXPECT_NEAR(m->size.x, size, 1e-5f);
  // A second message replaces every window.
  Screen()->Repositioning();
  EXPECT_EQ(static_cast<int>(o->masks.size()), playable);
  Frame();
  EXPECT_EQ(InUse("mask2"), playable);

  // Armed, the cover is cut at the windows: the middle of an open cell is uncovered, the obstruction's
  // cell and a hole are covered.
  o->SetEquipment(GAME_ITEM::BOMB);
  Frame();
  auto* cover = o->boardMask->transform()->Find("Background")->gameObject()->GetComponent<BoardMaskMesh>();
  auto covered = [cover](const Board* b, const PlayOverlayHandler* overlay) {
    const rt::Vector3 p = cover->transform()->InverseTransformPoint(
        overlay->maskRoot->TransformPoint({b->LocalPosition().x, b->LocalPosition().y, 0.f}));
    for (const rt::Rect& r : cover->Pieces())
      if (r.Contains({p.x, p.y})) return true;
    return false;
  };
  EXPECT_FALSE(covered(GM()->Item(2, 2), o));
  EXPECT_TRUE(covered(GM()->Item(4, 3), o)) << "an invisible obstruction stays covered";
  EXPECT_TRUE(covered(GM()->Item(0, 0), o)) << "a hole stays covered";
  EXPECT_FALSE(o->useItemBtn->activeSelf()) << "showing the mask hides the Use button";
}

TEST_F(OverlayMaskTest, TheShuffleWordAndTheFrogsInstruction) {
  Play(LevelAt(0, 1));
  QKVRelay::FireOnShuffle();
  EXPECT_EQ(InUse("WordEffect"), 1);
  EXPECT_EQ(Playing("move5_alert"), 1) << "the word SHUFFLE sounds the alert";
  Frames(120);
  EXPECT_EQ(InUse("WordEffect"), 0) << "the word goes back by itself";
  ASSERT_TRUE(GameManager::OnEnableFrogJump);
  GameManager::OnEnableFrogJump(true);
  EXPECT_EQ(Overlay()->itemText->text(), "PICK MY LANDING SQUARE.\n I'M ABOUT TO SMASH SOME JEWEL!");
  EXPECT_TRUE(Overlay()->boardMask->activeSelf());
  GameManager::OnEnableFrogJump(false);
  EXPECT_FALSE(Overlay()->boardMask->activeSelf());
}

}  // namespace
}  // namespace playtest
