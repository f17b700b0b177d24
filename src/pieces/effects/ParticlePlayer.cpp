/*
 * Restarts a list of particle systems, works out how long the longest of them lasts and gives the
 * effect back to the pool after that time. Play goes through the free function for the main list
 * only, then hangs the return on a tween targeted at the component. The sorting layer is set apart
 * from that: Awake picks one for both lists, and Play may replace it.
 */
#include "pieces/effects/ParticlePlayer.h"

#include <algorithm>

#include "framework/pool/QVPool.h"
#include "runtime/GameObject.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/tween/Tweens.h"

namespace {
void MoveToLayer(const std::vector<rt::ParticleSystem*>& systems, const char* layer) {
  for (rt::ParticleSystem* ps : systems)
    if (ps) ps->SetSortingLayerName(layer);
}
bool LayerExists(const char* name) {
  const auto& layers = rt::SortingLayer::layers();
  return std::find(layers.begin(), layers.end(), name) != layers.end();
}
}  // namespace

float PlayParticleSystems(const std::vector<rt::ParticleSystem*>& systems) {
  float t = 0.f;
  for (rt::ParticleSystem* ps : systems) {
    if (!ps) continue;
    // From its start: a pooled effect switched off mid-play (its parent went back to the pool) would
    // otherwise carry on with its frozen particles instead of a fresh burst.
    ps->Stop(true, rt::ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->Play();
    // A particle born at the very end of the emission still lives out its lifetime, so 1 s of
    // duration and 0.5 s of lifetime count as 1.5 s.
    t = std::max(t, ps->duration + ps->startLifetime.constant());
  }
  return t;
}

void ParticlePlayer::Awake() {
  if (!LayerExists("Particle")) return;
  MoveToLayer(particleSystems, "Particle");
  MoveToLayer(subParticleSystems, "Particle");
}

float ParticlePlayer::Play(bool defalutSortingLayer) {
  if (defalutSortingLayer) {
    MoveToLayer(particleSystems, "Default");
    MoveToLayer(subParticleSystems, "Default");
  }
  const float t = PlayParticleSystems(particleSystems);
  // Nothing to wait for (an empty list, or only null entries): the effect is given back before the
  // caller gets the 0.
  if (t <= 0.f)
    Recycle();
  else
    rt::tw::NewSequence()->AppendInterval(t)->AppendCallback([this] { Recycle(); })->SetTarget(this);
  return t;
}

void ParticlePlayer::Recycle() { QVPool::Abandon(gameObject()); }
