// The records the screens and popups share: the buy-popup item ids, the buyer state, the starter-pack
// offer state, and the screen catalogue that every layer registers its members with.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/records/PopupRecords.h"
#include "app/records/StarterPackPopupState.h"
#include "app/store/Tollvane.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "framework/CatalogueFixture.h"
#include "framework/FrameworkFixture.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "leveldata/LevelTree.h"
#include "runtime/Prefs.h"
#include "screens/scene/ScreenCatalog.h"
#include "screens/scene/ScreenServices.h"

namespace {

using Pallomir::Store::Tollvane;

class SharedRecordsTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Pallomir::NativeInterface::SetExt(std::make_shared<FakeExt>());
  }
};

TEST(BuyItemTypeTest, TheWalletIdIsTheNameInLowerCase) {
  struct Row {
    BUY_ITEM_TYPE type;
    const char* id;
  };
  // Only the first row needs its type spelled out: it fixes the type of the list, and the bare
  // braces after it are converted to it. The last row casts a bare number to the type, to show
  // that such a value gets no wallet id.
  for (Row r : {Row{BUY_ITEM_TYPE::BOMB, "bomb"}, {BUY_ITEM_TYPE::MOVE, "move"}, {BUY_ITEM_TYPE::SCORE, "score"},
                {BUY_ITEM_TYPE::HAMMER, "hammer"}, {BUY_ITEM_TYPE::MAGICWAND, "magicwand"},
                {BUY_ITEM_TYPE::HONEYBRUSH, "honeybrush"}, {static_cast<BUY_ITEM_TYPE>(9), ""}})
    EXPECT_EQ(WalletItemId(r.type), r.id);
}

TEST_F(SharedRecordsTest, AFreshInstallIsNoBuyerUntilTheFlagIsSetAndTheKeyHoldsYes) {
  EXPECT_EQ(Tollvane::BuyerKey(), "com.pallomir.nibbleton.isRich");
  EXPECT_FALSE(Tollvane::IsRich());
  Tollvane::SetIsRich(true);
  EXPECT_EQ(rt::Prefs::GetString(Tollvane::BuyerKey()), "yes");
  // The next start reads it back.
  Tollvane::Reset();
  // Reset drops the state in memory but leaves the preferences, so this answer can come only from
  // the stored "yes".
  EXPECT_TRUE(Tollvane::IsRich());
  // The screen manager asks the same state once it is installed.
  EXPECT_FALSE(ScreenServices::BuyerState().IsRich());
  Tollvane::InstallBuyerState();
  EXPECT_TRUE(ScreenServices::BuyerState().IsRich());
}

TEST_F(SharedRecordsTest, AWalletHoldingANonConsumableMakesABuyer) {
  // Both items are in the catalogue before anything is gained. The first check below shows that
  // being listed is not enough: the wallet has to hold the item.
  nibtest::MakeCatalogue({{"coin", 0, true}, {"adfree", 0, false}});
  EXPECT_FALSE(Tollvane::IsRich());
  // SetIsRich is not called in this test; the gain alone turns the answer. The key is read after
  // IsRich has been asked, so the test does not tell which of the two calls writes it.
  Pallomir::Wallet::Gain("adfree", 1, "test", 0);
  EXPECT_TRUE(Tollvane::IsRich());
  EXPECT_EQ(rt::Prefs::GetString(Tollvane::BuyerKey()), "yes");
}

TEST_F(SharedRecordsTest, TheStarterPackIsOfferedFromLevelSeventeen) {
  EXPECT_FALSE(StarterPackPopupState::IsShowed());
  EXPECT_FALSE(StarterPackPopupState::IsPurchased());
  EXPECT_FALSE(StarterPackPopupState::IsClearStarterPackStage());  // no controller, no level
  GameManager* gm = PuzzlePrefabs::CreatePuzzleBoard();
  Data::Theme theme;
  // A level's number is the theme's base plus its index in the theme plus one: 10 + 5 + 1 = 16
  // here, and 10 + 6 + 1 = 17 further down.
  theme.baseIndex = 10;
  Data::Level level;
  level.Initialize(5, &theme);  // level 16
  gm->SetCurrentLevel(&level);
  EXPECT_FALSE(StarterPackPopupState::IsClearStarterPackStage());
  // The same object is filled again without another SetCurrentLevel, and the answer still changes.
  // The manager therefore refers to this level and keeps no copy of it.
  level.Initialize(6, &theme);  // level 17
  EXPECT_TRUE(StarterPackPopupState::IsClearStarterPackStage());
  rt::Prefs::SetInt("STARTER_PACK_SHOWED", 1);
  rt::Prefs::SetInt("STARTER_PACK_BUY", 1);
  EXPECT_TRUE(StarterPackPopupState::IsShowed());
  EXPECT_TRUE(StarterPackPopupState::IsPurchased());
  // The level is a local variable, so the manager has to let go of it before the test returns, or
  // it would be left pointing at a dead object.
  gm->SetCurrentLevel(nullptr);
}

TEST_F(SharedRecordsTest, TheCatalogueBuildsItsMembersUnderTheirRootsApartFromEachOther) {
  // The builder puts the member exactly where the catalogue tells it to, so the distance measured
  // below is the catalogue's own choice.
  auto builder = [](rt::Transform* root, const std::string& name, rt::Vector3 at) {
    SceneMember::Layout layout;
    layout.position = at;
    return SceneMember::Build(root, name, layout);
  };
  ScreenCatalog::Add(ScreenCatalog::Root::GameScene, "AScene", builder);
  ScreenCatalog::Add(ScreenCatalog::Root::PopupWnd, "APopup", builder);
  ScreenCatalog::Add(ScreenCatalog::Root::GameScene, "AScene", builder);  // again: replaced, not doubled
  EXPECT_EQ(ScreenCatalog::Names(ScreenCatalog::Root::GameScene), std::vector<std::string>{"AScene"});
  auto roots = SceneMember::BuildRoots();
  ScreenCatalog::BuildAll(roots);
  rt::GameObject* scene = roots.gameScene->transform()->Find("AScene") ? roots.gameScene->transform()->Find("AScene")->gameObject() : nullptr;
  rt::GameObject* popup = roots.popupWnd->transform()->Find("APopup") ? roots.popupWnd->transform()->Find("APopup")->gameObject() : nullptr;
  // Stops here if either member is missing, because the next check goes through both pointers.
  ASSERT_TRUE(scene && popup);
  // Two members of different roots stand at least 1000 units apart in x.
  EXPECT_GE(std::abs(scene->transform()->position().x - popup->transform()->position().x), 1000.f);
  EXPECT_EQ(ScreenCatalog::Build(roots, "Nothing"), nullptr);
  // Also takes the test's builders out of the catalogue, so that later tests do not build them.
  rt::ResetAll();
  EXPECT_FALSE(ScreenCatalog::Has("AScene"));
}

}  // namespace
