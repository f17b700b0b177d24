/*
 * Builds and centres a grid of level objects, reusing those from earlier layouts and instantiating
 * only what is lacking.
 */
#include "screens/layout/PackagePage.h"

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Prefab.h"

rt::GameObject* PackagePage::operator[](int index) const {
  if (index < 0 || index >= static_cast<int>(levels.size())) return nullptr;
  return levels[static_cast<size_t>(index)].get();
}

void PackagePage::Reset(const Grid& grid) {
  const int W = grid.packageWidth, H = grid.packageHeight;
  // Dividing instead of multiplying keeps W * H from overflowing: with 5 rows, up to 400 / 5 = 80
  // columns pass. A refused grid leaves the previous layout untouched.
  if (W < 0 || H < 0 || (H > 0 && W > kMaxLevels / H)) {
    rt::Log::Error("PackagePage.Reset : a grid of " + std::to_string(W) + " x " + std::to_string(H) +
                   " levels cannot be laid out");
    return;
  }
  packageWidth = W;
  packageHeight = H;
  const int needed = W * H;
  while (static_cast<int>(levels.size()) < needed) {
    rt::GameObject* level = rt::Instantiate(grid.levelTemplate, transform());
    if (!level) break;  // no template: Instantiate has said why
    levels.emplace_back(level);
  }
  const float mx = grid.packageMargin.x, my = grid.packageMargin.y;
  const float sx = grid.levelSize.x, sy = grid.levelSize.y;
  const float ox = grid.packageOffset.x, oy = grid.packageOffset.y;
  for (int i = 0; i < H; ++i)
    for (int j = 0; j < W; ++j) {
      rt::GameObject* level = (*this)[j + i * W];
      if (!level) continue;
      // Three columns of width 100 with gaps of 10 span 320, so their centres land at -110, 0 and
      // 110 before the offset.
      float x = sx * 0.5f + (mx + sx) * j - (sx * W + mx * (W - 1)) * 0.5f + ox;
      float y = (sy * H + my * (H - 1)) * 0.5f - (my + sy) * i - sy * 0.5f + oy;
      level->transform()->SetLocalPosition({x, y, -1.f});
    }
}
