// Reading RIFF/WAVE files (through SDL): the PCM forms we accept, and clear refusals for everything else.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/audio/AudioClip.h"
#include "support/Mutate.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Set16(Bytes& b, size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Set32(Bytes& b, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
Bytes Wav(int frames, int channels, int rate, int bits) {
  return rt::AudioClip::EncodeWav(Bytes(static_cast<size_t>(frames) * channels * bits / 8, 0x80), channels, rate, bits);
}
// A chunk of another kind, odd-sized (so padded), between the format and the data chunks.
Bytes WithListChunk(Bytes b) {
  Bytes chunk = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  b.insert(b.begin() + 36, chunk.begin(), chunk.end());
  Set32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
  return b;
}
// The 40-byte extensible format header naming PCM in its sub-format.
Bytes Extensible(int frames) {
  Bytes b = Wav(frames, 2, 22050, 16);
  Bytes ext(24, 0);
  Set16(ext, 0, 22);      // extension size
  Set16(ext, 2, 16);      // valid bits
  // Sub-format: the PCM GUID, 00000001-0000-0010-8000-00aa00389b71.
  const std::uint8_t pcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
  std::memcpy(ext.data() + 8, pcm, sizeof pcm);
  b.insert(b.begin() + 36, ext.begin(), ext.end());
  Set32(b, 16, 40);
  Set16(b, 20, 0xFFFE);
  Set32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
  return b;
}

TEST(AudioClipWav, AcceptedForms) {
  struct Case {
    const char* what;
    Bytes bytes;
    int channels, rate, bits, samples;
  };
  Bytes truncated = Wav(1000, 1, 8000, 16);
  truncated.resize(44 + 501);  // the data chunk claims more than the file holds; a half sample is dropped
  Bytes unsetSize = Wav(100, 1, 8000, 8);
  Set32(unsetSize, 40, 0xFFFFFFFF);  // streaming writers leave the size unset
  const Case cases[] = {
      {"8-bit mono", Wav(4000, 1, 8000, 8), 1, 8000, 8, 4000},
      {"16-bit stereo", Wav(44100, 2, 44100, 16), 2, 44100, 16, 44100},
      {"other chunk before data", WithListChunk(Wav(10, 1, 8000, 16)), 1, 8000, 16, 10},
      {"extensible PCM header", Extensible(50), 2, 22050, 16, 50},
      {"truncated data", truncated, 1, 8000, 16, 250},
      {"unset data size", unsetSize, 1, 8000, 8, 100},
      {"no samples", Wav(0, 1, 8000, 16), 1, 8000, 16, 0},
  };
  for (const auto& c : cases) {
    auto read = rt::AudioClip::FromWav("clip", c.bytes);
    ASSERT_TRUE(read) << c.what << ": " << read.error();
    const auto& clip = read.value();
    EXPECT_EQ(clip->channels(), c.channels) << c.what;
    EXPECT_EQ(clip->frequency(), c.rate) << c.what;
    EXPECT_EQ(clip->bitsPerSample(), c.bits) << c.what;
    EXPECT_EQ(clip->samples(), c.samples) << c.what;
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.samples) / c.rate) << c.what;
    EXPECT_EQ(clip->pcm().size(), static_cast<size_t>(c.samples) * c.channels * c.bits / 8) << c.what;
  }
}

TEST(AudioClipWav, RefusedForms) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* error;
  };
  Bytes notWave = Wav(10, 1, 8000, 16);
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  Bytes floats = Wav(10, 1, 8000, 16);
  Set16(floats, 20, 3);
  Bytes bits24 = Wav(10, 1, 8000, 16);
  Set16(bits24, 34, 24);
  Set16(bits24, 32, 3);
  Bytes surround = Wav(10, 1, 8000, 16);
  Set16(surround, 22, 6);
  Bytes badAlign = Wav(10, 2, 8000, 16);
  Set16(badAlign, 32, 2);
  Bytes zeroRate = Wav(10, 1, 8000, 16);
  Set32(zeroRate, 24, 0);
  Bytes noData = Wav(10, 1, 8000, 16);
  noData.resize(36);
  Bytes shortFormat = Wav(10, 1, 8000, 16);
  Set32(shortFormat, 16, 8);
  // Channels × bits past what an int holds (found by fuzzing: UBSan reported the product).
  Bytes hugeFrame = Wav(10, 1, 8000, 16);
  Set16(hugeFrame, 22, 41729);
  Set16(hugeFrame, 34, 65535);
  const Case cases[] = {
      {"empty", {}, "not a RIFF/WAVE"},
      {"not WAVE", notWave, "not a RIFF/WAVE"},
      {"float samples", floats, "not PCM"},
      {"24 bits", bits24, "bits per sample"},
      {"six channels", surround, "channels"},
      {"block size", badAlign, "block size"},
      {"zero rate", zeroRate, "sample rate"},
      {"no data chunk", noData, "Missing data chunk"},  // SDL's words
      {"short format chunk", shortFormat, "short format chunk"},
      {"huge frame", hugeFrame, "channels"},  // SDL's words
  };
  for (const auto& c : cases) {
    auto read = rt::AudioClip::FromWav("clip", c.bytes);
    ASSERT_FALSE(read) << c.what;
    EXPECT_NE(read.error().find(c.error), std::string::npos) << c.what << ": " << read.error();
  }
}

TEST(AudioClipWav, SeededMutationsAreReadWholeOrRefusedWithAReason) {
  // Every form the reader takes, damaged a few thousand ways: no crash, no clip whose samples run past
  // its bytes, every refusal with a reason (the loader logs it as it is).
  const Bytes forms[] = {Wav(300, 1, 8000, 8), Wav(200, 2, 22050, 16), WithListChunk(Wav(50, 1, 8000, 16)),
                         Extensible(40)};
  nib::test::Mutator mutate(31);
  int read = 0, refused = 0;
  for (int i = 0; i < 3000; ++i) {
    const Bytes& form = forms[i % 4];
    std::string damaged = mutate.Mutate(std::string(form.begin(), form.end()));
    Bytes bytes(damaged.begin(), damaged.end());
    auto clip = rt::AudioClip::FromWav("m", bytes);
    if (!clip) {
      ++refused;
      EXPECT_FALSE(clip.error().empty()) << "case " << i;
      continue;
    }
    ++read;
    const auto& c = *clip.value();
    EXPECT_TRUE(c.channels() == 1 || c.channels() == 2) << "case " << i;
    EXPECT_TRUE(c.bitsPerSample() == 8 || c.bitsPerSample() == 16) << "case " << i;
    EXPECT_EQ(c.pcm().size(), static_cast<size_t>(c.samples()) * c.channels() * c.bitsPerSample() / 8) << "case " << i;
  }
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

TEST(AudioClipWav, EncodeRoundTrips) {
  Bytes pcm = {1, 2, 3, 4, 5, 6, 7};  // odd: 7 8-bit mono samples, padded on disk
  auto wav = rt::AudioClip::EncodeWav(pcm, 1, 11025, 8);
  EXPECT_EQ(wav.size(), 44u + 8u);
  auto read = rt::AudioClip::FromWav("x", wav);
  ASSERT_TRUE(read) << read.error();
  const auto& clip = read.value();
  EXPECT_EQ(Bytes(clip->pcm().begin(), clip->pcm().end()), pcm);
  EXPECT_EQ(clip->EncodeWav(), wav);
}

}  // namespace
