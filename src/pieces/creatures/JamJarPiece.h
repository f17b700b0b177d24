#pragma once
// The jam jar: a piece placed by the level that fills with jam in three hits. Its durability is its
// stage: 2 empty (splashed by a link next to it, never linked), 1 the first fill (it takes the colour
// of the last accepted link and from then on links and is hit like a piece of that colour), 0 the
// second fill, -1 full. The full jar swells, shoots a beam of jam at every matchable piece of its
// colour, closes its lid, shrinks away and hits all those cells at once, about 2.6 s after its destroy.
// The view lives on for that routine (the kind takes it over from the piece record), and a new level
// stops the routine and gives its views back, so nothing of it acts on the next board.
#include <memory>
#include <string>
#include <vector>

#include "engine/Block.h"
#include "engine/GamePiece.h"
#include "engine/PieceDefinition.h"
#include "runtime/Math.h"
#include "runtime/Routine.h"

namespace rt {
class Animator;
class Renderer;
class SpriteRenderer;
}  // namespace rt

class JamJarPiece : public PieceDefinition {
  RT_COMPONENT(JamJarPiece, PieceDefinition, "Puzzle.JamJarPiece")

 public:
  static constexpr int kEmpty = 2;
  static constexpr float kRiseSeconds = 0.3f;
  static constexpr float kSwellSeconds = 0.2f;
  static constexpr float kEaseBackSeconds = 0.1f;
  static constexpr float kBeforeBeamsSeconds = 0.2f;
  static constexpr float kBeamSeconds = 1.f;
  static constexpr float kBeamJumpHeight = 5.4f;
  static constexpr float kClosedSeconds = 1.f;
  static constexpr float kShrinkSeconds = 0.2f;
  static constexpr float kHitDelay = 0.1f;

  JamJarPiece();
  // A new jar (durability -1) starts empty; the view shows the stage the record holds.
  void OnPieceCreate(GamePiece* gp) override;
  // One stage more ("jamjar_hit"); the first fill takes the colour of the last accepted link.
  void OnHit(GamePiece* gp) override;
  // Starts the beams of the full jar; the kind's destroyScore.
  int OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) override;
  float ShowDestroyEffect(GamePiece*) override { return effectTime; }

  // The cells the beams aim at: top row first, left to right; filled with a matchable piece of that
  // colour that is neither a package nor a jar.
  std::vector<Board*> GetTargetBoards(int colorIndex) const;
  // The same into `out` (cleared first), for callers that keep the storage.
  void GetTargetBoards(int colorIndex, std::vector<Board*>& out) const;
  // Jars whose beams are still under way.
  int RunningJars() const { return static_cast<int>(runs_.size()); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  // What one full jar's routine holds, kept here so that a stop gives it all back.
  struct Run {
    rt::Ref<rt::GameObject> jar;
    std::vector<rt::Ref<rt::GameObject>> beams;
    std::vector<Board*> targets;
  };
  // The routine of a full jar's view: swell, beams 1/n s apart, lid, shrink, the hits.
  rt::Routine MagicJam(Run* run, int colorIndex);
  // Gives back what a run holds and forgets it.
  void EndRun(Run* run);
  // Stops every routine (a new level, the kind leaving).
  void StopRuns();
  std::vector<std::unique_ptr<Run>> runs_;
  // Ended runs, kept with their lists' room for the next jar.
  std::vector<std::unique_ptr<Run>> spareRuns_;
  int gameReadyHandler_ = 0;
};

class JamJar : public Block, public IPieceMatchGate {
  RT_COMPONENT(JamJar, Block, "Puzzle.JamJar")

 public:
  rt::SpriteRenderer* syrub = nullptr;
  rt::Renderer* surface = nullptr;
  rt::SpriteRenderer* cover = nullptr;
  rt::Animator* animator = nullptr;
  // The lid's sprite per colour (atlas, names), the jam's and its surface's colours per colour.
  std::string atlas;
  std::vector<std::string> coverSprites;
  std::vector<rt::Color> syrupColors;
  std::vector<rt::Color> surfaceColors;
  int Durability = JamJarPiece::kEmpty;
  int ColorIndex = 0;

  bool IsSplashHitable() const override { return Durability == JamJarPiece::kEmpty; }
  bool IsMatchable() const override { return Durability < JamJarPiece::kEmpty; }

  using Block::Reset;
  // Stores both; the jam goes clear and down ("empty"), the lid off.
  void Reset(int colorIndex, int durability);
  // Stores both, colours the jam and its surface, and plays the stage ("1st" for 1, "2nd" for 0,
  // "3rd" for -1).
  void Fill(int colorIndex, int durability);
  // The lid of the jam's colour goes on ("4th").
  void CloseCover();
  // The jam's colour (white for a colour outside the table).
  rt::Color SyrupColor(int colorIndex) const;
};
