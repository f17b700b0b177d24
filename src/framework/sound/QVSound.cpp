/*
 * Plays sounds by clip name through a pool of audio sources per clip, and runs numbered music
 * channels on the same pools by fading source 0 of a clip. Initialize fills the name table from
 * the loaded settings, so lookups made before it find nothing. The table owns the entries; a music
 * channel holds only a plain pointer to one. Fades are tween sequences filed under an id per
 * channel, and a music start or stop completes the one still filed there before it goes on. The
 * playing queries judge a source by its volume, so fades also change their answers.
 */
#include "framework/sound/QVSound.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/NativeInterface.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/tween/Shortcuts.h"
#include "runtime/tween/Tweens.h"
#include "runtime/Reset.h"

using Pallomir::Diagnostics::Debugger;

namespace {

// One id per channel, so completing the fade of channel 0 (BGM_Fade_0) leaves that of channel 1
// alone.
std::string FadeId(int channel) { return "BGM_Fade_" + std::to_string(channel); }

}  // namespace

// ---- ClipInfo ----------------------------------------------------------------------------------------

QVSound::ClipInfo::ClipInfo(std::shared_ptr<rt::AudioClip> c, int max) : maxCnt(max), clip(std::move(c)) {}

const std::string& QVSound::ClipInfo::name() const { return clip->name(); }

// Attaches the source to the shared sound parent and starts it at volume 0, so that IsPlaying does
// not count a source that was made in advance and never used.
rt::AudioSource* QVSound::ClipInfo::CreateAudioSource(const std::string& sourceName) {
  rt::GameObject* go = rt::GameObject::Create(sourceName, QVSound::soundParent());
  auto* source = go->AddComponent<rt::AudioSource>();
  source->playOnAwake = false;
  source->volume = 0.f;
  return source;
}

void QVSound::ClipInfo::PlayClip(rt::AudioSource* source, float vol, bool loop, float pitch) {
  source->clip = clip;
  source->loop = loop;
  source->volume = vol;
  source->pitch = pitch;
  source->Play();
}

bool QVSound::ClipInfo::Play(float volume, bool loop, float pitch) {
  rt::AudioSource* free = nullptr;
  // A slot is chosen by its running state, not by its volume, so a source that runs silently is
  // still taken.
  for (const auto& s : sources)
    if (s && !s->isPlaying()) {
      free = s.get();
      break;
    }
  if (!free) {
    // A positive cap refuses any new source here. That works because SetMaxChannel has already
    // filled the pool: with a cap of 3 there are three sources, and a fourth play while all three
    // run returns false.
    if (maxCnt > 0) {
      if (QVSound::Instance()->warnOnSkip)
        rt::Log::Warning("QVSoundHelper : ChannelCount(" + std::to_string(maxCnt) + ") for clip[" + name() +
                         "] exceeded. skipping..");
      return false;
    }
    // The pool size before the insert is the suffix, so a clip named "hit" gets hit_0, then hit_1.
    free = CreateAudioSource(name() + "_" + std::to_string(sources.size()));
    sources.emplace_back(free);
  }
  PlayClip(free, volume, loop, pitch);
  return true;
}

void QVSound::ClipInfo::Stop() {
  for (const auto& s : sources)
    if (s && s->isPlaying()) {
      // IsPlaying reads the volume, so it must drop to 0 here; a stopped source left at 0.8 would
      // still count as playing.
      s->volume = 0.f;
      s->Stop();
    }
}

bool QVSound::ClipInfo::IsPlaying() const {
  for (const auto& s : sources)
    if (s && s->volume > 0.f) return true;
  return false;
}

void QVSound::ClipInfo::SetVolume(float vol) {
  for (const auto& s : sources)
    if (s) s->volume = vol;
}

// Lasts on a source until its next PlayClip, which sets a pitch of its own.
void QVSound::ClipInfo::SetPitch(float amount) {
  for (const auto& s : sources)
    if (s) s->pitch = amount;
}

// A cap below the pool size takes nothing away: with five sources and a cap of 3, five can still
// sound at once. A cap of 0 or less lets the pool grow on demand again.
void QVSound::ClipInfo::SetMaxChannel(int max) {
  maxCnt = max;
  while (max > 0 && static_cast<int>(sources.size()) < max)
    sources.emplace_back(CreateAudioSource(name() + "_" + std::to_string(sources.size())));
}

// Pays no attention to maxCnt, so music gets its source 0 even from a clip that has never played.
// An empty pool asked for index 2 grows to three sources, 0 to 2.
rt::AudioSource* QVSound::ClipInfo::GetPlayer(int idx) {
  if (idx < 0) return nullptr;
  while (static_cast<int>(sources.size()) < idx + 1)
    sources.emplace_back(CreateAudioSource(name() + "_" + std::to_string(sources.size())));
  return sources[idx].get();
}

// ---- The registry ------------------------------------------------------------------------------------

QVSound QVSound::FromJson(const nlohmann::json& j) {
  QVSound sound;
  if (auto it = j.find("audioClips"); it != j.end() && it->is_array()) {
    // Set by the presence of the array, even an empty one; Initialize does nothing without it.
    sound.hasAudioClips = true;
    for (const auto& e : *it) {
      if (!e.is_string() || e.get<std::string>().empty()) continue;
      auto clip = rt::Resources::Load<rt::AudioClip>(e.get<std::string>());
      if (!clip) rt::Log::Warning("QVSound : no sound file for the clip " + e.get<std::string>());
      sound.audioClips.push_back(std::move(clip));
    }
  }
  if (auto it = j.find("warnOnSkip"); it != j.end() && it->is_boolean()) sound.warnOnSkip = it->get<bool>();
  return sound;
}

// Loads the settings on first use and moves them into the one shared registry, whose name table
// stays empty until Initialize runs.
QVSound* QVSound::Instance() {
  if (!instance) {
    auto loaded = rt::Resources::LoadSettings<QVSound>(themeSettingsAssetName);
    instance = std::make_unique<QVSound>(std::move(*loaded));
  }
  return instance.get();
}

rt::Transform* QVSound::soundParent() { return soundParent_.get(); }

void QVSound::Initialize() {
  if (!hasAudioClips) return;
  // The parent has to exist before any source is made, because CreateAudioSource attaches sources
  // to it. It outlives scene changes, and the pools under it do too.
  if (!soundParent_) {
    rt::GameObject* parent = rt::GameObject::Create("+QVSound");
    rt::DontDestroyOnLoad(parent);
    soundParent_ = parent->transform();
  }
  // A cap of 0 means no limit. Clips with the same name share one entry, the later replacing the
  // earlier. Run this before any music starts: a repeat replaces the entries that the plain
  // pointers in clipsForBGM_ refer to.
  for (const auto& clip : audioClips)
    if (clip) clipDic[clip->name()] = std::make_unique<ClipInfo>(clip, 0);
}

QVSound::ClipInfo* QVSound::FindClipInfoByName(std::string_view clipName) {
  // The map's std::less<> comparator allows a lookup by string_view without building a string.
  auto it = clipDic.find(clipName);
  if (it == clipDic.end()) {
    Debugger::Assert(false, "Can't found audio clip - " + std::string(clipName));
    return nullptr;
  }
  return it->second.get();
}

void QVSound::Play(std::string_view clipName, float volume, bool loop, float pitch) {
  if (ClipInfo* info = FindClipInfoByName(clipName)) info->Play(volume, loop, pitch);
}

void QVSound::Stop(std::string_view clipName) {
  if (ClipInfo* info = FindClipInfoByName(clipName)) info->Stop();
}

// Music clips live in the same table, so this silences the music channels as well.
void QVSound::StopAll() {
  for (auto& [name, info] : clipDic) info->Stop();
}

bool QVSound::IsPlaying(std::string_view clipName) {
  ClipInfo* info = FindClipInfoByName(clipName);
  return info && info->IsPlaying();
}

bool QVSound::IsPlayingBGM(int channel) const {
  if (channel < 0 || channel >= static_cast<int>(clipsForBGM_.size()) || !clipsForBGM_[channel]) return false;
  return clipsForBGM_[channel]->IsPlaying();
}

void QVSound::SetMaxChannelForClip(std::string_view clipName, int maxChn) {
  if (ClipInfo* info = FindClipInfoByName(clipName)) info->SetMaxChannel(maxChn);
}

// With a fade, the old clip takes 0.5 s to fall silent, 0.3 s of pause follow, and the new clip
// rises for 0.5 s: 1.3 s in all. Without one, the switch is immediate.
void QVSound::PlayBGM(std::string_view clipName, float volume, int channel, bool loop, bool useFade) {
  if (Pallomir::NativeInterface::IsMusicPlaying()) return;  // the player's own music wins, silently
  if (channel < 0) {
    Debugger::LogError("QVSound.PlayBGM fail : channel " + std::to_string(channel));
    return;
  }
  while (static_cast<int>(clipsForBGM_.size()) <= channel) clipsForBGM_.push_back(nullptr);
  // The old entry is read and the new one looked up before the channel is written, so an unknown
  // name leaves the current music playing and still registered.
  ClipInfo* prev = clipsForBGM_[channel];
  ClipInfo* cur = FindClipInfoByName(clipName);
  if (!cur) {
    Debugger::LogError("QVSound.PlayBGM fail : clip not found " + std::string(clipName));
    return;
  }
  clipsForBGM_[channel] = cur;
  const std::string id = FadeId(channel);
  rt::tw::Complete(id, false);

  if (!useFade) {
    if (prev) prev->Stop();
    cur->Play(volume, loop, 1.f);
    return;
  }

  // Read after the pending fade has been completed: a finished fade-out leaves volume 0, and the
  // old clip then no longer counts as audible.
  const bool prevAudible = prev && prev->IsPlaying();
  if (prev == cur) {
    if (prevAudible) {
      // Already audible here: the music goes on, brought to the asked volume instead of restarted
      // on a second source and then stopped with the first.
      rt::tw::Sequence* seq = rt::tw::NewSequence()->SetId(id);
      seq->Append(rt::tw::DOFade(cur->GetPlayer(0), volume, 0.5f));
      return;
    }
    // Left running silently by a cut-short fade-out: stopped first, so it starts again on source 0.
    cur->Stop();
  }
  // Null when nothing audible has to go; the fade-out and the pause are then left out and the new
  // clip starts rising at once.
  rt::AudioSource* prevSource = prevAudible ? prev->GetPlayer(0) : nullptr;
  // May create the source, so that the fade-in has a target now. The callback below plays on the
  // first source that is not running, which is this one while source 0 is idle.
  rt::AudioSource* curSource = cur->GetPlayer(0);
  rt::tw::Sequence* seq = rt::tw::NewSequence()->SetId(id);
  if (prevSource) {
    seq->Append(rt::tw::DOFade(prevSource, 0.f, 0.5f));
    seq->AppendInterval(0.3f);
  }
  // Started silent, so the fade that follows brings it in; started at the full volume, the fade would
  // run from that volume to itself and the music would cut in at once.
  seq->AppendCallback([cur, loop] { cur->Play(0.f, loop, 1.f); });
  seq->Append(rt::tw::DOFade(curSource, volume, 0.5f));
  if (prevSource) seq->AppendCallback([prev] { prev->Stop(); });
}

// After a first PlayBGM on channel 2, slots 0 and 1 exist but are null: stopping those trips the
// assertion, while stopping channel 3 just returns.
void QVSound::StopBGM(int channel, bool useFade, float fadeTime) {
  if (channel < 0 || channel >= static_cast<int>(clipsForBGM_.size())) return;
  ClipInfo* info = clipsForBGM_[channel];
  Debugger::Assert(info != nullptr);
  if (!info) return;
  if (!info->IsPlaying()) return;
  const std::string id = FadeId(channel);
  rt::tw::Complete(id, false);
  if (!useFade) {
    info->Stop();
    return;
  }
  rt::tw::Sequence* seq = rt::tw::NewSequence()->SetId(id);
  seq->Append(rt::tw::DOFade(info->GetPlayer(0), 0.f, fadeTime));
  // The channel keeps its clip pointer after the stop, so the next PlayBGM still finds it as the
  // previous clip.
  seq->AppendCallback([info] { info->Stop(); });
}

// Null slots are skipped because StopBGM asserts on them.
void QVSound::StopBGMAll(bool useFade) {
  for (int channel = 0; channel < static_cast<int>(clipsForBGM_.size()); ++channel)
    if (clipsForBGM_[channel]) StopBGM(channel, useFade, 0.5f);
}

void QVSound::SetPitch(std::string_view clipName, float amount, bool useFade) {
  ClipInfo* info = FindClipInfoByName(clipName);
  if (!info) return;
  const std::string id = "SetPitch_" + std::string(clipName);
  rt::tw::Complete(id, false);
  if (!useFade) {
    info->SetPitch(amount);
    return;
  }
  // The gradual change drives source 0 alone, while the immediate path above sets every source of
  // the clip. Once the source is gone, the getter answers 1 and the setter does nothing.
  rt::AudioSource* source = info->GetPlayer(0);
  rt::Ref<rt::AudioSource> ref(source);
  rt::tw::Sequence* seq = rt::tw::NewSequence()->SetId(id);
  seq->Append(rt::tw::ToFloat([ref] { return ref ? ref->pitch : 1.f; },
                              [ref](float v) {
                                if (ref) ref->pitch = v;
                              },
                              amount, 0.5f, source));
}

void QVSound::SetVolumeSFX(float volumeSFX) {
  for (auto& [name, info] : clipDic) {
    // A clip counts as music while any channel points at it, even after StopBGM, and then follows
    // SetVolumeBGM instead.
    bool music = false;
    for (ClipInfo* c : clipsForBGM_) music |= c == info.get();
    if (!music) info->SetVolume(volumeSFX);
  }
}

void QVSound::SetVolumeBGM(float volumeBGM) {
  for (ClipInfo* c : clipsForBGM_)
    if (c) c->GetPlayer(0)->volume = volumeBGM;
}

// Reads the sources directly, since GetPlayer may create one and cannot be called from a const
// method.
float QVSound::VolumeOfBGM() const {
  if (clipsForBGM_.empty() || !clipsForBGM_[0] || clipsForBGM_[0]->sources.empty() || !clipsForBGM_[0]->sources[0])
    return 0.f;
  return clipsForBGM_[0]->sources[0]->volume;
}

void QVSound::SetVolumeOfBGM(float volume) { SetVolumeBGM(volume); }

// The entries and channel pointers go with the instance. The next Instance() loads the settings
// anew, and Initialize has to run again before a clip can be found.
const bool QVSound::kReset = rt::RegisterReset(rt::Layer::Framework, "QVSound", [] {
  instance.reset();
  soundParent_ = nullptr;
});
