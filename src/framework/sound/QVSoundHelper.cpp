/*
 * Puts the stored sound preferences in front of the clip registry: each public call first makes
 * sure the preferences are loaded, then checks or changes a switch or volume, or passes the
 * request on with the current volume. The values live in static fields that mirror the preference
 * store, and the setters share one path that updates field, store and sound output in that order.
 * The master volume goes to the audio listener, the other two to the registry's sources.
 */
#include "framework/sound/QVSoundHelper.h"

#include "framework/sound/QVSound.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/audio/AudioListener.h"

namespace {
constexpr const char* kSFX = "Sound.enableSFX";
constexpr const char* kBGM = "Sound.enableBGM";
constexpr const char* kMaster = "Sound.volumeMaster";
constexpr const char* kVolumeSFX = "Sound.volumeSFX";
constexpr const char* kVolumeBGM = "Sound.volumeBGM";

// The overload follows the field's type: switches are stored as the integers 1 or 0, volumes as
// floats.
void Store(const char* key, bool on) { rt::Prefs::SetInt(key, on ? 1 : 0); }
void Store(const char* key, float volume) { rt::Prefs::SetFloat(key, volume); }

// Every setter: an unchanged value does nothing; a new one is kept, stored and saved, then applied.
template <class T, class Apply>
void Change(T& field, T value, const char* key, Apply apply) {
  // An exact comparison, for floats too: setting 0.5 over 0.5 writes nothing and skips apply.
  if (value == field) return;
  field = value;
  Store(key, value);
  rt::Prefs::Save();
  apply(value);
}
}  // namespace

bool QVSoundHelper::initialized_ = false;
bool QVSoundHelper::enableSFX = true;
bool QVSoundHelper::enableBGM = true;
float QVSoundHelper::volumeMaster = 1.f;
float QVSoundHelper::volumeSFX = 1.f;
float QVSoundHelper::volumeBGM = 1.f;

// The switches are read from the store again on next use (the sound registry has its own reset).
const bool QVSoundHelper::kReset = rt::RegisterReset(rt::Layer::Framework, "QVSoundHelper", [] { initialized_ = false; });

void QVSoundHelper::EnsureInit() {
  if (initialized_) return;
  initialized_ = true;
  enableSFX = rt::Prefs::GetInt(kSFX, 1) == 1;
  enableBGM = rt::Prefs::GetInt(kBGM, 1) == 1;
  volumeMaster = rt::Prefs::GetFloat(kMaster, 1.f);
  volumeSFX = rt::Prefs::GetFloat(kVolumeSFX, 1.f);
  volumeBGM = rt::Prefs::GetFloat(kVolumeBGM, 1.f);
  QVSound* sound = QVSound::Instance();
  // Has to come before the volumes: SetVolumeSFX walks the clip table, which Initialize fills.
  // SetVolumeBGM reaches only channels that hold a clip; music started later gets its volume
  // through PlayBGM.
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
  // Nothing to apply: effects already sounding run on, and Play checks the switch for new ones.
  Change(enableSFX, value, kSFX, [](bool) {});
}

bool QVSoundHelper::EnableBGM() {
  EnsureInit();
  return enableBGM;
}

void QVSoundHelper::SetEnableBGM(bool value) {
  EnsureInit();
  Change(enableBGM, value, kBGM, [](bool on) {
    if (!on) StopBGMAll(true);
  });
}

float QVSoundHelper::VolumeMaster() {
  EnsureInit();
  return volumeMaster;
}

void QVSoundHelper::SetVolumeMaster(float value) {
  EnsureInit();
  // Set on the listener, so the volumes of the single sources stay as they are.
  Change(volumeMaster, value, kMaster, [](float v) { rt::AudioListener::SetVolume(v); });
}

float QVSoundHelper::VolumeSFX() {
  EnsureInit();
  return volumeSFX;
}

void QVSoundHelper::SetVolumeSFX(float value) {
  EnsureInit();
  Change(volumeSFX, value, kVolumeSFX, [](float v) { QVSound::Instance()->SetVolumeSFX(v); });
}

float QVSoundHelper::VolumeBGM() {
  EnsureInit();
  return volumeBGM;
}

void QVSoundHelper::SetVolumeBGM(float value) {
  EnsureInit();
  Change(volumeBGM, value, kVolumeBGM, [](float v) { QVSound::Instance()->SetVolumeBGM(v); });
}

void QVSoundHelper::Play(std::string_view clipName, bool loop, float pitch) {
  EnsureInit();
  // The volume is taken at the moment of the call; a later change reaches the clip's sources
  // through SetVolumeSFX.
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
  // With the switch off the request is dropped, not remembered, so music needs a new PlayBGM after
  // it is turned on again.
  if (enableBGM) QVSound::Instance()->PlayBGM(clipName, volumeBGM, channel, loop, useFade);
}

void QVSoundHelper::StopBGM(int channel, bool useFade, float fadeTime) {
  EnsureInit();
  QVSound::Instance()->StopBGM(channel, useFade, fadeTime);
}

// Also called by SetEnableBGM when music is switched off, so it must not depend on that switch.
void QVSoundHelper::StopBGMAll(bool useFade) {
  EnsureInit();
  QVSound::Instance()->StopBGMAll(useFade);
}

