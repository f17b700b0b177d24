/*
 * Applies shared volume and on/off settings to the audio source beside each observer. The static
 * setters store a value and notify the subscribers, which join in Awake and leave in OnDestroy;
 * each one then recomputes its source in Apply.
 */
#include "framework/sound/AudioObserver.h"

#include <algorithm>

#include "runtime/GameObject.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/Reset.h"

void AudioObserver::SetVolume(float volumeRate) {
  if (volumeRate == _volumeRate) return;
  _volumeRate = volumeRate;
  // Walks a copy, so subscribers_ can change during the calls without invalidating the loop.
  for (AudioObserver* o : std::vector<AudioObserver*>(subscribers_)) o->OnMsgChangeVolumeRate();
}

void AudioObserver::SetSFX(bool on) {
  _sfx = on;
  for (AudioObserver* o : std::vector<AudioObserver*>(subscribers_)) o->OnMsgChangeSFX(on);
}

void AudioObserver::SetBGM(bool on) {
  _bgm = on;
  for (AudioObserver* o : std::vector<AudioObserver*>(subscribers_)) o->OnMsgChangeBGM(on);
}

void AudioObserver::OnMsgChangeVolumeRate() { Apply(); }

void AudioObserver::OnMsgChangeSFX(bool on) {
  _sfx = on;
  Apply();
}

void AudioObserver::OnMsgChangeBGM(bool on) {
  _bgm = on;
  Apply();
}

void AudioObserver::Awake() {
  subscribers_.push_back(this);
  // Must be read before Apply overwrites the source's volume; later results all start from this
  // base.
  if (auto* source = GetComponent<rt::AudioSource>()) _volume = source->volume;
  Apply();
}

void AudioObserver::OnDestroy() { std::erase(subscribers_, this); }

void AudioObserver::Apply() {
  auto* source = GetComponent<rt::AudioSource>();
  if (!source) return;
  if ((sfx && !_sfx) || (!sfx && !_bgm)) {
    source->volume = 0.f;
    source->mute = true;
  } else {
    // Computed from the base, so changes never compound: 0.8 at rate 0.5 gives 0.4, also after a
    // mute.
    source->volume = _volume * _volumeRate;
    source->mute = false;
  }
}

const bool AudioObserver::kReset = rt::RegisterReset(rt::Layer::Framework, "AudioObserver", [] {
  _volumeRate = 1.f;
  _sfx = true;
  _bgm = true;
});

AudioObserver* AudioSourceExtensionsForAudioObserver::RegisterAudioObserver(rt::AudioSource* source) {
  if (!source) return nullptr;
  // An existing observer is returned, so repeated calls add no second one.
  if (auto* found = source->GetComponent<AudioObserver>()) return found;
  return source->gameObject()->AddComponent<AudioObserver>();
}
