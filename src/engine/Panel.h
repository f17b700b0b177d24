#pragma once
// The pooled view of a panel layer (the checkerboard tile, a kind's skin behind or in front of the
// piece). An added collider sits behind the piece views (centre z 10), so a touch on a piece reaches
// the piece first.
#include "framework/pool/QVRecycler.h"
#include "runtime/Any.h"

class PanelTracker;

namespace rt {
class BoxCollider;
}

class Panel : public QVRecycler {
  RT_COMPONENT(Panel, QVRecycler, "Puzzle.Panel")

 public:
  PanelTracker* PT = nullptr;
  rt::BoxCollider* BC = nullptr;

  void Release() override;
  void Reset() override;
  // For view kinds to prepare themselves once, when the view is created.
  virtual void Init();
  // Shows the record's information; called each time the record makes the skin view.
  virtual void UpdatePanel(const rt::Any& info);

  void Awake() override;
};
