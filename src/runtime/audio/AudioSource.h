#pragma once
// A component that plays clips: one main sound (Play, Pause, Stop, time) and any number of one-shots
// that overlap it and each other and end by themselves.
#include <memory>

#include "runtime/Behaviour.h"
#include "runtime/audio/AudioClip.h"

namespace rt {
namespace detail::mixer {
struct Access;
}

class AudioSource : public Behaviour {
  RT_COMPONENT(AudioSource, rt::Behaviour, "Engine.AudioSource")

 public:
  AudioSource() = default;

  // Read live by the sounds this source plays: a change applies from the next frame.
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  float volume = 1.f;  // 0..1
  float pitch = 1.f;   // playback speed, 0..3
  bool mute = false;
  bool playOnAwake = true;  // plays `clip` each time the source is enabled

  // Starts `clip` from the beginning (or from `time` when it was set while stopped); resumes a paused
  // clip instead. Nothing happens without a clip; a disabled source warns and stays silent.
  void Play();
  // An extra sound at volume x volumeScale; it ignores `loop` and ends by itself.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.f);
  // Ends the main clip and every one-shot of this source.
  void Stop();
  // Holds and resumes every sound of this source where it is.
  void Pause();
  void UnPause();

  // True while any sound of the source plays or waits only for the listener's global pause.
  bool isPlaying() const;
  // Position of the main clip in seconds.
  float time() const;
  void SetTime(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  float startTime_ = 0.f;  // set while stopped: where the next Play starts

  // The mixer's count of this source's voices, kept here so that asking whether it plays walks no list
  // (a pool of sources is asked in turn for a free one, many times a frame).
  friend struct detail::mixer::Access;
  struct VoiceTally {
    int voices = 0;   // every voice of the source
    int running = 0;  // those it has not paused
    int mains = 0;    // its main voice: 0 or 1
  };
  mutable VoiceTally tally_;
};

}  // namespace rt
