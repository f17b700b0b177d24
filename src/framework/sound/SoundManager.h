#pragma once
// A second, component-based sound player beside QVSoundHelper: a scene singleton with a table of clips
// by name, a fixed number of music channels and a growing set of effect players, and its static facade
// `Sound`, which shares the player's two switches in the preference store but keeps its own copy.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/tasks/SingletonComponent.h"
#include "runtime/Object.h"

namespace rt {
class AudioClip;
class AudioSource;
}  // namespace rt

class SoundManager : public Pallomir::SingletonComponent<SoundManager> {
  RT_COMPONENT(SoundManager, rt::Behaviour, "SoundManager")

 public:
  SoundManager() = default;

  // Authored fields (set before the component wakes).
  std::vector<std::shared_ptr<rt::AudioClip>> clips;
  int BGMChannelCount = 1;

  void Play(std::string_view soundName, float volume, float pitch, bool loop);
  void PlayBGM(std::string_view soundName, float volume, int channel, bool loop, bool useFade);
  void Stop(std::string_view soundName);
  void StopBGM();
  bool IsPlaySound(std::string_view soundName) const;
  void SetBGMVolume(float volume);
  bool IsExistSound(std::string_view soundName) const;
  rt::AudioSource* CreateAudioSource();
  // The first idle player from the third one on; a new one when all run.
  rt::AudioSource* GetSoundPlayer();

  const std::vector<rt::Ref<rt::AudioSource>>& soundPlayers() const { return soundPlayers_; }
  const std::vector<int>& bgmChannels() const { return bgmChannels_; }

 protected:
  void OnCreate() override;

 private:
  std::map<std::string, std::shared_ptr<rt::AudioClip>, std::less<>> audioClips;
  std::vector<rt::Ref<rt::AudioSource>> soundPlayers_;
  rt::Ref<rt::GameObject> sounds;
  std::vector<int> bgmChannels_;
};

class Sound {
 public:
  static void Play(std::string_view soundName, float volume = 1.f, float pitch = 1.f, bool loop = false);
  static void PlayBGM(std::string_view soundName, float volume, int channel, bool loop, bool useFade);
  static void StopByName(std::string_view soundName);
  static void Stop(std::string_view soundName);
  static void StopBGM();
  static bool IsPlaySound(std::string_view soundName);
  // The global listener volume.
  static void SetVolume(float vol);
  static void SetBGMVolume(float volume);
  static bool EnableSFX();
  static void SetEnableSFX(bool value);
  static bool EnableBGM();
  static void SetEnableBGM(bool value);

  // rt::ResetAll: reads the store again on next use.
  static const bool kReset;

 private:
  static void EnsureInit();
  // The singleton, after asserting it exists.
  static SoundManager* Manager(std::string_view operation);

  inline static bool initialized_ = false;
  inline static bool enableSFX = true;
  inline static bool enableBGM = true;
};
