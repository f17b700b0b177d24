#pragma once
// The holder of the one level controller, through which kinds, views and the relay reach it, and the
// fitting that scales any board view to one cell.
#include "runtime/GameObject.h"
#include "runtime/Math.h"

class GameManager;

namespace rt::tw {
class Sequence;
}

class QKVUtils {
 public:
  // Set by the controller when it wakes; cleared when that controller is destroyed, so nothing reaches
  // a controller that is gone.
  static GameManager* GM;

  // Scales the view so that its larger side (of the first renderer's bounds, or of the piece view's
  // bounds) is one cell, and sizes a box collider to a square of that side around its centre. A view
  // that draws nothing is logged and keeps its scale (dividing by the near-zero size would make it
  // millions of units wide). The three other names are the same fitting; the ratio is not read.
  static void autoScale(rt::GameObject* obj);
  static void autoScalePadded(rt::GameObject* obj) { autoScale(obj); }
  static void autoScaleHexagon(rt::GameObject* obj) { autoScale(obj); }
  static void autoScaleRatio(rt::GameObject* obj, float /*ratio*/) { autoScale(obj); }

  // World bounds of the view's own renderer, else of the first renderer among its children; empty
  // bounds at the origin (with an error naming the view) when it has none.
  static rt::Bounds findObjectBounds(rt::GameObject* obj);
  // True when the view or one of its children has a renderer (findObjectBounds finds something).
  static bool HasRenderer(rt::GameObject* obj);

  // The goal icon's bump when a gained item arrives; restarts a bump still running.
  static rt::tw::Sequence* AnimateScaleForContinuousGain(rt::GameObject* go);

  // Tween ids of a view: offset 0 the fall (or an effect's first animation), 1 the blink (or an effect's
  // second animation), 2 the landing, 3 the pop. Eight ids per view keep neighbouring views apart.
  static long long ViewTweenId(const rt::Object* view, int offset) {
    return static_cast<long long>(view ? view->GetInstanceID() : 0) * 8 + offset;
  }

  // The cell size used when no controller exists (the wide-screen value).
  static constexpr float kDefaultSize = 1.27f;

  static void ResetForTests();
};
