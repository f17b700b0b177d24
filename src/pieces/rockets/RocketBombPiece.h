#pragma once
// The two kinds that fire rocket volleys (RocketBomb.h). The rocket piece is a coloured piece that
// fires a volley whenever its destroy handler runs (a forced removal skips it). The rocket box is a
// solid board object that counts hits down ("1st", "2nd", "3rd" on its view) and fires on the hit that
// empties it; a second later the cell is an ordinary cell. Both keep the controller's flight count
// raised while their volley flies (the drop and puzzle phases wait for it) and give the volley view
// back to the pool 2 s after it has finished.
#include <cstdint>

#include "engine/Panel.h"
#include "engine/PieceDefinition.h"
#include "pieces/blockers/ConstantPanels.h"
#include "runtime/Object.h"
#include "runtime/Routine.h"

class RocketBomb;

namespace rt {
class Animator;
class GameObject;
}  // namespace rt

// What the two kinds share: a pooled volley, the flight count and the view's return.
namespace RocketVolley {
// How long a finished volley's view stays before it goes back to the pool.
inline constexpr float kAbandonSeconds = 2.f;
// Raises the flight count, takes a volley view under the controller (on its abandon list) and fires it
// from bd; when the volley completes the count comes down and the view goes back to the pool
// kAbandonSeconds later, through a routine on `owner`. None when the pool has no volley template
// (nothing fires, the count is left alone).
RocketBomb* Launch(rt::Behaviour& owner, Board* bd);
// Waits, then gives the view back and takes it off the abandon list, unless the view went back to the
// pool (and perhaps out again) meanwhile.
rt::Routine CoAbandon(rt::Ref<RocketBomb> view, std::uint32_t serial);
}  // namespace RocketVolley

class RocketBombPiece : public PieceDefinition {
  RT_COMPONENT(RocketBombPiece, PieceDefinition, "Puzzle.RocketBombPiece")

 public:
  RocketBombPiece();
  void OnPieceCreate(GamePiece* gp) override;
  // Fires the volley from the piece's cell (the piece still stands there) and scores; the shaded floor
  // is not touched.
  int OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) override;
  float ShowDestroyEffect(GamePiece* gp) override;
  void PerformPower(GamePiece* gp) override;

  // A new level starts with empty target lists.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

class RocketBombBoxPanel : public ConstantPanel {
  RT_COMPONENT(RocketBombBoxPanel, ConstantPanel, "Puzzle.RocketBombBoxPanel")

 public:
  // Durability 2: a full box; it fires on its third hit.
  static constexpr int kFull = 2;
  // How long the emptied box stays before the cell becomes an ordinary cell.
  static constexpr float kConvertSeconds = 1.f;

  RocketBombBoxPanel();
  // The stage of the durability the hit finds, then one durability less.
  void OnHit(BoardPanel* bp, bool isSpecialAttack) override;
  // A box still standing shows nothing; an emptied one fires and waits a second.
  float ShowHitEffect(BoardPanel* bp, int matchColorIndex) override;
  void PerformPower(BoardPanel* bp);
};

// The box's view: an animator with the stages "1st", "2nd" and "3rd".
class RocketBombBox : public Panel {
  RT_COMPONENT(RocketBombBox, Panel, "Puzzle.RocketBombBox")

 public:
  rt::Animator* animator = nullptr;
  // "1st" for 2, "2nd" for 1, "3rd" for 0, nothing otherwise.
  void UpdateSprite(int durability);
};
