#pragma once
// The pooled particle effect that every particle effect of the board uses: plays its particle systems
// once and returns itself to the pool when the longest of them has finished.
#include <vector>

#include "framework/pool/QVRecycler.h"

namespace rt {
class ParticleSystem;
}

// Plays every system from its start and answers the largest duration + start lifetime among them (0 when none).
float PlayParticleSystems(const std::vector<rt::ParticleSystem*>& systems);

class ParticlePlayer : public QVRecycler {
  RT_COMPONENT(ParticlePlayer, QVRecycler, "Puzzle.ParticlePlayer")

 public:
  std::vector<rt::ParticleSystem*> particleSystems;
  std::vector<rt::ParticleSystem*> subParticleSystems;

  // Plays every member of particleSystems (moving both arrays to the "Default" sorting layer first
  // when asked; they stay there) and recycles itself after the largest duration + start lifetime,
  // which it returns (0, and at once, for an empty array).
  float Play(bool defalutSortingLayer);
  void Recycle();

  // The renderers start on the sorting layer "Particle" when the scene defines it.
  void Awake() override;
};
