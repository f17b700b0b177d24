/*
 * Reads catalogue prices as whole cents by digit arithmetic, which avoids floating-point error,
 * and uses that reading to tell why a product cannot be sold.
 */
#include "app/store/ProductCheck.h"

#include "framework/store/ShopItem.h"

namespace Pallomir::Store {

namespace {
// Seven digits keep the largest result, 1,000,000,000 cents after rounding up, within an int.
constexpr std::size_t kMaxWholeDigits = 7;
constexpr std::size_t kMaxFractionDigits = 6;
}  // namespace

std::optional<int> ProductCheck::PriceInCents(std::string_view price) {
  std::size_t point = price.find('.');
  std::string_view whole = price.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : price.substr(point + 1);
  // One side may be missing: ".5" gives 50 and "5." gives 500, but "." alone is no price.
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (whole.size() > kMaxWholeDigits || fraction.size() > kMaxFractionDigits) return std::nullopt;
  auto digits = [](std::string_view s) {
    for (char c : s)
      if (c < '0' || c > '9') return false;
    return true;
  };
  if (!digits(whole) || !digits(fraction)) return std::nullopt;
  long long cents = 0;
  for (char c : whole) cents = cents * 10 + (c - '0');
  cents *= 100;
  // Two decimals are cents; the third rounds them.
  for (std::size_t i = 0; i < 2; ++i) cents += (i < fraction.size() ? fraction[i] - '0' : 0) * (i == 0 ? 10 : 1);
  // "4.995" makes 499 cents, then the third digit lifts it to 500; later digits are ignored.
  if (fraction.size() > 2 && fraction[2] >= '5') ++cents;
  return static_cast<int>(cents);
}

// Only the first reason found is returned; empty means sellable.
std::optional<std::string> ProductCheck::WhyNotSellable(const ShopItem& product, std::size_t rewardsShown) {
  if (product.GetPriceID().empty()) return "it has no price id";
  if (!PriceInCents(product.price)) return "its price \"" + product.price.substr(0, 32) + "\" is not a number";
  if (product.rewards.size() < rewardsShown)
    return "it has " + std::to_string(product.rewards.size()) + " reward packages, the row shows " + std::to_string(rewardsShown);
  return std::nullopt;
}

}  // namespace Pallomir::Store
