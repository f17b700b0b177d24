#pragma once
// The coloured burst of a destroyed piece and the sparkle of a colour change. Pooled; returns itself
// to the pool when its particles are done (1 s after a burst, 2 s after a colour change).
#include <vector>

#include "framework/pool/QVRecycler.h"
#include "runtime/Math.h"

namespace rt {
class ParticleSystem;
}

class BlockCrash : public QVRecycler {
  RT_COMPONENT(BlockCrash, QVRecycler, "Puzzle.BlockCrash")

 public:
  rt::ParticleSystem* spark = nullptr;
  rt::ParticleSystem* changeColor = nullptr;
  // Burst colours by piece colour index; an index past them bursts in white.
  std::vector<rt::Color> colors;

  void Play(const rt::Vector3& position, int colorIndex);
  void ShowEffectChangeColor(const rt::Vector3& position);
  void Recycle();

  static constexpr float kBurstSeconds = 1.f;
  static constexpr float kChangeColorSeconds = 2.f;

 private:
  void PlaceAt(const rt::Vector3& position);
  void RecycleAfter(float seconds);
};
