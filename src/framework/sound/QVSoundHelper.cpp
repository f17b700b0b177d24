#include "framework/sound/QVSoundHelper.h"

#include "framework/sound/QVSound.h"
#include "runtime/Prefs.h"
#include "runtime/audio/AudioListener.h"

namespace {
constexpr const char* kSFX = "Sound.enableSFX";
constexpr const char* kBGM = "Sound.enableBGM";
constexpr const char* kMaster = "Sound.volumeMaster";
constexpr const char* kVolumeSFX = "Sound.volumeSFX";
constexpr const char* kVolumeBGM = "Sound.volumeBGM";
}  // namespace

void QVSoundHelper::EnsureInit() {
  if (initialized_) return;
  initialized_ = true;
  enableSFX = rt::Prefs::GetInt(kSFX, 1) == 1;
  enableBGM = rt::Prefs::GetInt(kBGM, 1) == 1;
  volumeMaster = rt::Prefs::GetFloat(kMaster, 1.f);
  volumeSFX = rt::Prefs::GetFloat(kVolumeSFX, 1.f);
  volumeBGM = rt::Prefs::GetFloat(kVolumeBGM, 1.f);
  QVSound* sound = QVSound::Instance();
  sound->Initialize();
  sound->SetVolumeSFX(volumeSFX);
  sound->SetVolumeBGM(volumeBGM);
  rt::AudioListener::SetVolume(volumeMaster);
}

bool QVSoundHelper::EnableSFX() {
  EnsureInit();
  return enableSFX;
}

void QVSoundHelper::SetEnableSFX(bool value) {
  EnsureInit();
  if (value == enableSFX) return;
  enableSFX = value;
  rt::Prefs::SetInt(kSFX, value ? 1 : 0);
  rt::Prefs::Save();
}

bool QVSoundHelper::EnableBGM() {
  EnsureInit();
  return enableBGM;
}

void QVSoundHelper::SetEnableBGM(bool value) {
  EnsureInit();
  if (value == enableBGM) return;
  enableBGM = value;
  rt::Prefs::SetInt(kBGM, value ? 1 : 0);
  rt::Prefs::Save();
  if (!value) StopBGMAll(true);
}

float QVSoundHelper::VolumeMaster() {
  EnsureInit();
  return volumeMaster;
}

void QVSoundHelper::SetVolumeMaster(float value) {
  EnsureInit();
  if (value == volumeMaster) return;
  volumeMaster = value;
  rt::Prefs::SetFloat(kMaster, value);
  rt::Prefs::Save();
  rt::AudioListener::SetVolume(value);
}

float QVSoundHelper::VolumeSFX() {
  EnsureInit();
  return volumeSFX;
}

void QVSoundHelper::SetVolumeSFX(float value) {
  EnsureInit();
  if (value == volumeSFX) return;
  volumeSFX = value;
  rt::Prefs::SetFloat(kVolumeSFX, value);
  rt::Prefs::Save();
  QVSound::Instance()->SetVolumeSFX(value);
}

float QVSoundHelper::VolumeBGM() {
  EnsureInit();
  return volumeBGM;
}

void QVSoundHelper::SetVolumeBGM(float value) {
  EnsureInit();
  if (value == volumeBGM) return;
  volumeBGM = value;
  rt::Prefs::SetFloat(kVolumeBGM, value);
  rt::Prefs::Save();
  QVSound::Instance()->SetVolumeBGM(value);
}

void QVSoundHelper::Play(std::string_view clipName, bool loop, float pitch) {
  EnsureInit();
  if (enableSFX) QVSound::Instance()->Play(clipName, volumeSFX, loop, pitch);
}

void QVSoundHelper::Stop(std::string_view clipName) {
  EnsureInit();
  QVSound::Instance()->Stop(clipName);
}

void QVSoundHelper::StopAll() {
  EnsureInit();
  QVSound::Instance()->StopAll();
}

bool QVSoundHelper::IsPlaying(std::string_view clipName) {
  EnsureInit();
  return QVSound::Instance()->IsPlaying(clipName);
}

void QVSoundHelper::SetMaxChannelForClip(std::string_view clipName, int maxChn) {
  EnsureInit();
  QVSound::Instance()->SetMaxChannelForClip(clipName, maxChn);
}

void QVSoundHelper::PlayBGM(std::string_view clipName, int channel, bool loop, bool useFade) {
  EnsureInit();
  if (enableBGM) QVSound::Instance()->PlayBGM(clipName, volumeBGM, channel, loop, useFade);
}

void QVSoundHelper::StopBGM(int channel, bool useFade, float fadeTime) {
  EnsureInit();
  QVSound::Instance()->StopBGM(channel, useFade, fadeTime);
}

void QVSoundHelper::StopBGMAll(bool useFade) {
  EnsureInit();
  QVSound::Instance()->StopBGMAll(useFade);
}

void QVSoundHelper::ResetForTests() {
  initialized_ = false;
  QVSound::ResetForTests();
}
