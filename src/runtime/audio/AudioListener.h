#pragma once
// The ear of the scene: the global volume over every sound and the global pause (ads hold all audio
// while they are up). Both are process-wide; the component itself only marks the listening object.
#include "runtime/Behaviour.h"

namespace rt {

class AudioListener : public Behaviour {
  RT_COMPONENT(AudioListener, rt::Behaviour, "Engine.AudioListener")

 public:
  AudioListener() = default;

  static float volume();
  static void SetVolume(float volume);  // clamped to 0..1
  // While paused no sound advances and the device is silent; sources keep reporting isPlaying.
  static bool pause();
  static void SetPause(bool paused);
};

}  // namespace rt
