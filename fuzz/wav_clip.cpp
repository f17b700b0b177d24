// WAV clips: the RIFF reader of audio clips.
#include <span>

#include "FuzzSupport.h"
#include "runtime/audio/AudioClip.h"

// The seeds are the encoder's own output, so mutation starts from well-formed headers. The 12
// sample bytes give whole frames in each layout: 12, 6, 6 and 3.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::vector<std::string> seeds;
  const std::uint8_t pcm[] = {0, 0, 0x10, 0x20, 0xF0, 0xE0, 0x7F, 0x7F, 0x80, 0x80, 1, 2};
  for (int channels : {1, 2})
    for (int bits : {8, 16}) {
      auto wav = rt::AudioClip::EncodeWav(pcm, channels, 22050, bits);
      seeds.emplace_back(wav.begin(), wav.end());
    }
  nibfuzz::Start(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  auto clip = rt::AudioClip::FromWav("fuzz", std::span<const std::uint8_t>(data, size));
  // Rejected input leaves clip empty, which is an accepted outcome.
  if (clip) (void)(*clip)->length();
  return 0;
}
