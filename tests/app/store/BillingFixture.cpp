/*
 * Sets up and drives a billing test on fakes, with no real store or network answer involved. SetUp
 * installs the fake store and analytics and then the facade; BuildWorld creates the platform and
 * catalogue components and the level tree. Prepare runs the frame that asks the store to
 * initialise and answers it. Buy then collects the facade's answers in a shared list, while
 * StoreSells plays the store's side. Buy needs BuildWorld first, because the context pointer is
 * null until then.
 */
#include "BillingFixture.h"

#include "app/store/Tollvane.h"
#include "framework/platform/Context.h"
#include "framework/platform/PlatformContext.h"
#include "framework/store/ShopItem.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "leveldata/DataContainer.h"
#include "leveldata/JsonFileSystem.h"
#include "leveldata/LevelTree.h"
#include "leveldata/ResourceFileSystem.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/Resources.h"
#include "runtime/net/Reachability.h"
#include "runtime/vendor/Services.h"

void BillingFixture::SetUp() {
  FrameworkTest::SetUp();
  log = std::make_unique<rt::LogCapture>();
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  rt::net::SetReachabilityOverride(rt::net::NetworkReachability::ViaLocalArea);
  Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::ResourceFileSystem>());
  store = std::make_shared<rt::vendor::FakeStore>();
  rt::vendor::Services::Install(store);
  ga = std::make_shared<rt::vendor::FakeGameAnalytics>();
  rt::vendor::Services::Install(ga);
  Pallomir::Store::Tollvane::Install();
}

void BillingFixture::TearDown() {
  // The reachability override is global, so it is cleared here or it would carry over into the
  // next test.
  rt::net::SetReachabilityOverride(std::nullopt);
  log.reset();
  FrameworkTest::TearDown();
}

void BillingFixture::BuildWorld() {
  // The catalogue is loaded inside the build step, so it is already there when the components
  // wake.
  rt::BuildThenWake([this] {
    rt::GameObject* go = rt::GameObject::Create("__PallomirPlatform__");
    platform = go->AddComponent<PlatformContext>();
    ctx = go->AddComponent<TollvaneContext>();
    ctx->LoadCatalogue();
  });
  auto owned = std::make_unique<Data::Root>();
  // This raw pointer lets tests read the tree; ownership passes to the global root below.
  tree = owned.get();
  owned->gameData = std::make_unique<Data::GameData>();
  owned->gameData->key = "gamedata";
  auto theme = std::make_unique<Data::Theme>();
  theme->key = "theme0";
  auto level = std::make_unique<Data::Level>();
  level->key = "level0";
  theme->levels.push_back(std::move(level));
  owned->themes.push_back(std::move(theme));
  owned->Initialize();
  ::Root::SetData(std::move(owned));
  built = true;
}

void BillingFixture::Prepare() {
  // Tests that built the world themselves, to change it first, keep theirs.
  if (!built) BuildWorld();
  Frame();  // the catalogue holder starts: the store is asked to initialise
  store->AnswerInitialized();
}

void BillingFixture::Buy(const std::string& productId) {
  const Pallomir::ShopItem* product = ctx->GetShopItemByID(productId);
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_NE(product, nullptr) << productId;
  Pallomir::Store::Tollvane::AskForBuy(product->GetPriceID(), product->consumable(),
                                       [this](const std::string& result) { answers.push_back(result); });
}

bool BillingFixture::StoreSells(const std::string& productId, const std::string& order) {
  return store->AnswerPurchase(productId, order);
}

int BillingFixture::Coins() const { return Pallomir::Wallet::GetItemCount("coin"); }

bool BillingFixture::ItemsUnlocked() const {
  const auto& r = tree->gameData->record();
  return r.HammerUnlocked && r.MagicWandUnlocked && r.HoneyBrushUnlocked;
}

int BillingFixture::Asserted(std::string_view message) const {
  std::string text;
  // Logged assertions carry underscores for spaces, so "priceID is null" is searched as
  // "priceID_is_null".
  for (char c : message) text.push_back(c == ' ' ? '_' : c);
  int n = 0;
  for (const auto& line : log->Lines())
    if (line.text.rfind("[ASSERT]_", 0) == 0 && line.text.find(text) != std::string::npos) ++n;
  return n;
}
