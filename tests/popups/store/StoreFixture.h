#pragma once
// The store's popups as the program builds them (over the level-flow popups' fixture), with the
// shipped catalogue, the billing facade installed and the desktop store prepared: a purchase asks the
// sandbox sheet unless the test tells the store how purchases end.
#include <string>
#include <vector>

#include "popups/PopupsFixture.h"
#include "runtime/vendor/Desktop.h"

class StorePopupHandler;
namespace rt {
class Camera;
class GameObject;
class Texture2D;
}  // namespace rt

class StoreFixture : public PopupsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  rt::vendor::DesktopStore* Desktop() const;
  // Purchases end as told, without the sheet.
  void PurchasesEnd(rt::vendor::DesktopStore::Outcome outcome);

  StorePopupHandler* Store() const;
  // The keys of the store's rows, in list order (hidden rows too).
  std::vector<std::string> RowKeys() const;
  // The row of a product, or none.
  rt::GameObject* Row(const std::string& key) const;
  // Clicks the row's buy button (through the list's camera, as a player would).
  void ClickBuy(const std::string& key);
  // Runs until the screens settle and no purchase waits.
  void Finish();

  // White pixels of the screenshot over a stretch of a sprite's picture, as the camera draws it: the
  // columns from `from` to `to` (fractions of the sprite's untrimmed width, left to right), its whole
  // height. A tag's own lettering is its only white.
  static int WhiteOverSprite(const rt::Texture2D& shot, rt::Camera* cam, rt::GameObject* sprite, float from, float to);

  bool Unlocked() const;
  std::string Stored(const std::string& key) const;
};
