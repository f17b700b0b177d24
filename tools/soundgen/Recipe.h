#pragma once
// Sound recipes: every clip is a list of simple synth voices mixed into one mono track.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace soundgen {

enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class Sweep { Exponential, Linear };

// One sounding note of a voice, in seconds from the clip's start.
struct Note {
  double start = 0;
  double length = 0;
  double freqFrom = 0;
  double freqTo = 0;
};

struct Voice {
  Wave wave = Wave::Sine;
  Sweep sweep = Sweep::Exponential;
  std::vector<Note> notes;  // one for a plain voice, one per entry of "notes"
  double volume = 0.5;
  double attack = 0.005;
  double decay = 0;
  double sustain = 1;
  double release = 0.02;
  double duty = 0.5;          // square only: fraction of the period spent high
  double vibratoRate = 0;     // Hz
  double vibratoDepth = 0;    // semitones
  std::uint32_t seed = 1;     // noise only
};

struct Clip {
  std::string name;
  std::string source;  // "file: clip 'name'" for messages
  int sampleRate = 44100;
  double duration = 0;
  double volume = 1;
  bool loop = false;  // voices running past the end wrap to the start, so the clip loops seamlessly
  std::vector<Voice> voices;
};

// Reads every clip of a recipe file; throws std::runtime_error naming the file, clip and voice.
std::vector<Clip> LoadRecipe(const std::filesystem::path& file);

// "A4" = 440 Hz, "C#5", "Db5", "C-1"; throws on anything else.
double NoteFrequency(const std::string& name);

}  // namespace soundgen
