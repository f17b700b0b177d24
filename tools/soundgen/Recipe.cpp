/*
 * Turns a JSON sound recipe into checked clips whose voices are reduced to notes with a start, a
 * length and a start and end frequency in Hz. LoadRecipe settles a clip's name, rate, duration and
 * loop flag first, because ParseVoice checks its times and frequencies against them. The small
 * readers above ParseVoice each take a "where" text and pass it to Fail, so the first fault throws
 * with the file, clip and voice it came from. No partial list is returned: either every clip
 * passed or the caller gets a std::runtime_error.
 */
#include "Recipe.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace soundgen {
namespace {

using Json = nlohmann::json;

// [[noreturn]] is what lets Frequency and ParseWave end in a Fail call without a return value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw std::runtime_error(where + ": " + what); }

// Rejecting unknown keys turns a misspelt optional key into an error instead of a silent default.
// "note" is accepted in every object checked here, as a free remark. Callers run this first, so
// their later lookups know they hold an object.
void CheckKeys(const Json& obj, const std::set<std::string>& allowed, const std::string& where) {
  if (!obj.is_object()) Fail(where, "expected an object");
  for (const auto& [key, value] : obj.items())
    if (key != "note" && !allowed.count(key)) Fail(where, "unknown key \"" + key + "\"");
}

// Only an absent key gives the fallback; a key that is present with null, a string or a boolean is
// an error.
double Number(const Json& obj, const char* key, double fallback, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_number()) Fail(where, std::string("\"") + key + "\" must be a number");
  double v = it->get<double>();
  if (!std::isfinite(v)) Fail(where, std::string("\"") + key + "\" must be finite");
  return v;
}

double RequiredNumber(const Json& obj, const char* key, const std::string& where) {
  if (!obj.contains(key)) Fail(where, std::string("\"") + key + "\" is missing");
  return Number(obj, key, 0, where);
}

// Both bounds are allowed values.
void CheckRange(double v, double lo, double hi, const char* key, const std::string& where) {
  if (v < lo || v > hi) {
    std::ostringstream msg;
    msg << "\"" << key << "\" is " << v << ", expected " << lo << " to " << hi;
    Fail(where, msg.str());
  }
}

// A plain number is returned unchecked, even if negative; ParseVoice's checkFreq bounds it
// afterwards. Errors from NoteFrequency carry only the note name, so they are rethrown with the
// place added.
double Frequency(const Json& v, const std::string& where) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) {
    try {
      return NoteFrequency(v.get<std::string>());
    } catch (const std::exception& e) {
      Fail(where, e.what());
    }
  }
  Fail(where, "a frequency is a number of Hz or a note name like \"A4\"");
}

Wave ParseWave(const Json& v, const std::string& where) {
  std::string s = v.is_string() ? v.get<std::string>() : "";
  if (s == "sine") return Wave::Sine;
  if (s == "square") return Wave::Square;
  if (s == "triangle") return Wave::Triangle;
  if (s == "saw") return Wave::Saw;
  if (s == "noise") return Wave::Noise;
  Fail(where, "\"wave\" must be sine, square, triangle, saw or noise, not " + v.dump());
}

// 32-bit FNV-1a, so the same text gives the same seed on every platform. A zero result becomes 1,
// matching the rule for seeds written in the recipe.
std::uint32_t Hash(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h ? h : 1;
}

Voice ParseVoice(const Json& j, const Clip& clip, size_t index) {
  std::string where = clip.source + ": voice " + std::to_string(index + 1);
  CheckKeys(j,
            {"wave", "start", "duration", "freq", "sweep", "notes", "step", "gate", "volume", "attack", "decay",
             "sustain", "release", "duty", "vibrato", "seed"},
            where);
  Voice v;
  if (!j.contains("wave")) Fail(where, "\"wave\" is missing");
  v.wave = ParseWave(j["wave"], where);
  if (j.contains("sweep")) {
    auto s = j["sweep"];
    if (s == "exp") v.sweep = Sweep::Exponential;
    else if (s == "linear") v.sweep = Sweep::Linear;
    else Fail(where, "\"sweep\" must be exp or linear");
  }
  // Each fallback is the field's own value in a fresh Voice, so the defaults live in that type and
  // also pass through the range checks below.
  v.volume = Number(j, "volume", v.volume, where);
  v.attack = Number(j, "attack", v.attack, where);
  v.decay = Number(j, "decay", v.decay, where);
  v.sustain = Number(j, "sustain", v.sustain, where);
  v.release = Number(j, "release", v.release, where);
  v.duty = Number(j, "duty", v.duty, where);
  CheckRange(v.volume, 0, 4, "volume", where);
  CheckRange(v.attack, 0, 60, "attack", where);
  CheckRange(v.decay, 0, 60, "decay", where);
  CheckRange(v.sustain, 0, 1, "sustain", where);
  CheckRange(v.release, 0, 60, "release", where);
  CheckRange(v.duty, 0.01, 0.99, "duty", where);
  if (j.contains("vibrato")) {
    const Json& vib = j["vibrato"];
    std::string vw = where + ": vibrato";
    CheckKeys(vib, {"rate", "depth"}, vw);
    v.vibratoRate = RequiredNumber(vib, "rate", vw);
    v.vibratoDepth = RequiredNumber(vib, "depth", vw);
    CheckRange(v.vibratoRate, 0, 100, "rate", vw);
    CheckRange(v.vibratoDepth, 0, 12, "depth", vw);
  }
  if (j.contains("seed")) {
    // The JSON parser stores 5 as unsigned, but -5 and 5.0 as other number types, so both of those
    // are refused.
    if (!j["seed"].is_number_unsigned()) Fail(where, "\"seed\" must be a whole number");
    // Only the low 32 bits are kept: 4294967296 becomes 0 and then 1.
    v.seed = static_cast<std::uint32_t>(j["seed"].get<std::uint64_t>());
    if (v.seed == 0) v.seed = 1;
  } else {
    // Voices of one clip get different default noise seeds, but renaming the clip or moving the
    // voice within its list changes them. The index here counts from 0, unlike the one in
    // messages.
    v.seed = Hash(clip.name + "#" + std::to_string(index));
  }

  double start = Number(j, "start", 0, where);
  CheckRange(start, 0, clip.duration, "start", where);
  // Half the sample rate is the highest frequency the samples can represent: 11025 Hz for a rate
  // of 22050. The limit itself is refused.
  const double nyquist = clip.sampleRate / 2.0;
  auto checkFreq = [&](double f) {
    if (!(f > 0 && f < nyquist)) {
      std::ostringstream msg;
      msg << "frequency " << f << " Hz is outside 0 to " << nyquist << " Hz";
      Fail(where, msg.str());
    }
  };

  if (j.contains("notes")) {
    if (j.contains("freq") || j.contains("duration")) Fail(where, "a voice has either \"notes\" or \"freq\" and \"duration\"");
    if (!j["notes"].is_array() || j["notes"].empty()) Fail(where, "\"notes\" must be a list of note names");
    double step = RequiredNumber(j, "step", where);
    double gate = Number(j, "gate", 1, where);
    CheckRange(step, 0.001, 60, "step", where);
    CheckRange(gate, 0.01, 1, "gate", where);
    // "at" runs along the step grid, while gate shortens only the sounding part. With step 0.2 and
    // gate 0.5, "E5:3" at 0 sounds for 0.3 s and the next note starts at 0.6.
    double at = start;
    for (const auto& n : j["notes"]) {
      if (!n.is_string()) Fail(where, "\"notes\" must be a list of note names");
      // "E5" is one step, "E5:3" three; "-" is a rest.
      std::string token = n.get<std::string>();
      double steps = 1;
      if (auto colon = token.find(':'); colon != std::string::npos) {
        try {
          size_t used = 0;
          steps = std::stod(token.substr(colon + 1), &used);
          // The whole text after the colon must be consumed, so "E5:3x" fails, as do zero and
          // negative lengths.
          if (used != token.size() - colon - 1 || !(steps > 0)) throw std::invalid_argument("steps");
        } catch (const std::exception&) {
          Fail(where, "bad note length in \"" + token + "\"");
        }
        // Cutting off the length leaves the bare name, so "-:2" is also seen as a rest, two steps
        // long.
        token.resize(colon);
      }
      if (token != "-") {
        double f = Frequency(token, where);
        checkFreq(f);
        v.notes.push_back({at, steps * step * gate, f, f});
      }
      at += steps * step;
    }
    if (v.notes.empty()) Fail(where, "\"notes\" holds only rests");
  } else {
    if (j.contains("step") || j.contains("gate")) Fail(where, "\"step\" and \"gate\" go with \"notes\"");
    double length = RequiredNumber(j, "duration", where);
    CheckRange(length, 0.001, clip.duration, "duration", where);
    if (!j.contains("freq")) {
      if (v.wave != Wave::Noise) Fail(where, "\"freq\" is missing");
      // Zero frequencies stand for unpitched noise and must bypass checkFreq, which would refuse
      // them.
      v.notes.push_back({start, length, 0, 0});  // white noise
    } else {
      const Json& f = j["freq"];
      double from, to;
      if (f.is_array()) {
        if (f.size() != 2) Fail(where, "a sweep \"freq\" is [from, to]");
        from = Frequency(f[0], where);
        to = Frequency(f[1], where);
      } else {
        from = to = Frequency(f, where);
      }
      checkFreq(from);
      checkFreq(to);
      v.notes.push_back({start, length, from, to});
    }
  }

  for (const auto& n : v.notes) {
    // Absorbs rounding: a note at 0.2 of length 0.1 ends at 0.30000000000000004 and must still fit
    // a 0.3 s clip.
    const double eps = 1e-9;
    if (!clip.loop && n.start + n.length > clip.duration + eps) {
      std::ostringstream msg;
      msg << "runs to " << n.start + n.length << " s, past the clip's duration " << clip.duration
          << " s (only looping clips wrap)";
      Fail(where, msg.str());
    }
    // A looping clip's note may cross the end, such as one at 0.8 lasting 0.5 in a 1 s loop, but
    // may not exceed one full turn.
    if (clip.loop && (n.start >= clip.duration || n.length > clip.duration)) Fail(where, "a note starts after the loop's end or is longer than the loop");
  }
  return v;
}

}  // namespace

double NoteFrequency(const std::string& name) {
  static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  auto bad = [&]() -> double { throw std::runtime_error("bad note name \"" + name + "\""); };
  if (name.size() < 2) return bad();
  char letter = name[0];
  if (letter < 'A' || letter > 'G') return bad();
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#') ++semitone, ++i;
  else if (name[i] == 'b') --semitone, ++i;
  if (i >= name.size()) return bad();
  int octave = 0;
  try {
    size_t used = 0;
    octave = std::stoi(name.substr(i), &used);
    // Trailing text such as "A4x" is refused. The exception thrown here is caught just below and
    // raised again with the same message.
    if (used != name.size() - i) return bad();
  } catch (const std::exception&) {
    return bad();
  }
  if (octave < -1 || octave > 9) return bad();
  // A4 gives 12 * 5 + 9 = 69 and so exactly 440 Hz. Accidentals may cross the octave: Cb4 gives
  // 59, the same as B3.
  int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<Clip> LoadRecipe(const std::filesystem::path& file) {
  const std::string where = file.filename().string();
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(where, "cannot read the file");
  std::stringstream text;
  text << in.rdbuf();
  Json root;
  try {
    root = Json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
  } catch (const std::exception& e) {
    Fail(where, e.what());
  }
  CheckKeys(root, {"sampleRate", "clips"}, where);
  // Checked only through the clips that inherit it.
  double fileRate = Number(root, "sampleRate", 44100, where);
  if (!root.contains("clips") || !root["clips"].is_array()) Fail(where, "\"clips\" must be a list");

  std::vector<Clip> clips;
  std::set<std::string> names;
  for (size_t ci = 0; ci < root["clips"].size(); ++ci) {
    const Json& c = root["clips"][ci];
    std::string cw = where + ": clip " + std::to_string(ci + 1);
    CheckKeys(c, {"name", "duration", "volume", "loop", "sampleRate", "voices"}, cw);
    Clip clip;
    if (!c.contains("name") || !c["name"].is_string()) Fail(cw, "\"name\" is missing");
    clip.name = c["name"].get<std::string>();
    // The name becomes a file name in the resource folder.
    bool plain = !clip.name.empty() && clip.name[0] != '.';
    // The cast matters because isalnum is undefined for negative char values. Barring separators
    // and a leading dot keeps the name a single visible file name.
    for (char ch : clip.name)
      if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '.')) plain = false;
    if (!plain) Fail(cw, "the name \"" + clip.name + "\" may hold only letters, digits, '_', '-' and '.'");
    clip.source = where + ": clip '" + clip.name + "'";
    if (!names.insert(clip.name).second) Fail(clip.source, "the name is used twice");

    double rate = Number(c, "sampleRate", fileRate, clip.source);
    // Compared before the cast to int, so a fractional rate is refused rather than truncated.
    if (rate != 44100 && rate != 22050) Fail(clip.source, "\"sampleRate\" must be 44100 or 22050");
    clip.sampleRate = static_cast<int>(rate);
    clip.duration = RequiredNumber(c, "duration", clip.source);
    CheckRange(clip.duration, 0.001, 600, "duration", clip.source);
    clip.volume = Number(c, "volume", 1, clip.source);
    CheckRange(clip.volume, 0, 4, "volume", clip.source);
    if (c.contains("loop")) {
      if (!c["loop"].is_boolean()) Fail(clip.source, "\"loop\" must be true or false");
      clip.loop = c["loop"].get<bool>();
    }
    if (!c.contains("voices") || !c["voices"].is_array() || c["voices"].empty()) Fail(clip.source, "\"voices\" must be a non-empty list");
    // Must stay after the fields above are set, since ParseVoice reads them from the clip.
    for (size_t vi = 0; vi < c["voices"].size(); ++vi) clip.voices.push_back(ParseVoice(c["voices"][vi], clip, vi));
    clips.push_back(std::move(clip));
  }
  return clips;
}

}  // namespace soundgen
