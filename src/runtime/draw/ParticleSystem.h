#pragma once
// A particle system: emits particles over its duration (a rate per second and timed bursts), each
// with a start lifetime, speed, size, rotation and colour (fixed or random between two values), moves
// them with gravity, fades them by a colour over their life, and draws them as camera-facing quads.
// Play, Stop, Clear and IsAlive reach the systems on child objects too unless asked not to.
// Randomness is seeded (randomSeed), so a run replays exactly.
#include <cstdint>
#include <random>
#include <vector>

#include "runtime/draw/Renderer.h"

namespace rt {

struct MinMaxCurve {
  float min = 0, max = 0;
  MinMaxCurve() = default;
  MinMaxCurve(float v) : min(v), max(v) {}  // NOLINT: a constant reads as a plain number
  MinMaxCurve(float lo, float hi) : min(lo), max(hi) {}
  float constant() const { return max; }
};

struct MinMaxGradient {
  Color min = Color::white(), max = Color::white();
  MinMaxGradient() = default;
  MinMaxGradient(const Color& c) : min(c), max(c) {}  // NOLINT
  MinMaxGradient(const Color& a, const Color& b) : min(a), max(b) {}
  Color color() const { return max; }
};

struct ParticleBurst {
  float time = 0;
  int count = 0;
  int cycles = 1;
  float repeatInterval = 0.01f;
};

enum class ParticleShape { Point, Circle, Cone };
enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

struct Particle {
  Vector3 position;
  Vector3 velocity;
  float lifetime = 0, age = 0;
  float size = 1, rotation = 0;
  Color color = Color::white();
};

class ParticleSystem : public Renderer {
  RT_COMPONENT(ParticleSystem, Renderer, "Engine.ParticleSystem")

 public:
  ParticleSystem();

  // Main module.
  float duration = 5.f;
  bool loop = true;
  bool playOnAwake = true;
  MinMaxCurve startDelay = 0.f;
  MinMaxCurve startLifetime = 5.f;
  MinMaxCurve startSpeed = 5.f;
  MinMaxCurve startSize = 1.f;
  MinMaxCurve startRotation = 0.f;  // degrees
  MinMaxGradient startColor;
  float gravityModifier = 0.f;
  float simulationSpeed = 1.f;
  int maxParticles = 1000;
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  // Emission.
  bool emissionEnabled = true;
  MinMaxCurve rateOverTime = 10.f;
  std::vector<ParticleBurst> bursts;
  // Shape.
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 1.f;
  float shapeAngle = 25.f;  // cone half-angle from +y, degrees
  // Over the lifetime: colour and size end multipliers (linear from 1).
  Color endColor = Color::white();
  float endSize = 1.f;
  // Seeded randomness: the same seed replays the same particles.
  std::uint32_t randomSeed = 0x5EED;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // True while it emits or has live particles (or a child system does).
  bool IsAlive(bool withChildren = true) const;
  void Emit(int count);
  // Advances by t seconds now (restart first when asked).
  void Simulate(float t, bool withChildren = true, bool restart = true);

  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
  bool isEmitting() const { return playing_ && !stoppedEmitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }
  // The systems on this object's descendants, in hierarchy order (the "sub" systems).
  std::vector<ParticleSystem*> SubSystems() const;

  void Start() override;
  void OnEnable() override;
  void Update() override;
  Bounds bounds() const override;
  void Submit(DrawContext& ctx) override;

 private:
  template <class F>
  void ForTree(bool withChildren, F&& f);
  void Step(float dt);
  void Spawn(int count);
  float Range(const MinMaxCurve& c);
  // The most particles the settings let live at once: a cycle's emission times the cycles a start
  // lifetime can overlap, within maxParticles.
  int PeakParticles() const;
  Vector3 ToWorld(const Vector3& p) const;

  // A small generator (SplitMix64): every play seeds it again, which for a large-state engine costs
  // more than all the rest of a play.
  struct Rng {
    using result_type = std::uint32_t;
    std::uint64_t state;
    explicit Rng(std::uint32_t s) : state(s) {}
    void seed(std::uint32_t s) { state = s; }
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return ~result_type{0}; }
    result_type operator()() {
      std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      return static_cast<result_type>((z ^ (z >> 31)) >> 32);
    }
  };

  std::vector<Particle> particles_;
  Rng rng_;
  bool playing_ = false, paused_ = false, stoppedEmitting_ = false, played_ = false, started_ = false;
  float time_ = 0, delay_ = 0, emitAccumulator_ = 0;
  std::vector<int> burstCyclesDone_;
};

}  // namespace rt
