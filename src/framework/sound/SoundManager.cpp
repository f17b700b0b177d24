/*
 * Plays clips through one list of players in which a music channel's number is also its player's
 * index, and effects reuse idle players further on or append new ones. The component builds its
 * name table and music players when it is created; later calls look up a clip by name, pick a
 * player and start it, with tweens for music fades. The static facade loads two switches from the
 * preference store on first use, finds the singleton for each playback request and drops requests
 * whose switch is off.
 */
#include "framework/sound/SoundManager.h"

#include <algorithm>

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/NativeInterface.h"
#include "runtime/GameObject.h"
#include "runtime/Prefs.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/tween/Shortcuts.h"
#include "runtime/tween/Tweens.h"
#include "runtime/Reset.h"

using Pallomir::Diagnostics::Debugger;

namespace {

// The music fades of this player carry no separator between the word and the channel.
std::string FadeId(int channel) { return "BGM_Fade" + std::to_string(channel); }

}  // namespace

// ---- SoundManager -------------------------------------------------------------------------------------

void SoundManager::OnCreate() {
  SingletonComponent<SoundManager>::OnCreate();
  // Checked after the base call because that call can leave this component destroyed, and a
  // destroyed one must not build players.
  if (IsDestroyed()) return;
  sounds = rt::GameObject::Create("+SoundManager");
  // Without clips no music players are made and the name table stays empty, so later plays end at
  // the lookup with a warning.
  if (clips.empty()) {
    Debugger::LogWarning("SoundManager : there is no clip to play");
    return;
  }
  for (const auto& clip : clips)
    if (clip) audioClips[clip->name()] = clip;
  // Music players are made before any effect player, so that channel and index agree: with
  // BGMChannelCount 2, players 0 and 1 serve channels 0 and 1.
  for (int i = 0; i < BGMChannelCount; ++i) {
    CreateAudioSource();
    bgmChannels_.push_back(i);
  }
}

rt::AudioSource* SoundManager::CreateAudioSource() {
  Debugger::Assert(sounds != nullptr, "SoundManager.CreateAudioSource : the players' parent is missing");
  rt::GameObject* go = rt::GameObject::Create("SoundPlayer", sounds ? sounds->transform() : nullptr);
  Debugger::Assert(go != nullptr, "SoundManager.CreateAudioSource : the player could not be made");
  auto* source = go->AddComponent<rt::AudioSource>();
  source->playOnAwake = false;
  // Players are only ever appended, so an index, and with it a channel number, keeps pointing at
  // the same player.
  soundPlayers_.emplace_back(source);
  return source;
}

rt::AudioSource* SoundManager::GetSoundPlayer() {
  for (size_t i = 2; i < soundPlayers_.size(); ++i)
    if (rt::AudioSource* s = soundPlayers_[i].get(); s && !s->isPlaying()) return s;
  return CreateAudioSource();
}

void SoundManager::Play(std::string_view soundName, float volume, float pitch, bool loop) {
  auto it = audioClips.find(soundName);
  if (it == audioClips.end()) {
    Debugger::LogWarning("Can't found audio clip - ", soundName);
    return;
  }
  // Fetched after the lookup, so an unknown name creates no player. All the settings are then
  // written, because a reused player still carries those of its last sound.
  rt::AudioSource* player = GetSoundPlayer();
  player->clip = it->second;
  player->loop = loop;
  player->volume = volume;
  player->pitch = pitch;
  player->Play();
}

void SoundManager::PlayBGM(std::string_view soundName, float volume, int channel, bool loop, bool useFade) {
  Debugger::Log("SoundManager.PlayBGM : ", soundName, " ch:", channel);
  // While the device's own music plays, the request is dropped with no trace but the log line
  // above.
  if (Pallomir::NativeInterface::IsMusicPlaying()) return;
  auto it = audioClips.find(soundName);
  if (it == audioClips.end()) {
    Debugger::LogWarning("Can't found audio clip - ", soundName);
    return;
  }
  const std::string id = FadeId(channel);
  rt::tw::Complete(id, false);
  // The channel indexes the whole player list, so a number past BGMChannelCount is accepted once
  // that many players exist. It is then added to bgmChannels_ so that StopBGM and SetBGMVolume
  // reach it; a number outside the list ends at the assertion and the return.
  rt::AudioSource* player =
      channel >= 0 && channel < static_cast<int>(soundPlayers_.size()) ? soundPlayers_[channel].get() : nullptr;
  Debugger::Assert(player != nullptr, "SoundManager : PlayBGM - bgm is null");
  if (!player) return;
  if (std::find(bgmChannels_.begin(), bgmChannels_.end(), channel) == bgmChannels_.end())
    bgmChannels_.push_back(channel);

  std::shared_ptr<rt::AudioClip> clip = it->second;
  if (player->isPlaying()) {
    if (player->clip == clip) return;  // the music goes on untouched
    if (useFade) {
      rt::Ref<rt::AudioSource> ref(player);
      rt::tw::Sequence* seq = rt::tw::NewSequence()->SetId(id);
      seq->Append(rt::tw::DOFade(player, 0.f, 0.5f));
      seq->AppendInterval(0.3f);
      // The swap happens in silence, 0.8 s into the sequence: 0.5 s of fade-out and 0.3 s of
      // pause. The rise to the asked volume ends at 1.3 s. The captured shared pointer keeps the
      // clip alive until then, and the Ref tells whether the player still exists.
      seq->AppendCallback([ref, clip, loop] {
        if (!ref) return;
        ref->clip = clip;
        ref->loop = loop;
        ref->Play();
      });
      seq->Append(rt::tw::DOFade(player, volume, 0.5f));
      return;
    }
    player->clip = clip;
    player->loop = loop;
    player->Play();
    return;
  }
  player->clip = clip;
  player->loop = loop;
  if (useFade) {
    // An idle player has nothing to fade out, so it starts silent and rises over 0.5 s.
    player->volume = 0.f;
    rt::tw::DOFade(player, volume, 0.5f)->SetId(id);
  } else {
    player->volume = volume;
  }
  player->Play();
}

// Each running channel gets a fade-out of its own under its own id, so a PlayBGM on one channel
// ends that channel's fade and leaves the others going.
void SoundManager::StopBGM() {
  for (int channel : bgmChannels_) {
    rt::AudioSource* player =
        channel >= 0 && channel < static_cast<int>(soundPlayers_.size()) ? soundPlayers_[channel].get() : nullptr;
    Debugger::Assert(player != nullptr, "SoundManager : StopBGM - bgm is null");
    if (!player || !player->isPlaying()) continue;
    const std::string id = FadeId(channel);
    rt::tw::Complete(id, false);
    rt::Ref<rt::AudioSource> ref(player);
    rt::tw::Sequence* seq = rt::tw::NewSequence()->SetId(id);
    seq->Append(rt::tw::DOFade(player, 0.f, 0.5f));
    // The player may be destroyed during the 0.5 s of fading, hence the Ref instead of the plain
    // pointer.
    seq->AppendCallback([ref] {
      if (ref) ref->Stop();
    });
  }
}

// Stops every running player that holds a clip of this name, music included, at once and without a
// fade.
void SoundManager::Stop(std::string_view soundName) {
  for (const auto& s : soundPlayers_)
    if (s && s->isPlaying() && s->clip && s->clip->name() == soundName) s->Stop();
}

// Goes by the running state, so music that is fading out still counts until its player stops.
bool SoundManager::IsPlaySound(std::string_view soundName) const {
  for (const auto& s : soundPlayers_)
    if (s && s->isPlaying() && s->clip && s->clip->name() == soundName) return true;
  return false;
}

// Idle channels are changed too, not just those that sound.
void SoundManager::SetBGMVolume(float volume) {
  for (int channel : bgmChannels_)
    if (channel >= 0 && channel < static_cast<int>(soundPlayers_.size()) && soundPlayers_[channel])
      soundPlayers_[channel]->volume = volume;
}

bool SoundManager::IsExistSound(std::string_view soundName) const { return audioClips.count(soundName) > 0; }

// ---- Sound --------------------------------------------------------------------------------------------

const bool Sound::kReset = rt::RegisterReset(rt::Layer::Framework, "Sound", [] { initialized_ = false; });

// Uses the same preference keys as QVSoundHelper, but a switch changed there after this has run is
// not seen here until the reset clears the flag.
void Sound::EnsureInit() {
  if (initialized_) return;
  initialized_ = true;
  enableSFX = rt::Prefs::GetInt("Sound.enableSFX", 1) == 1;
  enableBGM = rt::Prefs::GetInt("Sound.enableBGM", 1) == 1;
}

// The name of the operation only labels the assertion. The result can still be null, so callers
// test it before use.
SoundManager* Sound::Manager(std::string_view operation) {
  SoundManager* manager = SoundManager::Instance();
  if (!manager) Debugger::Assert(false, "SoundManager : " + std::string(operation) + " - SoundManager Instance is null");
  return manager;
}

void Sound::Play(std::string_view soundName, float volume, float pitch, bool loop) {
  EnsureInit();
  SoundManager* m = Manager("Play");
  // The manager is asserted even with effects switched off, because the switch is tested only
  // afterwards.
  if (m && enableSFX) m->Play(soundName, volume, pitch, loop);
}

void Sound::PlayBGM(std::string_view soundName, float volume, int channel, bool loop, bool useFade) {
  EnsureInit();
  SoundManager* m = Manager("PlayBGM");
  if (m && enableBGM) m->PlayBGM(soundName, volume, channel, loop, useFade);
}

// The stopping calls ignore the switches, so they need no EnsureInit.
void Sound::StopByName(std::string_view soundName) {
  if (SoundManager* m = Manager("StopByName")) m->Stop(soundName);
}

void Sound::Stop(std::string_view soundName) {
  if (SoundManager* m = Manager("Stop")) m->Stop(soundName);
}

void Sound::StopBGM() {
  if (SoundManager* m = Manager("StopBGM")) m->StopBGM();
}

bool Sound::IsPlaySound(std::string_view soundName) {
  SoundManager* m = Manager("IsPlaySound");
  return m && m->IsPlaySound(soundName);
}

// Goes straight to the listener, so it works without a SoundManager; nothing is stored.
void Sound::SetVolume(float vol) { rt::AudioListener::SetVolume(vol); }

void Sound::SetBGMVolume(float volume) {
  if (SoundManager* m = Manager("SetBGMVolume")) m->SetBGMVolume(volume);
}

bool Sound::EnableSFX() {
  EnsureInit();
  return enableSFX;
}

// Stores and saves even an unchanged value. Effects already sounding run on; the switch only holds
// back new ones.
void Sound::SetEnableSFX(bool value) {
  EnsureInit();
  enableSFX = value;
  rt::Prefs::SetInt("Sound.enableSFX", value ? 1 : 0);
  rt::Prefs::Save();
}

bool Sound::EnableBGM() {
  EnsureInit();
  return enableBGM;
}

void Sound::SetEnableBGM(bool value) {
  EnsureInit();
  enableBGM = value;
  // Switching off fades out the running channels; switching on starts nothing, so music needs a
  // new PlayBGM.
  if (!value) StopBGM();
  rt::Prefs::SetInt("Sound.enableBGM", value ? 1 : 0);
  rt::Prefs::Save();
}
