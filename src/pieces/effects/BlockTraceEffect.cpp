/*
 * Plays a pooled particle trail once and hands it back when its time is up.
 */
#include "pieces/effects/BlockTraceEffect.h"

#include "framework/pool/QVPool.h"
#include "pieces/effects/ParticlePlayer.h"
#include "runtime/GameObject.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/tween/Tweens.h"

float BlockTraceEffect::PlayWithStartPosition(const rt::Vector3& startPos) {
  // Inactive during the move, so the object becomes active again only at its new position.
  gameObject()->SetActive(false);
  transform()->SetPosition(startPos + rt::Vector3{0, 0, 1});
  gameObject()->SetActive(true);
  const float t = PlayParticleSystems(particleSystems);
  rt::tw::NewSequence()->AppendInterval(t)->AppendCallback([this] { Recycle(); })->SetTarget(this);
  return t;
}

void BlockTraceEffect::Recycle() { QVPool::Abandon(gameObject()); }
