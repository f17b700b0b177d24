#pragma once
// The pooled particle trail drawn from a linked piece towards the special it merges into.
#include <vector>

#include "framework/pool/QVRecycler.h"
#include "runtime/Math.h"

namespace rt {
class ParticleSystem;
}

class BlockTraceEffect : public QVRecycler {
  RT_COMPONENT(BlockTraceEffect, QVRecycler, "Puzzle.BlockTraceEffect")

 public:
  std::vector<rt::ParticleSystem*> particleSystems;

  // Restarts at startPos (+1 on z), plays, and recycles itself after the longest system; returns that time.
  float PlayWithStartPosition(const rt::Vector3& startPos);
  void Recycle();
};
