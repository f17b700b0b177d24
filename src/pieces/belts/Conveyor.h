#pragma once
// The view of a conveyor cell, on the cell's BACK layer. It draws the cell from its Info: a straight
// belt, a corner (mirrored for the turns one way), or a quarter of a turning plate; the belt turns by
// In × 90 degrees, and the decorations at a belt's two ends show where pieces come in and go out.
// Move(duration) scrolls a straight belt's texture by half its width against its own x axis and snaps
// it back: one cell of travel.
#include <array>
#include <memory>
#include <string_view>

#include "engine/Panel.h"
#include "runtime/GameObject.h"
#include "runtime/Routine.h"

namespace rt {
class Renderer;
class Texture;
class Texture2D;
}  // namespace rt

class Conveyor : public Panel {
  RT_COMPONENT(Conveyor, Panel, "Puzzle.Conveyor")

 public:
  // The belt picture: its material's main texture and texture offset are set here.
  rt::Renderer* belt = nullptr;
  // 0 the straight belt, 1 the corner.
  std::array<std::shared_ptr<rt::Texture>, 2> belts;
  // The plate cells, by direction (LEFT, DOWN, RIGHT, UP).
  std::array<std::shared_ptr<rt::Texture>, 4> plateClockwise;
  std::array<std::shared_ptr<rt::Texture>, 4> plateCounterclockwise;
  // Where pieces enter or leave the board at a belt's ends, by direction.
  std::array<rt::GameObject*, 4> portals{};
  bool moving = false;
  bool IsStraight = false;

  // Draws the cell from its Info; a cell without one shows nothing.
  void UpdatePanel(const rt::Any& info) override;
  // On a straight belt: the belt movement over `duration` seconds; nothing elsewhere, and nothing while
  // one plays.
  void Move(float duration);

  void Release() override;

  // The texture offset of the belt now (tests).
  rt::Vector2 Offset() const;

  // The atlas of the belt pictures (assets/art/belts.json).
  static constexpr const char* kAtlas = "belts";
  // A sprite of that atlas as a texture of its own that repeats, so its offset scrolls; made once.
  static std::shared_ptr<rt::Texture2D> BeltTexture(std::string_view sprite);
  static void ResetStatics();

 private:
  rt::Routine CoMove(float duration);
  void SetOffset(const rt::Vector2& offset);
};
