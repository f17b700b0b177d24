/*
 * Simulates particles on the CPU and draws each as a textured quad. Play resets the clock, random
 * sequence and bursts; Update then feeds scaled frame time to Step, which ages particles, removes
 * dead ones and spawns new ones through Spawn. Simulate drives the same Step by hand. The flags
 * playing_, paused_ and stoppedEmitting_ decide what runs: a system that stopped emitting keeps
 * stepping until its particles are gone. Calls that take withChildren go through ForTree or
 * SubSystems to reach the systems below.
 */
#include "runtime/draw/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Time.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Texture.h"

namespace rt {
namespace {
// A soft white dot, the look of a default particle.
const std::shared_ptr<Texture2D>& DotTexture() {
  // Built once on first use and shared by all systems whose material has no texture.
  static auto t = [] {
    auto d = std::make_shared<Texture2D>(32, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        float dx = (x + 0.5f - 16.f) / 16.f, dy = (y + 0.5f - 16.f) / 16.f;
        // Alpha falls in a straight line from the centre to the rim. The clamp holds the corners,
        // which lie more than one radius away, at 0.
        float a = Mathf::Clamp01(1.f - std::sqrt(dx * dx + dy * dy));
        d->SetPixel(x, y, Color(1, 1, 1, a));
      }
    d->Apply();
    d->name = "Default-Particle";
    return d;
  }();
  return t;
}
}  // namespace

// A fixed seed for particles emitted before the first Play, which seeds again from randomSeed.
ParticleSystem::ParticleSystem() : rng_(0x5EED) {}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
  // Runs on this system first, then on a list of raw pointers gathered beforehand, so f must not
  // destroy systems in the tree.
  f(*this);
  if (withChildren)
    for (ParticleSystem* s : SubSystems()) f(*s);
}

std::vector<ParticleSystem*> ParticleSystem::SubSystems() const {
  std::vector<ParticleSystem*> out;
  // The search starts at the children, which keeps this system out of its own list and stops
  // ForTree from visiting it twice.
  for (Transform* child : transform()->children())
    for (ParticleSystem* s : child->gameObject()->GetComponentsInChildren<ParticleSystem>(true)) out.push_back(s);
  return out;
}

// At Start rather than when added, so code that builds the object can still turn playOnAwake off.
void ParticleSystem::Start() {
  started_ = true;
  // played_ also covers a system that was played and stopped before Start, which must not be
  // started again here.
  if (playOnAwake && !played_) Play(false);
}

// Switched on again, a play-on-awake system starts over, as engines replay it.
void ParticleSystem::OnEnable() {
  // Before Start has run, the first play is left to it.
  if (!started_ || !playOnAwake) return;
  particles_.clear();
  // Both flags must be cleared, or Play would resume or return early instead of starting over.
  playing_ = paused_ = false;
  Play(false);
}

// Estimates the largest number of particles alive at once, capped by maxParticles. Rate 10,
// duration 5 and lifetime 5 give 50 per cycle and 1 + 1 overlapping cycles, so 100.
int ParticleSystem::PeakParticles() const {
  const double cap = std::max(0, maxParticles);
  double perCycle = std::max(0.f, std::max(rateOverTime.min, rateOverTime.max)) * std::max(0.f, duration);
  for (const ParticleBurst& b : bursts) perCycle += static_cast<double>(std::max(0, b.count)) * std::max(1, b.cycles);
  // A cycle (or a play: a system plays again once it stops emitting) leaves its particles alive for
  // up to the longest start lifetime, so that many more cycles can overlap the newest one.
  const double lifetime = std::max(0.f, std::max(startLifetime.min, startLifetime.max));
  // Limiting the ratio to the cap keeps the product manageable when the duration is tiny.
  const double overlapping = duration > 0.f ? 1 + std::ceil(std::min(lifetime / duration, cap)) : 1;
  return static_cast<int>(std::min(cap, std::ceil(perCycle) * overlapping));
}

void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& s) {
    s.played_ = true;
    // Room for every particle its settings can keep alive at once, taken at once: a pooled effect
    // played again while its earlier particles live then grows nothing.
    if (const int peak = s.PeakParticles(); static_cast<int>(s.particles_.capacity()) < peak)
      s.particles_.reserve(static_cast<size_t>(peak));
    // Resuming keeps the clock, random state and burst counts, so the effect goes on where it was
    // paused.
    if (s.paused_) {
      s.paused_ = false;
      s.playing_ = true;
      return;
    }
    // A system still emitting is left alone. One that has stopped starts a new cycle while its
    // older particles live on.
    if (s.playing_ && !s.stoppedEmitting_) return;
    // Seeding comes before the delay is drawn, so with the same randomSeed every fresh play
    // repeats the same random sequence.
    s.rng_.seed(s.randomSeed);
    s.playing_ = true;
    s.stoppedEmitting_ = false;
    s.time_ = 0;
    s.emitAccumulator_ = 0;
    s.delay_ = s.Range(s.startDelay);
    s.burstCyclesDone_.assign(s.bursts.size(), 0);
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForTree(withChildren, [behavior](ParticleSystem& s) {
    s.stoppedEmitting_ = true;
    // Stopping a paused system also lets its remaining particles age again, because Update returns
    // early only while paused_ is set.
    s.paused_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
      s.particles_.clear();
      s.playing_ = false;
    }
    // Otherwise it stays "playing" until its last particle dies, as engines report it.
    if (s.particles_.empty()) s.playing_ = false;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& s) {
    // Only a playing system can be paused, so playing_ and paused_ are not both set and a later
    // Play knows to resume.
    if (s.playing_) {
      s.playing_ = false;
      s.paused_ = true;
    }
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  // After emission has stopped, only living particles or a pause keep a system alive, even if
  // playing_ is still set.
  auto alive = [](const ParticleSystem& s) { return (s.playing_ && !s.stoppedEmitting_) || s.paused_ || !s.particles_.empty(); };
  if (alive(*this)) return true;
  if (withChildren)
    for (ParticleSystem* s : SubSystems())
      if (alive(*s)) return true;
  return false;
}

float ParticleSystem::Range(const MinMaxCurve& c) {
  // A constant uses no random number, so turning a constant into a range shifts every later draw
  // for the same seed.
  if (c.min == c.max) return c.max;
  // The distribution needs its lower bound first; min and max may be given in either order.
  std::uniform_real_distribution<float> d(std::min(c.min, c.max), std::max(c.min, c.max));
  return d(rng_);
}

Vector3 ParticleSystem::ToWorld(const Vector3& p) const {
  return simulationSpace == ParticleSystemSimulationSpace::Local ? transform()->TransformPoint(p) : p;
}

// Adds up to count particles and drops the rest once maxParticles is reached. The order and number
// of random draws are part of an effect's look: adding or moving one changes all later particles
// for a given seed.
void ParticleSystem::Spawn(int count) {
  std::uniform_real_distribution<float> u(0.f, 1.f);
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Particle p;
    Vector3 dir;
    Vector3 pos;
    float a = u(rng_) * 2.f * Mathf::PI;
    switch (shape) {
      case ParticleShape::Point:
        dir = {std::cos(a), std::sin(a), 0};
        break;
      case ParticleShape::Circle: {
        // The square root spreads particles evenly over the disc: a draw of 0.25 gives half the
        // radius, which encloses a quarter of the area.
        float r = shapeRadius * std::sqrt(u(rng_));
        dir = {std::cos(a), std::sin(a), 0};
        pos = dir * r;
        break;
      }
      case ParticleShape::Cone: {
        // The angle spreads to both sides of the up direction: a draw of 0.75 with shapeAngle 30
        // tilts by 15 degrees.
        float spread = (u(rng_) * 2.f - 1.f) * shapeAngle * Mathf::Deg2Rad;
        dir = {std::sin(spread), std::cos(spread), 0};
        pos = Vector3((u(rng_) * 2.f - 1.f) * shapeRadius, 0, 0);
        break;
      }
    }
    p.velocity = dir * Range(startSpeed);
    p.position = pos;
    // World particles are converted once at birth, so moving the object later leaves them behind.
    // Local ones are converted by ToWorld when drawn.
    if (simulationSpace == ParticleSystemSimulationSpace::World) {
      p.position = transform()->TransformPoint(pos);
      p.velocity = transform()->TransformDirection(p.velocity);
    }
    p.lifetime = std::max(0.f, Range(startLifetime));
    p.size = Range(startSize);
    p.rotation = Range(startRotation);
    // One draw blends all channels together, so colours lie on the line between the two ends.
    p.color = startColor.min == startColor.max ? startColor.max : Color::Lerp(startColor.min, startColor.max, u(rng_));
    particles_.push_back(p);
  }
}

void ParticleSystem::Emit(int count) {
  if (count > 0) Spawn(count);
}

// Advances the system by dt seconds. Ageing comes before spawning, so new particles are not moved
// or removed until the next step.
void ParticleSystem::Step(float dt) {
  if (dt <= 0.f) return;
  // Age and move what is alive.
  Vector3 gravity = Vector3(0, -9.81f, 0) * gravityModifier;
  // Gravity is defined in world space; local particles need it in the object's axes, or it would
  // turn with the object.
  if (simulationSpace == ParticleSystemSimulationSpace::Local) gravity = transform()->InverseTransformDirection(gravity);
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  // Bursts may be added or removed during play; new entries begin with no cycles done.
  if (burstCyclesDone_.size() != bursts.size()) burstCyclesDone_.resize(bursts.size(), 0);
  if (playing_ && !stoppedEmitting_) {
    float remaining = dt;
    if (delay_ > 0) {
      // The delay uses up part of the step and emission gets the rest: a delay of 0.25 in a step
      // of 1 leaves 0.75.
      float used = std::min(delay_, remaining);
      delay_ -= used;
      remaining -= used;
    }
    // Splits the step at cycle ends so that no emission is lost. With duration 1 and the clock at
    // 0.75, a step of 0.5 runs 0.25 to the end, wraps to 0 and runs the other 0.25.
    while (remaining > 0 && playing_ && !stoppedEmitting_) {
      float cycleLeft = std::max(0.f, duration - time_);
      float step = std::min(remaining, cycleLeft > 0 ? cycleLeft : remaining);
      float t1 = time_ + step;
      if (emissionEnabled) {
        // The fraction carries over so low rates still emit: rate 10 over 0.25 s adds 2.5, which
        // spawns two and keeps 0.5.
        emitAccumulator_ += Range(rateOverTime) * step;
        int n = static_cast<int>(emitAccumulator_);
        emitAccumulator_ -= static_cast<float>(n);
        Spawn(n);
        for (size_t b = 0; b < bursts.size(); ++b) {
          const ParticleBurst& burst = bursts[b];
          int cycles = std::max(1, burst.cycles);
          while (burstCyclesDone_[b] < cycles) {
            // Time 0.5, interval 0.25 and three cycles fire at 0.5, 0.75 and 1. The small minimum
            // interval keeps repeats in order when it is zero.
            float at = burst.time + static_cast<float>(burstCyclesDone_[b]) * std::max(0.0001f, burst.repeatInterval);
            // Due in [t0, t1); the cycle's last step takes in its end as well.
            if (at >= t1 && !(t1 >= duration && at <= duration)) break;
            Spawn(burst.count);
            ++burstCyclesDone_[b];
          }
        }
      }
      time_ = t1;
      remaining -= step;
      if (time_ >= duration) {
        if (loop && duration > 0) {
          time_ = 0;
          // Bursts are counted per cycle, so wrapping has to clear the counts or they would fire
          // in the first cycle only.
          std::fill(burstCyclesDone_.begin(), burstCyclesDone_.end(), 0);
        } else {
          stoppedEmitting_ = true;
          time_ = duration;
        }
      }
      if (duration <= 0) break;
    }
  }
  // Playback ends only here after a natural finish, once the last particle is gone.
  if (playing_ && stoppedEmitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  ForTree(withChildren, [t, restart](ParticleSystem& s) {
    if (restart) {
      s.particles_.clear();
      // With both flags cleared, Play takes its full restart path and seeds again. It gets false
      // because ForTree already visits the children.
      s.playing_ = false;
      s.paused_ = false;
      s.Play(false);
    }
    // Fixed slices so a long simulation matches the same time played frame by frame at 50 Hz.
    float left = t;
    // A time of 0.05 runs as 0.02, 0.02 and 0.01. The threshold drops the tiny remainder that
    // float subtraction can leave.
    while (left > 1e-6f) {
      float dt = std::min(left, 0.02f);
      s.Step(dt);
      left -= dt;
    }
  });
}

void ParticleSystem::Update() {
  if (paused_) return;
  // Particles from Emit or from a stopped system still need stepping, so not playing alone is no
  // reason to return.
  if (!playing_ && particles_.empty()) return;
  Step(Time::deltaTime() * simulationSpeed);
}

Bounds ParticleSystem::bounds() const {
  if (particles_.empty()) return Bounds(transform()->position(), Vector3::zero());
  Bounds b(ToWorld(particles_[0].position), Vector3::zero());
  float maxSize = 0;
  for (auto& p : particles_) {
    b.Encapsulate(ToWorld(p.position));
    // The size multiplier runs from 1 to endSize, so the larger of the two gives the peak: size 2
    // with endSize 3 counts as 6.
    maxSize = std::max(maxSize, std::fabs(p.size) * std::max(1.f, std::fabs(endSize)));
  }
  b.extents += Vector3(maxSize, maxSize, 0) * 0.5f;
  return b;
}

void ParticleSystem::Submit(DrawContext& ctx) {
  if (particles_.empty()) return;
  const Material& mat = DrawMaterial();
  const Texture* tex = mat.mainTexture ? mat.mainTexture.get() : DotTexture().get();
  Color tint = mat.color();
  // World particles do not follow the object's scale; local ones have their quads scaled with it.
  Vector3 scale = simulationSpace == ParticleSystemSimulationSpace::Local ? transform()->lossyScale() : Vector3::one();
  for (const Particle& p : particles_) {
    // Share of the lifetime used, from 0 to 1. A zero lifetime counts as finished, which avoids
    // dividing by zero.
    float life = p.lifetime > 0 ? Mathf::Clamp01(p.age / p.lifetime) : 1.f;
    // Half the edge length, since the corners are measured from the centre. Size 1 with endSize 0
    // at half its life gives 0.25.
    float size = p.size * Mathf::LerpUnclamped(1.f, endSize, life) * 0.5f;
    Color c = p.color * Color::LerpUnclamped(Color::white(), endColor, life) * tint;
    Vector3 centre = ToWorld(p.position);
    float r = p.rotation * Mathf::Deg2Rad, cs = std::cos(r) * size, sn = std::sin(r) * size;
    // Half-edges of the quad, turned by the particle's rotation in the x-y plane and then scaled
    // per world axis.
    Vector3 ax(cs * scale.x, sn * scale.x, 0), ay(-sn * scale.y, cs * scale.y, 0);
    // Unrotated, the corners run bottom left, bottom right, top left, top right.
    Vector3 corners[4] = {centre - ax - ay, centre + ax - ay, centre - ax + ay, centre + ax + ay};
    ctx.AddQuad(tex, mat.blend, corners, Rect(0, 0, 1, 1), c);
  }
}

}  // namespace rt
