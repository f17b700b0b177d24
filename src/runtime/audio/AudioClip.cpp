/*
 * Turns WAVE bytes into clips of interleaved PCM and writes such bytes back out. LoadClip,
 * registered with Resources, reads a file whole and passes it to FromWav, which checks the header
 * itself, lets SDL parse the rest and then accepts only 8 or 16 bits, mono or stereo. Create makes
 * a silent clip with no file behind it. FromWav hands back the reason for a refusal, which
 * LoadClip logs before it returns null.
 */
#include "runtime/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "runtime/Log.h"
#include "runtime/Resources.h"

namespace rt {
namespace {

// Shifts make the result independent of the host's byte order and alignment; the caller must know
// that four bytes are there. The top byte is widened to unsigned first, since shifting a promoted
// int by 24 could reach its sign bit.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Writes little-endian fields into a buffer sized up front.
struct Writer {
  // Advances with each write and is not checked against the end, so fields must be written in file
  // order into a buffer that is already large enough.
  std::uint8_t* p;
  void U32(std::uint32_t v) {
    // Lowest byte first: 44100 is 0xAC44 and goes out as 44 AC 00 00.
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
  auto clip = AudioClip::FromWav(std::string(name), bytes);
  if (!clip) {
    Log::Error("AudioClip.Load : '" + path + "' is not a usable WAVE file: " + clip.error());
    return nullptr;
  }
  return std::move(clip).value();
}

// Runs during static initialisation, so the loader is registered without an explicit setup call;
// the bool exists only to give the lambda something to initialise.
const bool g_loaderRegistered = [] {
  Resources::RegisterLoader<AudioClip>(LoadClip);
  return true;
}();

}  // namespace

AudioClip::~AudioClip() = default;

data::Result<std::shared_ptr<AudioClip>> AudioClip::FromWav(std::string name, std::span<const std::uint8_t> b) {
  using Out = data::Result<std::shared_ptr<AudioClip>>;
  // SDL walks the chunks, checks their sizes and cuts a truncated data chunk to whole frames. Before it,
  // two looks at the container: what it is, and the declared format of the format chunk, which SDL would
  // otherwise decode (ADPCM, A-law) or take on trust (the block size).
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return Out::Fail("not a RIFF/WAVE file");
  // Kept until after SDL's own checks and the ones on bits, channels and rate, so a file that
  // fails one of those reports that reason first.
  std::optional<int> declaredBlock;  // a block size that does not fit the declared format
  if (b.size() >= 20 && std::memcmp(b.data() + 12, "fmt ", 4) == 0) {
    std::uint32_t size = U32(b.data() + 16);
    // The 16 mandatory bytes start at offset 20, so the buffer must hold at least 36 before any
    // field is read through f.
    if (size < 16 || b.size() < 20 + std::size_t{16}) return Out::Fail("short format chunk");
    const std::uint8_t* f = b.data() + 20;
    std::uint16_t format = U16(f), channels = U16(f + 2), blockAlign = U16(f + 12), bits = U16(f + 14);
    // The extensible header names its real format in the first two bytes of the sub-format GUID.
    if (format == kFormatExtensible && size >= 40 && b.size() >= 20 + std::size_t{26}) format = U16(f + 24);
    if (format != kFormatPcm) return Out::Fail("format " + std::to_string(format) + " is not PCM");
    // 16-bit stereo needs 2 * 16 / 8 = 4 bytes a frame, so a declared 2 is recorded as a mismatch.
    if (blockAlign != std::uint32_t{channels} * bits / 8) declaredBlock = blockAlign;  // 32 bits: 65535² overflows int
  }
  if (b.size() > static_cast<std::size_t>(INT_MAX)) return Out::Fail("larger than 2 GB");
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  SDL_RWops* source = SDL_RWFromConstMem(b.data(), static_cast<int>(b.size()));
  // The argument 1 makes SDL close the source on success and on failure alike, so nothing here has
  // to free it.
  if (!source || !SDL_LoadWAV_RW(source, 1, &spec, &buffer, &length)) {
    std::string why = SDL_GetError();
    SDL_ClearError();
    return Out::Fail(why.empty() ? std::string("unreadable") : why);
  }
  // Owns SDL's buffer from here on, so each early return below releases it; the clip keeps its own
  // copy.
  std::unique_ptr<Uint8, void (*)(Uint8*)> samples(buffer, SDL_FreeWAV);
  int bitsPerSample = SDL_AUDIO_BITSIZE(spec.format);
  if (SDL_AUDIO_ISFLOAT(spec.format)) return Out::Fail("floating-point samples are not PCM");
  if (spec.format != AUDIO_U8 && spec.format != AUDIO_S16LSB)
    return Out::Fail(std::to_string(bitsPerSample) + " bits per sample (8 or 16 only)");
  if (spec.channels != 1 && spec.channels != 2)
    return Out::Fail(std::to_string(spec.channels) + " channels (mono or stereo only)");
  if (spec.freq <= 0 || spec.freq > 384000) return Out::Fail("sample rate " + std::to_string(spec.freq));
  if (declaredBlock) return Out::Fail("block size " + std::to_string(*declaredBlock) + " does not fit the format");
  int frameBytes = spec.channels * bitsPerSample / 8;
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  clip->frequency_ = spec.freq;
  clip->channels_ = spec.channels;
  clip->bits_ = bitsPerSample;
  // Whole frames only: 10 bytes of 16-bit stereo give 10 / 4 = 2 frames, and the copy below takes
  // 8 bytes.
  clip->samples_ = static_cast<int>(length / static_cast<Uint32>(frameBytes));
  clip->pcm_.assign(buffer, buffer + static_cast<std::size_t>(clip->samples_) * frameBytes);
  return Out::Ok(std::move(clip));
}

// Odd arguments are adjusted, not refused: a negative length becomes 0, any channel count but 2
// becomes mono, and a rate below 1 becomes 1.
std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int samples, int channels, int frequency) {
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  clip->samples_ = std::max(0, samples);
  clip->channels_ = channels == 2 ? 2 : 1;
  clip->frequency_ = std::max(1, frequency);
  clip->bits_ = 16;
  // Zero is silence for signed 16-bit samples; in unsigned 8-bit it would be the lowest level.
  clip->pcm_.assign(static_cast<std::size_t>(clip->samples_) * clip->channels_ * 2, 0);
  return clip;
}

std::vector<std::uint8_t> AudioClip::EncodeWav() const { return EncodeWav(pcm_, channels_, frequency_, bits_); }

std::vector<std::uint8_t> AudioClip::EncodeWav(std::span<const std::uint8_t> pcm, int channels, int frequency, int bits) {
  std::uint32_t dataSize = static_cast<std::uint32_t>(pcm.size());
  // RIFF chunks are padded to an even length. Five data bytes give 44 + 5 + 1 = 50, and the pad is
  // a zero already in the vector.
  std::vector<std::uint8_t> out(44 + dataSize + (dataSize & 1), 0);
  Writer w{out.data()};
  w.Tag("RIFF");
  // Leaves out the tag and this field, so the 50-byte file states 42. The data chunk's own size
  // stays 5, without the pad.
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
