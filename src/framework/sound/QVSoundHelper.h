#pragma once
// The game's sound service: effects and background music by clip name, with the player's two
// switches and three volumes kept in the preference store ("Sound.enableSFX", "Sound.enableBGM",
// "Sound.volumeMaster", "Sound.volumeSFX", "Sound.volumeBGM"). A switch is on only when its stored
// value is exactly 1. Everything is read once, on first use.
#include <string_view>

class QVSoundHelper {
 public:
  static bool EnableSFX();
  static void SetEnableSFX(bool value);
  // Switching off fades every music channel out over 0.5 s; switching on starts nothing.
  static bool EnableBGM();
  static void SetEnableBGM(bool value);
  static float VolumeMaster();
  static void SetVolumeMaster(float value);
  static float VolumeSFX();
  static void SetVolumeSFX(float value);
  static float VolumeBGM();
  static void SetVolumeBGM(float value);

  // Only while effects are on.
  static void Play(std::string_view clipName, bool loop = false, float pitch = 1.f);
  static void Stop(std::string_view clipName);
  static void StopAll();
  static bool IsPlaying(std::string_view clipName);
  static void SetMaxChannelForClip(std::string_view clipName, int maxChn);
  // Only while music is on.
  static void PlayBGM(std::string_view clipName, int channel, bool loop, bool useFade);
  // Whatever the switch.
  static void StopBGM(int channel, bool useFade, float fadeTime = 0.5f);
  static void StopBGMAll(bool useFade);

 private:
  static void EnsureInit();

  // Read from the store on first use; rt::ResetAll makes the next use read it again.
  static bool initialized_;
  static bool enableSFX;
  static bool enableBGM;
  static float volumeMaster;
  static float volumeSFX;
  static float volumeBGM;
  static const bool kReset;
};
