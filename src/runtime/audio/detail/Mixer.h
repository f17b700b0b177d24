#pragma once
// Between AudioSource and the voice list of Audio.cpp; nothing else includes this.
#include <memory>

namespace rt {
class AudioClip;
class AudioSource;

namespace detail::mixer {

enum class Which { Main, OneShots, All };

// Starts a voice of the source; a main voice replaces the source's previous one.
void Start(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot, float volumeScale, float startTime);
void Stop(const AudioSource& source, Which which);
void SetPaused(const AudioSource& source, bool paused);
// True while the source has a voice that it has not paused.
bool IsPlaying(const AudioSource& source);
bool HasMainVoice(const AudioSource& source);
bool MainPaused(const AudioSource& source);
float MainTime(const AudioSource& source);
void SetMainTime(const AudioSource& source, float time);

}  // namespace detail::mixer
}  // namespace rt
