#pragma once
// The clip registry behind QVSoundHelper: per clip a growing set of audio sources (optionally capped)
// so one clip can sound several times at once, and numbered music channels that cross-fade.
// Settings asset "QVSoundSettings" (JSON): "audioClips", the clip names (each read from the sound
// folder), and "warnOnSkip". Clip names are compared exactly.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/Object.h"

namespace rt {
class AudioClip;
class AudioSource;
class Transform;
}  // namespace rt

class QVSound {
 public:
  static constexpr std::string_view themeSettingsAssetName = "QVSoundSettings";
  static constexpr std::string_view themeSettingsPath = "Resources";
  static constexpr std::string_view themeSettingsAssetExtension = ".asset";

  class ClipInfo {
   public:
    ClipInfo(std::shared_ptr<rt::AudioClip> clip, int max);
    // On the first source that is not running; a new source when all run and there is no cap.
    bool Play(float volume, bool loop, float pitch);
    void Stop();
    // Any source with a volume above 0, running or not.
    bool IsPlaying() const;
    void SetVolume(float vol);
    void SetPitch(float amount);
    // Pre-creates sources up to a positive cap; never removes any.
    void SetMaxChannel(int max);
    // Creates the missing sources up to idx.
    rt::AudioSource* GetPlayer(int idx);
    const std::string& name() const;
    int maxCnt = 0;
    std::vector<rt::Ref<rt::AudioSource>> sources;
    std::shared_ptr<rt::AudioClip> clip;

   private:
    rt::AudioSource* CreateAudioSource(const std::string& name);
    void PlayClip(rt::AudioSource* source, float vol, bool loop, float pitch);
  };

  // Authored fields. Null entries are names whose clip was not found.
  std::vector<std::shared_ptr<rt::AudioClip>> audioClips;
  bool hasAudioClips = false;  // false when the asset lists no clips at all
  bool warnOnSkip = true;

  static QVSound FromJson(const nlohmann::json& j);
  static QVSound* Instance();

  void Initialize();
  void Play(std::string_view clipName, float volume, bool loop, float pitch);
  void Stop(std::string_view clipName);
  void StopAll();
  bool IsPlaying(std::string_view clipName);
  bool IsPlayingBGM(int channel) const;
  void SetMaxChannelForClip(std::string_view clipName, int maxChn);
  void PlayBGM(std::string_view clipName, float volume, int channel, bool loop, bool useFade);
  void StopBGM(int channel, bool useFade, float fadeTime);
  void StopBGMAll(bool useFade);
  void SetPitch(std::string_view clipName, float amount, bool useFade);
  void SetVolumeSFX(float volumeSFX);
  void SetVolumeBGM(float volumeBGM);
  // Source 0 of channel 0; 0 while channel 0 holds no clip.
  float VolumeOfBGM() const;
  void SetVolumeOfBGM(float volume);
  // The clip's entry, or null after the assertion "Can't found audio clip - <name>".
  ClipInfo* FindClipInfoByName(std::string_view clipName);

  // The clip last started on each music channel (null for channels never used).
  const std::vector<ClipInfo*>& clipsForBGM() const { return clipsForBGM_; }
  static rt::Transform* soundParent();

  // rt::ResetAll: forgets the registry; the sources' object is destroyed with the world.
  static const bool kReset;

 private:
  std::map<std::string, std::unique_ptr<ClipInfo>, std::less<>> clipDic;
  std::vector<ClipInfo*> clipsForBGM_;

  inline static std::unique_ptr<QVSound> instance;
  inline static rt::Ref<rt::Transform> soundParent_;
};
