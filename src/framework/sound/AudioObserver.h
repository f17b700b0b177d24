#pragma once
// Mutes or scales the audio source on its object by three settings shared by every observer
// (effects on, music on, volume rate), and applies them again whenever they change.
#include <functional>
#include <vector>

#include "runtime/Behaviour.h"

namespace rt {
class AudioSource;
}

class AudioObserver : public rt::Behaviour {
  RT_COMPONENT(AudioObserver, rt::Behaviour, "AudioObserver")

 public:
  AudioObserver() = default;

  // Authored: true when the source plays effects, false when it plays music.
  bool sfx = true;

  // Fires only when the rate changes.
  static void SetVolume(float volumeRate);
  // Fire every time, changed or not.
  static void SetSFX(bool on);
  static void SetBGM(bool on);
  static float volumeRate() { return _volumeRate; }
  static bool sfxOn() { return _sfx; }
  static bool bgmOn() { return _bgm; }

  void OnMsgChangeVolumeRate();
  void OnMsgChangeSFX(bool on);
  void OnMsgChangeBGM(bool on);

  void Awake() override;
  void OnDestroy() override;

  // rt::ResetAll: the defaults again (effects and music on, rate 1).
  static const bool kReset;

 private:
  void Apply();

  float _volume = 1.f;  // the source's own volume when the observer was made
  inline static float _volumeRate = 1.f;
  inline static bool _sfx = true;
  inline static bool _bgm = true;
  // The three static events: every live observer, in subscription order.
  inline static std::vector<AudioObserver*> subscribers_;
};

struct AudioSourceExtensionsForAudioObserver {
  // The observer on the source's object, added when there is none.
  static AudioObserver* RegisterAudioObserver(rt::AudioSource* source);
};
