#pragma once
// Small visual components over the board: the floating word, the endlessly turning shine, the ordering
// of the magic-stick particles and the guide line of a token in the link being drawn. The particle
// player and the merge trail have their own files. Pooled ones return themselves to the pool.
#include <array>
#include <string_view>
#include <vector>

#include "framework/pool/QVRecycler.h"
#include "runtime/Behaviour.h"

namespace rt {
class ParticleSystem;
class SpriteRenderer;
}  // namespace rt

enum class WORD_TYPE : int { GOOD = 0, GREAT = 1, FANTASTIC = 2, PERFECT = 3, AWESOME = 4, CRAZY = 5, SHUFFLE = 6 };

// A word sprite rising 2 units and fading in and out over 1.1 s, then back to the pool. Pooled as
// "WordEffect"; the play display takes it under its effects object to show SHUFFLE.
class WordEffect : public QVRecycler {
  RT_COMPONENT(WordEffect, QVRecycler, "Puzzle.WordEffect")

 public:
  // The sprite name of each word, by WORD_TYPE.
  static const std::array<std::string_view, 7> WORDS;
  static constexpr float kRise = 2.f;
  static constexpr float kFadeSeconds = 0.3f;

  rt::SpriteRenderer* image = nullptr;
  float delay = 0.8f;
  float wordMoveTime = 1.1f;

  // A value outside WORD_TYPE shows nothing: it is logged and the word goes back at once.
  void ShowWord(WORD_TYPE wordType);
  void Recycle();
  // Home and transparent; nothing of an earlier show still runs.
  void Reset() override;

 private:
  long long TweenId() const;
};

// Turns its object endlessly about z, one turn per `duration` seconds, while active.
class Shining : public rt::Behaviour {
  RT_COMPONENT(Shining, rt::Behaviour, "Puzzle.Shining")

 public:
  float duration = 20.f;
  void OnEnable() override;
  void OnDisable() override;
};

// Orders the magic stick's particles within their layer: the main system 11, the others 10.
class MagicStickParticle : public QVRecycler {
  RT_COMPONENT(MagicStickParticle, QVRecycler, "Puzzle.MagicStickParticle")

 public:
  rt::ParticleSystem* mainPs = nullptr;
  std::vector<rt::ParticleSystem*> ps;
  void OnEnable() override;
};

// A guide line along one ray of a token in the link being drawn; it pulses while shown. Pooled as
// "GuideLine"; the controller turns it to the ray's angle and gives it back when the link changes.
class GuideLine : public QVRecycler {
  RT_COMPONENT(GuideLine, QVRecycler, "Puzzle.GuideLine")

 public:
  static constexpr float kPulseSeconds = 0.5f;
  rt::SpriteRenderer* line = nullptr;
  void Reset() override;
  void Release() override;
};
