#pragma once
// Whether a catalogue product can be offered for money: the catalogue is outside input, so a product
// without a price id, with a price that is not a plain decimal number, or a pack with too few reward
// packages to show is left out of the shop (and logged by the caller) rather than sold.
#include <optional>
#include <string>
#include <string_view>

namespace Pallomir {
class ShopItem;
}

namespace Pallomir::Store {

class ProductCheck {
 public:
  // The price text in US dollars, a decimal number with a point ("4.99", "12", "0.5"), in whole
  // cents (499), rounded half up past the second decimal. None for anything else: empty text, signs,
  // blanks, currency marks, more than one point, more than 7 digits before the point or 6 after it.
  static std::optional<int> PriceInCents(std::string_view price);

  // Why the product cannot be sold as a row that shows `rewardsShown` reward packages; none when it can.
  static std::optional<std::string> WhyNotSellable(const ShopItem& product, std::size_t rewardsShown = 0);
};

}  // namespace Pallomir::Store
