/*
 * Reads a picture's type and cell from level text and shows the picture on its view.
 * ConvertToPuzzleInfo stops at the first unusable field and returns that error. The view methods
 * check the type once more, so an Info built elsewhere still indexes their tables within range.
 * SetSpriteRenderer puts the scale back to 1, so SetTransform has to run after it for the larger
 * pictures.
 */
#include "engine/Puzzle.h"

#include <string>

#include "engine/InfoText.h"
#include "engine/PuzzleLog.h"
#include "framework/diagnostics/Debugger.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Animator.h"
#include "runtime/draw/SpriteRenderer.h"

namespace PuzzleControl {

namespace {
// A row of the table below, which is indexed by the image type's number, so the rows must keep the
// order of that enum.
struct Placement {
  float scale;
  float x, y;
};
// Scale and offset of the picture sprite inside the view, by image type.
constexpr Placement kPlacements[kImageTypeCount] = {
    {1.f, 0.f, 0.f}, {2.f, 0.76f, 0.f}, {2.f, 0.f, -0.76f}, {2.f, 0.76f, -0.76f}, {3.f, 2.15f, -1.15f}, {3.f, 1.1f, -2.1f},
};
}  // namespace

// For a value from outside the enum: 5 comes back as it is, while 6 or -1 is logged and becomes
// PUZZLE1x1.
IMAGE_TYPE CheckedImageType(int value) {
  if (value >= 0 && value < kImageTypeCount) return static_cast<IMAGE_TYPE>(value);
  PuzzleLog::ErrorOnce("PuzzleControl : picture type " + std::to_string(value) + " is not 0..5; a 1x1 picture is shown.");
  return IMAGE_TYPE::PUZZLE1x1;
}

rt::data::Result<Info> ConvertToPuzzleInfo(std::string_view data) {
  using R = rt::data::Result<Info>;
  Pallomir::Diagnostics::Debugger::Assert(!data.empty());
  auto object = PuzzleInfoText::ReadObject(data);
  if (!object) return R::Fail(object.error());
  Info info;
  const auto& j = object.value();
  auto type = j.find("ImageType");
  if (type == j.end()) return R::Fail("no \"ImageType\"");
  // The type may be written as a name or as a number. A name's position in the list becomes the
  // enum value, so the list and the enum must stay in the same order.
  if (type->is_string()) {
    const std::string name = type->get<std::string>();
    int found = -1;
    for (int i = 0; i < kImageTypeCount; ++i)
      if (Data::kPuzzleImageTypeNames[static_cast<size_t>(i)] == name) found = i;
    if (found < 0) return R::Fail("unknown \"ImageType\" " + name);
    info.ImageType = static_cast<IMAGE_TYPE>(found);
  } else {
    auto number = PuzzleInfoText::ReadInt(j, "ImageType");
    if (!number) return R::Fail(number.error());
    if (number.value() < 0 || number.value() >= kImageTypeCount) return R::Fail("\"ImageType\" outside 0..5");
    info.ImageType = static_cast<IMAGE_TYPE>(number.value());
  }
  auto cell = PuzzleInfoText::ReadInt(j, "CellIndex");
  if (!cell) return R::Fail(cell.error());
  // The last valid index is kCellCount - 1.
  if (cell.value() < 0 || cell.value() >= Data::kCellCount) return R::Fail("\"CellIndex\" off the board");
  info.CellIndex = cell.value();
  return R::Ok(info);
}

}  // namespace PuzzleControl

void Puzzle::Awake() {
  shine = gameObject()->GetComponentInChildren<rt::Animator>(true);
  // A sprite that is already set is kept; only a missing one is looked up among the children.
  if (!sprite) sprite = gameObject()->GetComponentInChildren<rt::SpriteRenderer>(true);
}

void Puzzle::SetSpriteRenderer(const PuzzleControl::Info& info) {
  Type = PuzzleControl::CheckedImageType(static_cast<int>(info.ImageType));
  if (!sprite) return;
  const std::string& name = sprites[static_cast<size_t>(Type)];
  // A type without a sprite name keeps the picture already shown.
  if (!name.empty()) sprite->SetSprite(atlas, name);
  sprite->transform()->SetLocalScale({1, 1, 1});
}

void Puzzle::SetTransform(const PuzzleControl::Info& info) {
  if (!sprite) return;
  const int type = static_cast<int>(PuzzleControl::CheckedImageType(static_cast<int>(info.ImageType)));
  const auto& p = PuzzleControl::kPlacements[type];
  rt::Transform* t = sprite->transform();
  // Type 0 keeps its present scale, while type 4 gets scale 3 at (2.15, -1.15). The z below is
  // carried over, so the sprite's depth does not change.
  if (type > 0) t->SetLocalScale({p.scale, p.scale, p.scale});
  t->SetLocalPosition({p.x, p.y, t->localPosition().z});
}

void Puzzle::ShowShine() {
  if (shine) shine->Play("play");
}
