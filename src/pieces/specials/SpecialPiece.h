#pragma once
// What the five special kinds (line, X, bomb, rainbow, ghost) share: the destroy score with the
// shaded floor under the piece, the burst, the run of timed hits along a ray, the steps that turn a
// matched piece into a special, the counters of the special-piece goal, and the beams a power draws.
//
// In play a special is created, scored and destroyed like any piece; its powers and combinations are
// complete but nothing in the game fires them yet. The routines a kind starts (combinations, chain
// destroys, the ghost's bolts) wait over several frames; a new level stops them (the relay's
// OnGameReady), so none of them acts on the next level's board.
#include <vector>

#include "engine/PieceDefinition.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"

class SpecialEffectJewel;

// The beams of a power, drawn on one pooled beam effect (the line-breaker's, SpecialEffectJewel) that
// every show places again at its position. A power takes one per firing, shows one or more shapes on
// it and forgets it: the effect returns itself to the pool. The colour is passed on; it changes
// nothing that is shown.
class PowerBeam {
 public:
  enum class Shape { Horizontal, Vertical, X, Square };
  static PowerBeam Take();
  void Show(Shape shape, const rt::Vector3& position, int colorIndex);

 private:
  SpecialEffectJewel* effect_ = nullptr;
};

class SpecialPiece : public PieceDefinition {
  RT_COMPONENT(SpecialPiece, PieceDefinition, "Puzzle.SpecialPiece")

 public:
  // ---- Settings ----
  // Seconds before a power's first hit (and the wait of a combination), and between the cells of a ray.
  float startDelay = 0.1f;
  float sequenceDelay = 0.05f;

  // ---- Shared slot answers ----
  // Reads nothing and does nothing: a special placed on the board has no start-up of its own.
  void OnPieceCreate(GamePiece* gp) override;
  // destroyScore, plus the controller's shadedScore after lowering the cell's shaded floor by one.
  int OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) override;

  // ---- Tools of the powers ----
  // The piece's kind is exactly that one (false without a piece or kind).
  static bool IsKind(const GamePiece* gp, Data::PieceCode code);
  static bool IsLineSpecial(const GamePiece* gp);
  // The destroy score of the piece's kind (0 without one).
  static int DestroyScoreOf(const GamePiece* gp);
  // Lowers bd's shaded floor by one when it has one and answers the score that earns (0 without one).
  static int LowerShaded(Board* bd);
  // The burst at the piece's view in its colour.
  static void PlayCrash(GamePiece* gp);
  // The conversion sparkle on the new special's view (on the particles' own layer unless asked for
  // the default one).
  static void AnimationNormalToSpecial(Board* bd, bool defaultSortingLayer);
  // Raises the special-piece goal's count of that event; reported while the level still asks for it.
  static void CollectSpecialJewel(SJ_COMBINE_TYPE type);

  // Timed hits along a ray, nearest cell first, as a special attack without extra score: cell i at
  // start + step · i. In line mode a stone ends the ray before it and spiral snow after its hit; the
  // first ignoreCount cells are passed over. `noteKindFirst` reads the cell's kind before its hit is
  // scheduled (else after), which only matters for a hit without delay.
  static void HitWalk(const std::vector<Board*>& cells, float start, float step, bool isLiner, int ignoreCount,
                      bool noteKindFirst);

  // How a Match turns the matched piece into this special.
  struct MatchSteps {
    bool swapMystery = true;  // a mystery piece on bd trades its role with a normal piece of the runs
    bool mergeX = true;       // which runs fly into bd
    bool mergeY = true;
    bool keepColor = true;    // the special takes bd's colour (else colour 0)
    bool particlesOnDefaultLayer = false;
  };
  // The frog and mystery swaps, the frog's eating, the merge trail, the hit of bd by the match and the
  // special in its place. Answers the score: createScore plus the hit's.
  int BecomeSpecial(Board*& bd, std::vector<Board*>& linkX, std::vector<Board*>& linkY, const MatchSteps& steps);

  // A piece a routine is to destroy later, as it was when noted. Records are reused, so one that has
  // since lost that kind or that view was destroyed or removed meanwhile, and is passed over.
  struct NotedPiece {
    GamePiece* piece = nullptr;
    PieceDefinition* kind = nullptr;
    rt::Ref<rt::GameObject> view;
    bool Current() const;
    static NotedPiece Of(GamePiece* gp);
  };

  // ---- Lifecycle: a new level stops the kind's routines ----
  void OnEnable() override;
  void OnDisable() override;

 protected:
  SpecialPiece() = default;
  // The skins of a kind with one template per piece colour: prefix + colour name.
  void UseColorSkins(const char* prefix);
  // The skins of a kind with one picture for every colour.
  void UseOneSkin(const char* templateName);

 private:
  int gameReadyHandler_ = 0;
};

// The six piece colours by colour index, as the special templates are named.
inline constexpr const char* kSpecialColorNames[] = {"Red", "Yellow", "Green", "Blue", "Orange", "Coin"};
