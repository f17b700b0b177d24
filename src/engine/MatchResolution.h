#pragma once
// What a released link does to the board once the match phase takes it: the token a line link leaves
// in its last cell, the tokens a closed loop arms in the cells it encloses, the splash hits around the
// link, and the runs of one sound. The controller's operations of the same names call these; the
// line-breaker powers use the sound run too.
//
// Every delayed step a move starts here or in a firing token (the token's placement, the firing, the
// package scores, the sound runs) carries the move's tween id: the level reset kills it, so nothing of
// an interrupted move acts on the next level. Hits go through Board::Hit, whose own delayed steps
// already end with the cell's level.
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/PuzzleTypes.h"
#include "pieces/specials/LineBreaker.h"

class MatchResolution {
 public:
  // The tween id of every delayed step of a move on that controller.
  static long long MoveTweenId(const GameManager* gm);

  // After `delay` seconds the last cell of a line link of 5 or more cells gets the token the link earns
  // (LinkRules::GetLineBreakerType); a token already lying there is queued to fire first. Plays
  // "create_linebreaker". Nothing for 4 cells or fewer.
  static void CreateLineBreaker(GameManager* gm, std::span<Board* const> link, float delay);
  // Every enclosed cell of a closed loop gets a token of the loop's kind, queued at once to fire
  // (shown waiting for 0.4 s); a token already lying there is queued first. Plays "create_linebreaker".
  static void CreateLineBreakerByRoundMatch(GameManager* gm, std::span<Board* const> link,
                                            std::span<Board* const> enclosed);

  // A cell to splash and the index of the linked cell it was found from.
  using Splash = std::pair<Board*, int>;
  // The orthogonal neighbours of the linked cells that are not linked and not cut off by an edge
  // blocker, each once, in link order; with caveRepeats a cave cell again for every linked neighbour.
  static void GetAroundBoards(std::span<Board* const> baseBoards, bool caveRepeats, std::vector<Splash>& out);
  // Splash-hits those neighbours with the first cell's colour: at startDelay + roundMatchDelay for a
  // loop (roundMatchDelay > 0), else at startDelay + sequenceDelay x the index of the linked cell.
  // `targets` is the caller's room for the cells (kept between moves).
  static void SplashHit(GameManager* gm, std::span<Board* const> baseBoards, float roundMatchDelay,
                        std::vector<Splash>& targets);

  // While sound effects are on: plays the clip `count` times, `delay` seconds apart, at `volume`.
  static void PlaySoundSequence(GameManager* gm, const char* clipName, int count, float delay, float volume);
};
