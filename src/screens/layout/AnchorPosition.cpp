/*
 * Shifts the object once along its local y, by an amount taken from the camera's extents, when the
 * view is narrow enough.
 */
#include "screens/layout/AnchorPosition.h"

#include "runtime/GameObject.h"
#include "runtime/tk/Camera.h"

void AnchorPosition::Awake() {
  if (!spriteCam || !anchor) return;
  rt::Rect e = spriteCam->ScreenExtents();
  if (!(e.height > 0.f) || e.width / e.height > kMaxAspect) return;
  // A height of 960 gives (960 - 20) * 0.5 = 470; points 3 to 5 stay where they are.
  float h = (e.height - kInset) * 0.5f;
  int point = static_cast<int>(anchor->anchorPoint);
  if (point <= 2) transform()->SetLocalPosition({0, h, 0});
  else if (point >= 6) transform()->SetLocalPosition({0, -h, 0});
}
