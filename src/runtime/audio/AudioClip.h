#pragma once
// A sound as PCM samples, read from a RIFF/WAVE file of the resource folder's "sound/" subfolder:
// rt::Resources::Load<rt::AudioClip>("button_click") reads "sound/button_click.wav".
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data/Result.h"

namespace rt {

class AudioClip {
 public:
  // Reads a PCM WAVE file (8 or 16 bits, mono or stereo), through SDL's reader; the reason otherwise.
  static data::Result<std::shared_ptr<AudioClip>> FromWav(std::string name, std::span<const std::uint8_t> bytes);
  // A silent clip of the given length (clips made by code, tests).
  static std::shared_ptr<AudioClip> Create(std::string name, int samples, int channels, int frequency);

  virtual ~AudioClip();

  const std::string& name() const { return name_; }
  int frequency() const { return frequency_; }  // samples per second
  int channels() const { return channels_; }
  int bitsPerSample() const { return bits_; }
  int samples() const { return samples_; }      // per channel
  float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.f; }
  // The raw interleaved PCM bytes (unsigned 8-bit or signed little-endian 16-bit).
  std::span<const std::uint8_t> pcm() const { return pcm_; }

  // The same clip as a canonical PCM WAVE file (what the device backend hands to the mixer).
  std::vector<std::uint8_t> EncodeWav() const;
  // A WAVE file of the given PCM bytes; handy for tools and tests.
  static std::vector<std::uint8_t> EncodeWav(std::span<const std::uint8_t> pcm, int channels, int frequency, int bits);

  // Opaque data of the device backend (its decoded chunk), made on first play.
  std::shared_ptr<void> backendData;

 private:
  AudioClip() = default;
  std::string name_;
  int frequency_ = 0;
  int channels_ = 0;
  int bits_ = 16;
  int samples_ = 0;
  std::vector<std::uint8_t> pcm_;
};

}  // namespace rt
