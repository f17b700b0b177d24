/*
 * Overwrites vertex colours, alpha included, with a blend by height between two colours.
 */
#include "screens/widgets/Gradient.h"

#include <algorithm>
#include <cmath>

namespace QVCommon {

void Gradient::ModifyMesh(rt::ui::VertexHelper& vh) {
  if (!IsActive() || vh.currentVertCount() == 0) return;
  auto& verts = vh.vertices();
  auto [lo, hi] = std::minmax_element(verts.begin(), verts.end(),
                                      [](const rt::ui::UIVertex& a, const rt::ui::UIVertex& b) { return a.position.y < b.position.y; });
  const float bottom = lo->position.y, range = hi->position.y - bottom;
  const rt::Color from = bottomColor, to = topColor;
  // Written as a negation so a NaN range counts as flat too.
  const bool flat = !(range > 0.f) || !std::isfinite(range);
  for (rt::ui::UIVertex& v : verts) {
    // With heights from 10 to 30, a vertex at 15 gets t = 0.25.
    float t = flat ? 0.5f : (v.position.y - bottom) / range;
    v.color = rt::Color::Lerp(from, to, t);
  }
}

}  // namespace QVCommon
