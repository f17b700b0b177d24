/*
 * Forwards playback to the mixer, which holds the voices, and itself keeps only the start position
 * for a main sound that has no voice yet. Enabling may lead to Play, while disabling and
 * destroying both go through Stop.
 */
#include "runtime/audio/AudioSource.h"

#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/audio/detail/Mixer.h"

namespace rt {

namespace mixer = detail::mixer;

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource.Play : cannot play a disabled audio source on '" + name() + "'");
    return;
  }
  // Tested before the clip, so a paused sound resumes even if clip was since cleared or replaced.
  // UnPause resumes the one-shots too.
  if (mixer::MainPaused(*this)) {
    UnPause();
    return;
  }
  if (!clip) return;
  mixer::Start(*this, clip, false, 1.f, startTime_);
  // Used once: after SetTime(2.5) while stopped, this Play starts at 2.5 and the next at 0.
  startTime_ = 0.f;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Error("AudioSource.PlayOneShot : called with no clip on '" + name() + "'");
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource.PlayOneShot : cannot play a disabled audio source on '" + name() + "'");
    return;
  }
  mixer::Start(*this, std::move(oneShot), true, volumeScale, 0.f);
}

void AudioSource::Stop() {
  mixer::Stop(*this, mixer::Which::All);
  startTime_ = 0.f;
}

void AudioSource::Pause() { mixer::SetPaused(*this, true); }
void AudioSource::UnPause() { mixer::SetPaused(*this, false); }

bool AudioSource::isPlaying() const { return mixer::IsPlaying(*this); }

float AudioSource::time() const { return mixer::HasMainVoice(*this) ? mixer::MainTime(*this) : startTime_; }

void AudioSource::SetTime(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  if (mixer::HasMainVoice(*this))
    mixer::SetMainTime(*this, seconds);
  else
    startTime_ = seconds;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace rt
