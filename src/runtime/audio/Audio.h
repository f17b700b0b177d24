#pragma once
// The audio device and what plays on it. Every playing sound is a voice that the runtime advances
// once per frame by the unscaled frame time (times its source's pitch), whether or not a device is
// open, so headless runs and tests see the same state a windowed run hears. With a window the
// program calls InitDevice(); the SDL2_mixer device then opens lazily, on the first sound.
#include <string>
#include <vector>

namespace rt {

// A snapshot of one playing sound.
struct AudioVoice {
  int sourceId = 0;         // instance id of the AudioSource
  std::string clip;         // clip name
  bool oneShot = false;     // started by PlayOneShot
  bool loop = false;
  float volume = 0.f;       // what is heard: source volume x one-shot scale x listener volume, 0 when muted
  float pitch = 1.f;
  float time = 0.f;         // position in the clip, seconds
  float playedFor = 0.f;    // seconds it has been heard (not paused) since it started
  bool paused = false;      // by its source or by the listener's global pause
};

class Audio {
 public:
  // Allows the sound device; it opens on the first sound. Refused (false) while headless.
  static bool InitDevice();
  // Stops every sound on the device and closes it; voices keep being tracked silently.
  static void ShutdownDevice();
  // Headless: never open a device, whatever InitDevice says (closes an open one).
  static void SetHeadless(bool headless);
  static bool headless();
  static bool deviceOpen();
  // "sdl" while the device is open, else "silent".
  static const char* backendName();

  static std::vector<AudioVoice> Voices();
  static std::vector<AudioVoice> VoicesOf(int sourceId);
  static int VoiceCount();
};

}  // namespace rt
