// Prices and products read from the catalogue: what the shop can sell, in whole cents.
#include <gtest/gtest.h>

#include "app/store/ProductCheck.h"
#include "framework/store/ShopItem.h"

using Pallomir::Store::ProductCheck;

namespace {

// A third decimal is rounded: 1.005 gives 101 cents and 1.004 gives 100. Signs, currency marks,
// spaces and commas are refused, not skipped. Length is limited too: 9999999.99 is read, while
// 12345678 is refused although its cents would still fit an int.
TEST(ProductCheckTest, PricesReadAsPlainDecimalsInWholeCents) {
  struct Case {
    const char* text;
    std::optional<int> cents;
  };
  for (const Case& c : {Case{"4.99", 499}, Case{"0.99", 99}, Case{"12", 1200}, Case{"0.5", 50}, Case{".5", 50},
                        Case{"5.", 500}, Case{"1.005", 101}, Case{"1.004", 100}, Case{"9999999.99", 999999999},
                        Case{"", std::nullopt}, Case{".", std::nullopt}, Case{"$3.99", std::nullopt},
                        Case{"-1.00", std::nullopt}, Case{"+1", std::nullopt}, Case{" 1.00", std::nullopt},
                        Case{"1,99", std::nullopt}, Case{"1.2.3", std::nullopt}, Case{"free", std::nullopt},
                        Case{"12345678", std::nullopt}, Case{"1.0000001", std::nullopt}})
    EXPECT_EQ(ProductCheck::PriceInCents(c.text), c.cents) << '"' << c.text << '"';
}

// The unchanged product must be sellable first, or the refusals below would prove nothing.
TEST(ProductCheckTest, AProductWithoutPriceIdOrNumberOrEnoughPackagesIsNotSold) {
  Pallomir::ShopItem p;
  p.id = "candy";
  p.productId = "com.nibbleton.pack.candy";
  p.price = "9.99";
  p.rewards = {{"coin", 1}, {"bomb", 1}, {"hammer", 1}, {"magicwand", 1}};
  EXPECT_EQ(ProductCheck::WhyNotSellable(p, 4), std::nullopt);
  // Each change is made on a fresh copy, so a reason comes from that one defect and not from an
  // earlier one.
  auto without = [&](auto change) {
    Pallomir::ShopItem q = p;
    change(q);
    return ProductCheck::WhyNotSellable(q, 4).value_or("");
  };
  EXPECT_EQ(without([](auto& q) { q.productId.clear(); }), "it has no price id");
  EXPECT_EQ(without([](auto& q) { q.price = "cheap"; }), "its price \"cheap\" is not a number");
  // Four packages less one leaves 3, against the 4 asked for.
  EXPECT_EQ(without([](auto& q) { q.rewards.pop_back(); }), "it has 3 reward packages, the row shows 4");
}

}  // namespace
