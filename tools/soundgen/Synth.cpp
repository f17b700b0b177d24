/*
 * Turns a clip into sound in three steps: Render adds the notes of all its voices into one buffer
 * of doubles, ToPcm16 rejects a mix beyond full scale and converts the rest to 16 bits, and
 * WriteWav puts a 44-byte header before the samples. Notes share only that buffer; phase, noise
 * state and envelope time start afresh for each. Nothing is normalised, so overlapping notes
 * simply add up.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace soundgen {
namespace {

// Softens the jump of a square or saw wave over one sample, so high notes do not alias harshly.
double PolyBlep(double t, double dt) {
  // t is the phase in 0..1 and dt the phase step per sample. At t = 0 the result is -1 and just
  // below 1 it nears +1, so both sides of a square's rising edge are pulled to 0.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

struct Noise {
  std::uint32_t state;
  double Next() {  // xorshift32: the same recipe always gives the same bytes
    // A state of 0 would stay 0 and give a constant -1, so the seed must not be zero.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state / 2147483647.5 - 1.0;
  }
};

double Envelope(const Voice& v, double t, double length) {
  double e;
  // An attack or decay of 0 fails its test at once, so neither division sees a zero.
  if (t < v.attack) {
    e = t / v.attack;
  } else if (t - v.attack < v.decay) {
    double x = 1.0 - (t - v.attack) / v.decay;
    e = v.sustain + (1.0 - v.sustain) * x * x;
  } else {
    e = v.sustain;
  }
  double left = length - t;
  // The release lies inside the note's length and scales whatever level was reached: halfway
  // through it, the factor is 0.25.
  if (left < v.release) {
    double x = left / v.release;
    e *= x * x;
  }
  return e;
}

void RenderNote(const Clip& clip, const Voice& v, const Note& n, std::vector<double>& mix) {
  const double rate = clip.sampleRate;
  const long total = static_cast<long>(mix.size());
  const long first = std::lround(n.start * rate);
  const long count = std::lround(n.length * rate);
  Noise noise{v.seed};
  double held = noise.Next();
  double phase = 0;
  for (long k = 0; k < count; ++k) {
    const double t = k / rate;
    const double x = t / n.length;
    // Exponential moves by equal ratios: 220 to 880 Hz passes 440 at the midpoint, where linear
    // passes 550.
    double f = v.sweep == Sweep::Exponential ? n.freqFrom * std::pow(n.freqTo / n.freqFrom, x)
                                             : n.freqFrom + (n.freqTo - n.freqFrom) * x;
    if (v.vibratoDepth > 0) f *= std::pow(2.0, v.vibratoDepth / 12.0 * std::sin(2 * std::numbers::pi * v.vibratoRate * t));
    const double dt = f / rate;
    double s = 0;
    switch (v.wave) {
      case Wave::Sine: s = std::sin(2 * std::numbers::pi * phase); break;
      case Wave::Square: {
        s = phase < v.duty ? 1.0 : -1.0;
        s += PolyBlep(phase, dt);
        // Shifts the phase so that the falling edge at duty lands on 0: with duty 0.25, phase 0.25
        // becomes 0.
        s -= PolyBlep(std::fmod(phase + 1.0 - v.duty, 1.0), dt);
        // With duty 0.25 the levels become 1.5 and -0.5, so a narrow pulse peaks higher than its
        // volume suggests.
        s -= 2.0 * v.duty - 1.0;  // a narrow pulse is off-centre; without this it thumps as it fades
        break;
      }
      case Wave::Saw: s = 2.0 * phase - 1.0 - PolyBlep(phase, dt); break;
      case Wave::Triangle: s = 1.0 - 4.0 * std::fabs(std::fmod(phase + 0.25, 1.0) - 0.5); break;
      case Wave::Noise: s = f > 0 ? held : noise.Next(); break;
    }
    phase += dt;
    if (phase >= 1.0) {
      // floor, not a plain 1, because dt exceeds 1 when the frequency is above the sample rate.
      phase -= std::floor(phase);
      if (v.wave == Wave::Noise) held = noise.Next();  // pitched noise: a new level every period
    }
    long at = first + k;
    // Only the write position wraps; t runs on, so the envelope continues across the seam.
    if (clip.loop) at %= total;
    else if (at >= total) break;
    mix[at] += s * Envelope(v, t, n.length) * v.volume * clip.volume;
  }
}

}  // namespace

std::vector<double> Render(const Clip& clip) {
  std::vector<double> mix(static_cast<size_t>(std::lround(clip.duration * clip.sampleRate)), 0.0);
  // Also keeps total above zero for the modulo in RenderNote.
  if (mix.empty()) return mix;
  for (const auto& v : clip.voices)
    for (const auto& n : v.notes) RenderNote(clip, v, n, mix);
  return mix;
}

std::vector<std::int16_t> ToPcm16(const Clip& clip, const std::vector<double>& mix) {
  double peak = 0;
  for (double s : mix) peak = std::max(peak, std::fabs(s));
  if (peak > 1.0) {
    std::ostringstream msg;
    msg << clip.source << ": the mix peaks at " << peak << " of full scale; lower its volumes";
    throw std::runtime_error(msg.str());
  }
  std::vector<std::int16_t> pcm(mix.size());
  // The peak is at most 1.0 here, so results stay within -32767..32767 and the cast cannot
  // overflow.
  for (size_t i = 0; i < mix.size(); ++i) pcm[i] = static_cast<std::int16_t>(std::lround(mix[i] * 32767.0));
  return pcm;
}

void WriteWav(const std::filesystem::path& file, int sampleRate, const std::vector<std::int16_t>& samples) {
  std::string bytes;
  auto u16 = [&](std::uint32_t v) {
    bytes += static_cast<char>(v & 0xff);
    bytes += static_cast<char>((v >> 8) & 0xff);
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xffff);
    u16(v >> 16);
  };
  const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  bytes += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
  u32(36 + dataSize);
  bytes += "WAVE";
  bytes += "fmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(sampleRate));
  u32(static_cast<std::uint32_t>(sampleRate) * 2);  // bytes per second
  u16(2);                                           // bytes per frame
  u16(16);                                          // bits per sample
  bytes += "data";
  u32(dataSize);
  for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));

  // Written beside the target and renamed, so a failed build never leaves half a file.
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  std::filesystem::rename(tmp, file);
}

}  // namespace soundgen
