#include "runtime/audio/AudioClip.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "runtime/Log.h"
#include "runtime/Resources.h"

namespace rt {
namespace {

std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Writes little-endian fields into a buffer sized up front.
struct Writer {
  std::uint8_t* p;
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<std::uint8_t>(v >> (8 * i));
  }
  void U16(std::uint16_t v) {
    *p++ = static_cast<std::uint8_t>(v);
    *p++ = static_cast<std::uint8_t>(v >> 8);
  }
  void Tag(const char* t) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<std::uint8_t>(t[i]);
  }
};

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Clips are looked up in "sound/" first; a name that already carries a folder is taken as it is.
std::shared_ptr<AudioClip> LoadClip(std::string_view name) {
  std::string path = Resources::Resolve("sound/" + std::string(name));
  if (path.empty()) path = Resources::Resolve(name);
  if (path.empty()) {
    Log::Error("AudioClip.Load : no sound named '" + std::string(name) + "' in " + Resources::Root() + "/sound");
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("AudioClip.Load : cannot read '" + path + "'");
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto clip = AudioClip::FromWav(std::string(name), bytes, error);
  if (!clip) Log::Error("AudioClip.Load : '" + path + "' is not a usable WAVE file: " + error);
  return clip;
}

const bool g_loaderRegistered = [] {
  Resources::RegisterLoader<AudioClip>(LoadClip);
  return true;
}();

}  // namespace

AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const std::uint8_t> b, std::string& error) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }
  bool haveFormat = false, haveData = false;
  std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  std::uint32_t rate = 0;
  std::span<const std::uint8_t> data;
  std::size_t pos = 12;
  while (pos + 8 <= b.size() && !haveData) {
    const std::uint8_t* chunk = b.data() + pos;
    std::uint32_t size = U32(chunk + 4);
    std::size_t bodyStart = pos + 8;
    std::size_t available = b.size() - bodyStart;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || size > available) {
        error = "short format chunk";
        return nullptr;
      }
      const std::uint8_t* f = chunk + 8;
      format = U16(f);
      channels = U16(f + 2);
      rate = U32(f + 4);
      blockAlign = U16(f + 12);
      bits = U16(f + 14);
      // The extensible header names its real format in the first two bytes of the sub-format GUID.
      if (format == kFormatExtensible && size >= 40) format = U16(f + 24);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) {
        error = "data before the format chunk";
        return nullptr;
      }
      // Streaming writers leave the size unset; take what the file holds.
      data = b.subspan(bodyStart, std::min<std::size_t>(size, available));
      haveData = true;
    }
    if (size > available) break;
    pos = bodyStart + size + (size & 1);  // chunks are padded to an even size
  }
  if (!haveFormat) {
    error = "no format chunk";
    return nullptr;
  }
  if (format != kFormatPcm) {
    error = "format " + std::to_string(format) + " is not PCM";
    return nullptr;
  }
  if (channels != 1 && channels != 2) {
    error = std::to_string(channels) + " channels (mono or stereo only)";
    return nullptr;
  }
  if (bits != 8 && bits != 16) {
    error = std::to_string(bits) + " bits per sample (8 or 16 only)";
    return nullptr;
  }
  if (rate == 0 || rate > 384000) {
    error = "sample rate " + std::to_string(rate);
    return nullptr;
  }
  if (blockAlign != channels * bits / 8) {
    error = "block size " + std::to_string(blockAlign) + " does not fit the format";
    return nullptr;
  }
  if (!haveData) {
    error = "no data chunk";
    return nullptr;
  }
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  clip->frequency_ = static_cast<int>(rate);
  clip->channels_ = channels;
  clip->bits_ = bits;
  clip->samples_ = static_cast<int>(data.size() / blockAlign);
  clip->pcm_.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(clip->samples_) * blockAlign);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int samples, int channels, int frequency) {
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  clip->samples_ = std::max(0, samples);
  clip->channels_ = channels == 2 ? 2 : 1;
  clip->frequency_ = std::max(1, frequency);
  clip->bits_ = 16;
  clip->pcm_.assign(static_cast<std::size_t>(clip->samples_) * clip->channels_ * 2, 0);
  return clip;
}

std::vector<std::uint8_t> AudioClip::EncodeWav() const { return EncodeWav(pcm_, channels_, frequency_, bits_); }

std::vector<std::uint8_t> AudioClip::EncodeWav(std::span<const std::uint8_t> pcm, int channels, int frequency, int bits) {
  std::uint32_t dataSize = static_cast<std::uint32_t>(pcm.size());
  std::vector<std::uint8_t> out(44 + dataSize + (dataSize & 1), 0);
  Writer w{out.data()};
  w.Tag("RIFF");
  w.U32(36 + dataSize + (dataSize & 1));
  w.Tag("WAVE");
  w.Tag("fmt ");
  w.U32(16);
  w.U16(kFormatPcm);
  w.U16(static_cast<std::uint16_t>(channels));
  w.U32(static_cast<std::uint32_t>(frequency));
  w.U32(static_cast<std::uint32_t>(frequency * channels * bits / 8));
  w.U16(static_cast<std::uint16_t>(channels * bits / 8));
  w.U16(static_cast<std::uint16_t>(bits));
  w.Tag("data");
  w.U32(dataSize);
  if (dataSize) std::memcpy(w.p, pcm.data(), dataSize);
  return out;
}

}  // namespace rt
