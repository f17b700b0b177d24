#pragma once
// Picture-puzzle fragments: the placement of one picture as the level stores it, and the pooled view
// ("Chocolate") that draws it under the board from its anchor cell.
#include <array>
#include <string>
#include <string_view>

#include "framework/pool/QVRecycler.h"
#include "leveldata/Kinds.h"
#include "runtime/Math.h"
#include "runtime/data/Result.h"

namespace rt {
class Animator;
class SpriteRenderer;
}  // namespace rt

namespace PuzzleControl {

// The picture's size in cells, width x height.
using IMAGE_TYPE = Data::PuzzleImageType;
inline constexpr int kImageTypeCount = 6;

struct Info {
  IMAGE_TYPE ImageType = IMAGE_TYPE::PUZZLE1x1;
  int CellIndex = 0;  // the anchor (top-left) cell, x + 9·y
};

// {"ImageType": name or number, "CellIndex": 0..80}. An empty text fails the assertion; a text that is
// not such an object, an unknown image type or a cell off the board gives the reason instead.
rt::data::Result<Info> ConvertToPuzzleInfo(std::string_view data);

// An image type inside 0..5, or PUZZLE1x1 (logged once) for anything else.
IMAGE_TYPE CheckedImageType(int value);

}  // namespace PuzzleControl

class Puzzle : public QVRecycler {
  RT_COMPONENT(Puzzle, QVRecycler, "Puzzle.Puzzle")

 public:
  rt::Animator* shine = nullptr;
  rt::SpriteRenderer* sprite = nullptr;
  // The picture sprites by image type: {atlas, sprite name}.
  std::array<std::string, PuzzleControl::kImageTypeCount> sprites;
  std::string atlas = "board";
  PuzzleControl::IMAGE_TYPE Type = PuzzleControl::IMAGE_TYPE::PUZZLE1x1;

  void SetSpriteRenderer(const PuzzleControl::Info& info);
  // The sprite's scale and offset inside the view, so a picture spreads right and down from its anchor.
  void SetTransform(const PuzzleControl::Info& info);
  void ShowShine();

  void Awake() override;
};
