#pragma once
// The board mask of the play overlay and its cell windows. A window ("mask2", pooled) is one cell's
// square that the mask leaves open: the mask's background (BoardMaskMesh) is drawn as its rectangle with
// every window of its window root cut out, so the playable cells stay visible while a booster is armed.
#include <memory>
#include <vector>

#include "framework/pool/QVRecycler.h"
#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Object.h"

namespace rt {
class Material;
}

class UIMask : public QVRecycler {
  RT_COMPONENT(UIMask, QVRecycler, "UIMask")

 public:
  UIMask() = default;
  // The window's width and height in local units, centred on its object.
  rt::Vector2 size{1.f, 1.f};
  void SetSize(rt::Vector2 s) { size = s; }
  // Marks every mask to cut its windows again.
  void RebuildMesh();
  void Release() override;
};

class BoardMaskMesh : public rt::Behaviour {
  RT_COMPONENT(BoardMaskMesh, rt::Behaviour, "BoardMaskMesh")

 public:
  BoardMaskMesh() = default;
  // The covered rectangle in local units, centred on the object; the colour of the cover.
  rt::Vector2 size{40.f, 60.f};
  rt::Color color{0.f, 0.f, 0.f, 0.6f};
  // Where the windows live (their active UIMask children are cut out).
  rt::Ref<rt::Transform> windows;

  void Awake() override;
  void LateUpdate() override;
  // Cuts the windows now.
  void Rebuild();
  // The rectangles drawn, in local units (tests).
  const std::vector<rt::Rect>& Pieces() const { return pieces_; }

  static void MarkAllDirty();

 private:
  std::vector<rt::Rect> pieces_;
  std::vector<rt::Rect> holes_;
  std::vector<float> edges_;
  std::shared_ptr<rt::Material> material_;
  unsigned seen_ = 0;
};
