#include "runtime/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "runtime/FrameHooks.h"
#include "runtime/Log.h"
#include "runtime/Time.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/detail/Mixer.h"
#include "runtime/Reset.h"

namespace rt {
namespace {

struct Voice {
  Ref<AudioSource> source;
  int sourceId = 0;
  std::shared_ptr<AudioClip> clip;
  bool oneShot = false;
  float volumeScale = 1.f;
  double time = 0;
  double playedFor = 0;
  bool paused = false;
  // Device side: the mixer channel (-1: none) and what was last told to it.
  int channel = -1;
  bool devicePaused = false;
  int deviceVolume = -1;
};

struct State {
  std::vector<Voice> voices;
  float listenerVolume = 1.f;
  bool listenerPause = false;
  bool deviceAllowed = false;
  bool headless = false;
  bool deviceOpen = false;
  bool deviceFailed = false;  // reported once; no retry every sound
  int hook = 0;
};

void Advance();

State& S() {
  static State s;
  if (s.hook == 0) s.hook = FrameHooks::Add(FramePhase::Input, Advance, FrameOrder::AudioVoices);
  return s;
}

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }
float Pitch(const AudioSource& s) { return std::isfinite(s.pitch) ? std::clamp(s.pitch, 0.f, 3.f) : 1.f; }
bool Loops(const Voice& v) { return !v.oneShot && v.source && v.source->loop; }
float Heard(const Voice& v) {
  if (!v.source || v.source->mute) return 0.f;
  return Clamp01(v.source->volume) * Clamp01(v.volumeScale) * S().listenerVolume;
}

}  // namespace

// The source's own count of its voices; every change to the list or to a voice's pause goes through
// Tally and Untally.
struct detail::mixer::Access {
  static auto& Of(const AudioSource& source) { return source.tally_; }
};

namespace {

void Tally(const Voice& v, int by) {
  const AudioSource* source = v.source.get();
  if (!source) return;  // destroyed: nothing left to count on
  auto& t = detail::mixer::Access::Of(*source);
  t.voices += by;
  if (!v.paused) t.running += by;
  if (!v.oneShot) t.mains += by;
}
void Untally(const Voice& v) { Tally(v, -1); }
const auto& TallyOf(const AudioSource& source) { return detail::mixer::Access::Of(source); }

// ---- The SDL2_mixer device --------------------------------------------------------------------

constexpr int kChannels = 32;
int g_deviceGeneration = 0;  // chunks are remade for each opening of the device

bool OpenDevice() {
  State& s = S();
  if (s.deviceOpen) return true;
  if (!s.deviceAllowed || s.headless || s.deviceFailed) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("Audio : no sound device (") + SDL_GetError() + "); sounds are tracked silently.");
    s.deviceFailed = true;
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Warning(std::string("Audio : cannot open the mixer (") + Mix_GetError() + "); sounds are tracked silently.");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.deviceFailed = true;
    return false;
  }
  Mix_AllocateChannels(kChannels);
  s.deviceOpen = true;
  ++g_deviceGeneration;
  return true;
}

// A clip's mixer chunk, decoded for the device that was open when it was made.
struct Chunk {
  Mix_Chunk* chunk = nullptr;
  int generation = 0;
  ~Chunk() { Mix_FreeChunk(chunk); }  // safe also after the device closed
};
Mix_Chunk* ChunkOf(AudioClip& clip) {
  auto* held = static_cast<Chunk*>(clip.backendData.get());
  if (held && held->generation == g_deviceGeneration) return held->chunk;
  auto wav = clip.EncodeWav();
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
  if (!chunk) {
    Log::Warning("Audio : the mixer refused clip '" + clip.name() + "': " + Mix_GetError());
    return nullptr;
  }
  auto made = std::make_shared<Chunk>();
  made->chunk = chunk;
  made->generation = g_deviceGeneration;
  clip.backendData = made;
  return chunk;
}

void DeviceStart(Voice& v) {
  if (!OpenDevice() || !v.clip) return;
  Mix_Chunk* chunk = ChunkOf(*v.clip);
  if (!chunk) return;
  int ch = Mix_PlayChannel(-1, chunk, Loops(v) ? -1 : 0);
  if (ch < 0) return;  // every channel busy: the voice is tracked but not heard
  for (auto& other : S().voices)
    if (other.channel == ch) other.channel = -1;  // that channel ended by itself and was reused
  v.channel = ch;
  v.devicePaused = false;
  v.deviceVolume = -1;
}

void DeviceStop(Voice& v) {
  if (S().deviceOpen && v.channel >= 0) Mix_HaltChannel(v.channel);
  v.channel = -1;
}

// Brings the device's channel in line with the voice's state.
void DeviceSync(Voice& v) {
  if (!S().deviceOpen || v.channel < 0) return;
  bool pausedNow = v.paused || S().listenerPause;
  if (pausedNow != v.devicePaused) {
    if (pausedNow)
      Mix_Pause(v.channel);
    else
      Mix_Resume(v.channel);
    v.devicePaused = pausedNow;
  }
  int vol = static_cast<int>(std::lround(Heard(v) * MIX_MAX_VOLUME));
  if (vol != v.deviceVolume) {
    Mix_Volume(v.channel, vol);
    v.deviceVolume = vol;
  }
}

void CloseDevice() {
  State& s = S();
  if (!s.deviceOpen) return;
  for (auto& v : s.voices) DeviceStop(v);
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.deviceOpen = false;
}

// ---- Voices -----------------------------------------------------------------------------------

void Advance() {
  State& s = S();
  float dt = Time::unscaledDeltaTime();
  std::erase_if(s.voices, [](Voice& v) {
    if (!v.source || !v.clip) {  // the source was destroyed
      DeviceStop(v);
      Untally(v);
      return true;
    }
    return false;
  });
  for (auto& v : s.voices) {
    if (v.paused || s.listenerPause) continue;
    v.playedFor += dt;
    v.time += static_cast<double>(dt) * Pitch(*v.source);
  }
  std::erase_if(s.voices, [](Voice& v) {
    double length = v.clip->length();
    if (v.time < length) return false;
    if (Loops(v)) {
      v.time = length > 0 ? std::fmod(v.time, length) : 0;
      // A loop switched on after the start: the device played it once; start it again.
      if (S().deviceOpen && v.channel >= 0 && !Mix_Playing(v.channel)) DeviceStart(v);
      return false;
    }
    DeviceStop(v);
    Untally(v);
    return true;
  });
  for (auto& v : s.voices) DeviceSync(v);
}

AudioVoice Snapshot(const Voice& v) {
  AudioVoice out;
  out.sourceId = v.sourceId;
  out.clip = v.clip ? v.clip->name() : std::string();
  out.oneShot = v.oneShot;
  out.loop = Loops(v);
  out.volume = Heard(v);
  out.pitch = v.source ? Pitch(*v.source) : 1.f;
  out.time = static_cast<float>(v.time);
  out.playedFor = static_cast<float>(v.playedFor);
  out.paused = v.paused || S().listenerPause;
  return out;
}

// The voices are matched on the source's instance id first: it sits in the voice, where the source's
// handle would be read through its shared life block (a pool of sources asks this of each in turn).
Voice* MainOf(const AudioSource& src) {
  if (TallyOf(src).mains == 0) return nullptr;
  const int id = src.GetInstanceID();
  for (auto& v : S().voices)
    if (v.sourceId == id && !v.oneShot && v.source.get() == &src) return &v;
  return nullptr;
}

}  // namespace

// ---- Mixer entry points for AudioSource ---------------------------------------------------------

namespace detail::mixer {

void Start(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot, float volumeScale, float startTime) {
  State& s = S();
  if (!oneShot) Stop(source, Which::Main);
  Voice v;
  v.source = &source;
  v.sourceId = source.GetInstanceID();
  v.clip = std::move(clip);
  v.oneShot = oneShot;
  v.volumeScale = volumeScale;
  v.time = std::isfinite(startTime) ? std::clamp<double>(startTime, 0.0, v.clip->length()) : 0.0;
  s.voices.push_back(std::move(v));
  Tally(s.voices.back(), +1);
  DeviceStart(s.voices.back());
  DeviceSync(s.voices.back());
}

void Stop(const AudioSource& source, Which which) {
  const auto& t = TallyOf(source);
  const int held = which == Which::Main ? t.mains : which == Which::OneShots ? t.voices - t.mains : t.voices;
  if (held == 0) return;
  std::erase_if(S().voices, [&](Voice& v) {
    if (v.source.get() != &source) return false;
    if ((which == Which::Main && v.oneShot) || (which == Which::OneShots && !v.oneShot)) return false;
    DeviceStop(v);
    Untally(v);
    return true;
  });
}

void SetPaused(const AudioSource& source, bool paused) {
  if (TallyOf(source).voices == 0) return;
  for (auto& v : S().voices)
    if (v.source.get() == &source) {
      Untally(v);
      v.paused = paused;
      Tally(v, +1);
      DeviceSync(v);
    }
}

bool IsPlaying(const AudioSource& source) { return TallyOf(source).running > 0; }

bool HasMainVoice(const AudioSource& source) { return MainOf(source) != nullptr; }
bool MainPaused(const AudioSource& source) {
  Voice* v = MainOf(source);
  return v && v->paused;
}
float MainTime(const AudioSource& source) {
  Voice* v = MainOf(source);
  return v ? static_cast<float>(v->time) : 0.f;
}
void SetMainTime(const AudioSource& source, float time) {
  // The device keeps its own position; only the tracked one moves.
  if (Voice* v = MainOf(source)) v->time = std::clamp<double>(time, 0.0, v->clip->length());
}

}  // namespace detail::mixer

// ---- Audio --------------------------------------------------------------------------------------

bool Audio::InitDevice() {
  State& s = S();
  if (s.headless) return false;
  s.deviceAllowed = true;
  s.deviceFailed = false;
  return true;
}

void Audio::ShutdownDevice() {
  State& s = S();
  CloseDevice();
  s.deviceAllowed = false;
}

void Audio::SetHeadless(bool headless) {
  State& s = S();
  s.headless = headless;
  if (headless) CloseDevice();
}

bool Audio::headless() { return S().headless; }
bool Audio::deviceOpen() { return S().deviceOpen; }
const char* Audio::backendName() { return S().deviceOpen ? "sdl" : "silent"; }

std::vector<AudioVoice> Audio::Voices() {
  std::vector<AudioVoice> out;
  for (auto& v : S().voices)
    if (v.source) out.push_back(Snapshot(v));
  return out;
}

std::vector<AudioVoice> Audio::VoicesOf(int sourceId) {
  std::vector<AudioVoice> out;
  for (auto& v : S().voices)
    if (v.source && v.sourceId == sourceId) out.push_back(Snapshot(v));
  return out;
}

int Audio::VoiceCount() { return static_cast<int>(Voices().size()); }

// Forgets every voice and restores the listener's volume (1) and pause (off); the device stays as it is.
const bool kReset = RegisterReset(Layer::Runtime, "Audio", [] {
  State& s = S();
  for (auto& v : s.voices) {
    DeviceStop(v);
    Untally(v);
  }
  s.voices.clear();
  s.listenerVolume = 1.f;
  s.listenerPause = false;
});

// ---- AudioListener ------------------------------------------------------------------------------

float AudioListener::volume() { return S().listenerVolume; }
void AudioListener::SetVolume(float volume) {
  S().listenerVolume = Clamp01(volume);
  for (auto& v : S().voices) DeviceSync(v);
}
bool AudioListener::pause() { return S().listenerPause; }
void AudioListener::SetPause(bool paused) {
  S().listenerPause = paused;
  for (auto& v : S().voices) DeviceSync(v);
}

}  // namespace rt
