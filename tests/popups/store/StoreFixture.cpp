/*
 * Prepares the store tests' world and gives the tests ways to reach the store's rows by product
 * key. SetUp loads the catalogue before installing the facade, then steps until the desktop store
 * has answered, so a test starts with a store that can sell. The row helpers read the pool of the
 * registered store popup at each call and keep nothing, so they need that popup opened first. A
 * usual test opens a popup, clicks a buy button, calls Finish, then checks the wallet and the
 * saved data.
 */
#include "StoreFixture.h"

#include <algorithm>

#include "app/store/Tollvane.h"
#include "framework/platform/Context.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "leveldata/LevelTree.h"
#include "popups/store/StoreItem.h"
#include "popups/store/StorePackageItem.h"
#include "popups/store/StorePopupHandler.h"
#include "runtime/Prefs.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Texture.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/vendor/Services.h"
#include "screens/scene/Scene.h"

void StoreFixture::SetUp() {
  PopupsTest::SetUp();
  TollvaneContext* ctx = Pallomir::Context::Tollvane.get();
  ctx->LoadCatalogue();
  MakeLevels(20);
  Pallomir::Store::Tollvane::Install();
  // The 300 coins are the base of the sums in the tests: buying coin660 must give 300 + 660 = 960.
  SetWallet({{"coin", 300}, {"bomb", 1}, {"hammer", 0}});
  std::string prepared;
  Pallomir::Store::Tollvane::PrepareStore([&](const std::string& r) { prepared = r; });
  // The callback writes to a local by reference, so its answer has to arrive in this step, before
  // SetUp returns.
  Step();
  EXPECT_EQ(prepared, "success");
  Step();  // the start's restore
}

void StoreFixture::TearDown() { PopupsTest::TearDown(); }

rt::vendor::DesktopStore* StoreFixture::Desktop() const {
  return dynamic_cast<rt::vendor::DesktopStore*>(rt::vendor::Services::store().get());
}

void StoreFixture::PurchasesEnd(rt::vendor::DesktopStore::Outcome outcome) { Desktop()->SetOutcome(outcome); }

StorePopupHandler* StoreFixture::Store() const {
  rt::GameObject* m = Scene::FindRegisteredPopup(StorePopupHandler::kName);
  return m ? m->GetComponent<StorePopupHandler>() : nullptr;
}

std::vector<std::string> StoreFixture::RowKeys() const {
  std::vector<std::string> keys;
  for (rt::GameObject* row : Store()->poolItems) {
    if (auto* c = row->GetComponent<StoreItem>()) keys.push_back(c->storeKey);
    if (auto* p = row->GetComponent<StorePackageItem>()) keys.push_back(p->storeKey);
  }
  return keys;
}

rt::GameObject* StoreFixture::Row(const std::string& key) const {
  for (rt::GameObject* row : Store()->poolItems) {
    if (auto* c = row->GetComponent<StoreItem>(); c && c->storeKey == key) return row;
    if (auto* p = row->GetComponent<StorePackageItem>(); p && p->storeKey == key) return row;
  }
  return nullptr;
}

void StoreFixture::ClickBuy(const std::string& key) {
  rt::GameObject* row = Row(key);
  // A failed ASSERT leaves only this helper: the calling test runs on without a click.
  ASSERT_NE(row, nullptr) << key;
  rt::Transform* buy = row->transform()->Find("buy");
  ASSERT_NE(buy, nullptr);
  Click(buy->gameObject());
}

void StoreFixture::Finish() {
  // The limit of 600 steps keeps a purchase that never ends from hanging the run; the caller's own
  // checks then show it.
  for (int i = 0; i < 600 && (Scene::IsLocked() || Scene::IsPopupShowing() || Scene::IsPopupClosing()); ++i) Step();
  Settle();
}

bool StoreFixture::Unlocked() const {
  const auto& r = tree->gameData->record();
  return r.HammerUnlocked && r.MagicWandUnlocked && r.HoneyBrushUnlocked;
}

std::string StoreFixture::Stored(const std::string& key) const { return rt::Prefs::GetString(key); }

int StoreFixture::WhiteOverSprite(const rt::Texture2D& shot, rt::Camera* cam, rt::GameObject* sprite, float from, float to) {
  auto* s = sprite ? sprite->GetComponent<rt::tk::Sprite>() : nullptr;
  const rt::tk::SpriteDefinition* d = s ? s->CurrentSprite() : nullptr;
  // -1 fails both kinds of check made on the count, "more than n" and "exactly 0", so a missing
  // sprite or camera cannot pass as an absence of white.
  if (!cam || !d) return -1;
  const rt::Bounds b = d->untrimmedBounds;
  const rt::Vector3 scale = s->scale();
  auto at = [&](float fx, float fy) {
    const rt::Vector3 local{(b.min().x + fx * b.size().x) * scale.x, (b.min().y + fy * b.size().y) * scale.y, 0.f};
    return cam->WorldToScreenPoint(sprite->transform()->TransformPoint(local));
  };
  const rt::Vector3 lo = at(from, 0.f), hi = at(to, 1.f);
  int n = 0;
  // The rectangle is clamped to the picture, so a sprite partly off the screen counts only its
  // visible part.
  for (int y = std::max(0, static_cast<int>(lo.y)); y < std::min(shot.height(), static_cast<int>(hi.y)); ++y)
    for (int x = std::max(0, static_cast<int>(lo.x)); x < std::min(shot.width(), static_cast<int>(hi.x)); ++x) {
      const rt::Color c = shot.GetPixel(x, y);
      n += c.r > 0.96f && c.g > 0.96f && c.b > 0.96f;
    }
  return n;
}
