#include "Packer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace artgen {
namespace {

// Shelves left to right, top to bottom, in the given order, within a width limit. Returns the size
// actually used (the widest shelf may be narrower than the limit); fills positions when asked.
PackResult Shelves(std::vector<PackItem>& items, const std::vector<size_t>& order, int padding, int limit, bool place) {
  int x = 0, y = 0, shelf = 0, widest = 0;
  for (size_t i : order) {
    int w = items[i].width + 2 * padding, h = items[i].height + 2 * padding;
    if (x > 0 && x + w > limit) {
      y += shelf;
      x = 0;
      shelf = 0;
    }
    if (place) {
      items[i].x = x + padding;
      items[i].y = y + padding;
    }
    x += w;
    widest = std::max(widest, x);
    shelf = std::max(shelf, h);
  }
  return {widest, y + shelf};
}

}  // namespace

PackResult Pack(std::vector<PackItem>& items, int padding) {
  if (items.empty()) return {};
  std::vector<size_t> order(items.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (items[a].height != items[b].height) return items[a].height > items[b].height;
    return items[a].width > items[b].width;
  });
  long long area = 0;
  int widest = 0, total = 0;
  for (const auto& it : items) {
    int w = it.width + 2 * padding, h = it.height + 2 * padding;
    area += static_cast<long long>(w) * h;
    widest = std::max(widest, w);
    total += w;
  }
  // Widths from the widest item to twice the square side; the shortest longer side wins (devices cap
  // the side, not the area), then the smaller area.
  int upper = std::max(widest, std::min(total, static_cast<int>(2 * std::sqrt(static_cast<double>(area))) + 1));
  int best = widest;
  long long bestArea = -1;
  int bestSide = 0;
  for (int limit = widest; limit <= upper; limit += 4) {
    PackResult r = Shelves(items, order, padding, limit, false);
    long long a = static_cast<long long>(r.width) * r.height;
    int side = std::max(r.width, r.height);
    if (bestArea < 0 || side < bestSide || (side == bestSide && a < bestArea)) {
      bestArea = a;
      bestSide = side;
      best = limit;
    }
  }
  return Shelves(items, order, padding, best, true);
}

}  // namespace artgen
