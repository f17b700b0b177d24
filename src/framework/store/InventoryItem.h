#pragma once
// An item the player holds, with its count. A negative count or 2147483647 means infinite.
#include <cstdint>
#include <string>

namespace Pallomir {

class InventoryItem {
 public:
  static constexpr int kInfinite = 2147483647;

  std::string id;
  std::string name;
  int count = 0;
  bool consumable = false;
  bool hidden = true;

  InventoryItem() = default;
  // Copies the catalogue entry of that id (a negative catalogue count becomes kInfinite); an id the
  // catalogue does not list fails an assertion and keeps only the id.
  explicit InventoryItem(const std::string& id);

  bool IsInfinite() const { return count < 0 || count == kInfinite; }
  static bool IsInfiniteCount(int c) { return c < 0 || c == kInfinite; }
};

}  // namespace Pallomir
