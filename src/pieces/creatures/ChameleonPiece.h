#pragma once
// The chameleon: a coloured piece that counts for the collect-colours goal like a normal piece and
// carries a second colour, its next colour, which it can take by a swap animation (Change); the piece
// record always holds the colour shown. Spawned by the shared spawn rule in the level's chameleon
// columns only, or placed by the layout.
#include <string>
#include <vector>

#include "engine/PieceDefinition.h"
#include "engine/StateInfo.h"
#include "pieces/belts/SpawnRule.h"
#include "pieces/belts/SpawnedBlock.h"

namespace rt {
class SpriteRenderer;
}

class ChameleonPiece : public SpawningPiece {
  RT_COMPONENT(ChameleonPiece, SpawningPiece, "Puzzle.ChameleonPiece")

 public:
  static constexpr float kSwapHalfSeconds = 0.3f;

  ChameleonPiece();
  // Draws the view's next colour, other than the piece's. A level with a single colour in play has
  // no other: logged once, and the next colour is the same.
  void OnPieceCreate(GamePiece* gp) override;
  // Counts for the colour goal; scores 0 in a link, its destroyScore otherwise, plus the shaded floor.
  int OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) override;
  float ShowDestroyEffect(GamePiece* gp) override;
  // Shrinks the view away, turns it to the next colour (the old one becomes the next) and grows it
  // back; onComplete with the piece's cell at the end.
  void Change(GamePiece* gp, std::function<void(Board*)> onComplete);
};

class Chameleon : public SpawnedBlock, public IPieceNextColor {
  RT_COMPONENT(Chameleon, SpawnedBlock, "Puzzle.Chameleon")

 public:
  Chameleon() { countAs = Data::PieceCode::ChameleonPiece; }
  // The colour whose sprite a fresh view shows, and the sprites by colour index (atlas, names).
  int defaultIndex = 0;
  std::string atlas;
  std::vector<std::string> sprites;
  rt::SpriteRenderer* spriteRenderer = nullptr;

  // Shows the colour's sprite (an index outside the sprites changes nothing).
  void ChangeColor(int index);
  int NextIndex() const override { return nextIndex_; }
  void SetNextIndex(int index) { nextIndex_ = index; }

  void Reset() override;
  void OnEnable() override;

 private:
  int nextIndex_ = 0;
};
