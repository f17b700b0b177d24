/*
 * Checks sound clips from two sides: the WAV files in the resource folder against the recipes in
 * the source tree, and the soundgen program itself on small recipes written by the tests. Both
 * sides go through one parser, which turns a file into a sample rate and 16-bit samples, and then
 * judge the sound by peak level and by counted periods in time windows. The fixture writes recipes
 * to its own folder, runs the program through a shell command, and keeps the exit code and error
 * text. Clips can be read back only after a run has written them, and each run replaces the stored
 * error text.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Files.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

using nib::test::ReadFile;

// Reads four bytes, lowest first: 44 AC 00 00 (hex) gives 0xAC44, or 44100. Each char goes through
// uint8_t so that a byte of 0x80 or more does not sign-extend over the others, and the top byte is
// widened to unsigned before its shift so that it cannot run into an int's sign bit. The caller
// must make sure that at + 3 is inside the string.
std::uint32_t U32(const std::string& b, size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}
std::uint16_t U16(const std::string& b, size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}

struct Wav {
  int sampleRate = 0;
  std::vector<std::int16_t> samples;
  double Seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
  // Largest absolute sample in [from, to) seconds. The window is cut at the end of the clip, and
  // an empty window gives 0. Widening to int lets -32768 count as 32768.
  int Peak(double from, double to) const {
    int peak = 0;
    for (size_t i = static_cast<size_t>(from * sampleRate); i < samples.size() && i < to * sampleRate; ++i)
      peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
  }
  // Upward zero crossings in [from, to) seconds: the number of periods of a clean tone.
  int Crossings(double from, double to) const {
    int n = 0;
    // Starts one sample into the window because each step looks back at i - 1. Zero counts as
    // positive, so -5, 0, 3 is one crossing, and a tone that begins at zero does not count its
    // first rise.
    for (size_t i = static_cast<size_t>(from * sampleRate) + 1; i < samples.size() && i < to * sampleRate; ++i)
      if (samples[i - 1] < 0 && samples[i] >= 0) ++n;
    return n;
  }
};

// Parses a WAV file chunk by chunk, checking every size against the file; fails the test on any mismatch.
std::optional<Wav> ParseWav(const fs::path& file) {
  std::string b = ReadFile(file);
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    // ADD_FAILURE with a return, because gtest's ASSERT macros cannot be used in a function that
    // returns a value. The EXPECT checks below record a mismatch and let parsing go on.
    ADD_FAILURE() << file << ": not a RIFF/WAVE file";
    return std::nullopt;
  }
  // The RIFF size leaves out the eight bytes of the tag and of the size field itself.
  EXPECT_EQ(U32(b, 4), b.size() - 8) << file << ": RIFF size";
  Wav wav;
  bool haveFmt = false, haveData = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    std::string id = b.substr(at, 4);
    std::uint32_t size = U32(b, at + 4);
    size_t body = at + 8;
    if (body + size > b.size()) {
      ADD_FAILURE() << file << ": chunk " << id << " runs past the end";
      return std::nullopt;
    }
    if (id == "fmt ") {
      EXPECT_EQ(size, 16u);
      EXPECT_EQ(U16(b, body), 1) << "PCM";
      EXPECT_EQ(U16(b, body + 2), 1) << "mono";
      wav.sampleRate = static_cast<int>(U32(b, body + 4));
      EXPECT_EQ(U32(b, body + 8), static_cast<std::uint32_t>(wav.sampleRate) * 2) << "byte rate";
      EXPECT_EQ(U16(b, body + 12), 2) << "block align";
      EXPECT_EQ(U16(b, body + 14), 16) << "bits per sample";
      haveFmt = true;
    } else if (id == "data") {
      EXPECT_TRUE(haveFmt) << "fmt comes before data";
      EXPECT_EQ(size % 2, 0u);
      wav.samples.resize(size / 2);
      for (size_t i = 0; i < wav.samples.size(); ++i) wav.samples[i] = static_cast<std::int16_t>(U16(b, body + 2 * i));
      haveData = true;
    }
    // Chunks start at even offsets, and the padding byte is not part of the stored size: a 3-byte
    // chunk with its body at 20 is followed by one at 24. Chunks with other ids are skipped by
    // this same step.
    at = body + size + (size & 1);
  }
  // Fewer than eight leftover bytes end the loop with at short of the file size; a missing final
  // padding byte puts it one past.
  EXPECT_EQ(at, b.size()) << file << ": trailing bytes";
  if (!haveFmt || !haveData || wav.sampleRate <= 0) {
    ADD_FAILURE() << file << ": fmt or data chunk missing";
    return std::nullopt;
  }
  return wav;
}

Json ParseRecipe(const fs::path& file) { return Json::parse(ReadFile(file), nullptr, true, /*ignore_comments=*/true); }

TEST(SoundGen, EveryShippedClipIsAWellFormedWavOfItsRecipesLength) {
  // Lives outside the file loop, so a name repeated in another recipe file is caught too; both
  // clips would map to the same WAV path.
  std::set<std::string> names;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(NIB_SOURCE_DIR) / "assets/sound")) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    Json recipe = ParseRecipe(entry.path());
    // A clip's own rate wins over the file's, which wins over 44100.
    int fileRate = recipe.value("sampleRate", 44100);
    for (const auto& clip : recipe["clips"]) {
      std::string name = clip["name"];
      SCOPED_TRACE(name);
      EXPECT_TRUE(names.insert(name).second) << "clip name used twice";
      auto wav = ParseWav(fs::path(NIB_RESOURCE_DIR) / "sound" / (name + ".wav"));
      ASSERT_TRUE(wav.has_value());
      EXPECT_EQ(wav->sampleRate, clip.value("sampleRate", fileRate));
      // Rounded to the nearest sample: 0.25 s at 22050 Hz is 5512.5, so 5513 samples are expected.
      EXPECT_EQ(static_cast<long>(wav->samples.size()), std::lround(clip["duration"].get<double>() * wav->sampleRate));
      EXPECT_GT(wav->Peak(0, wav->Seconds()), 3000) << "nearly silent";
      EXPECT_LT(wav->Peak(0, wav->Seconds()), 32767) << "clipped";
      if (!clip.value("loop", false)) {
        // Starts and ends at rest: no click when played or cut.
        EXPECT_LT(std::abs(wav->samples.front()), 200);
        EXPECT_LT(wav->Peak(wav->Seconds() - 0.001, wav->Seconds()), 200);
      }
    }
  }
  // Without this, a folder holding no recipes would pass with nothing checked.
  EXPECT_GT(files, 0);
  for (const char* required : {"button_click", "popup", "popdown", "coin"}) EXPECT_TRUE(names.count(required)) << required;
}

// Runs the tool on recipes written into a fresh folder of its own.
class SoundGenRun : public ::testing::Test {
 protected:

  // Each recipe becomes its own file; returns the tool's exit code.
  int Run(const std::vector<Json>& recipes) {
    std::string cmd = std::string("'") + NIB_BIN_DIR + "/soundgen' --out '" + (dir_ / "out").string() + "'";
    for (size_t i = 0; i < recipes.size(); ++i) {
      fs::path file = dir_ / ("recipe" + std::to_string(i) + ".json");
      // The temporary stream closes at the end of the statement, so the recipe is fully on disk
      // before the program reads it.
      std::ofstream(file) << recipes[i].dump(1);
      cmd += " '" + file.string() + "'";
    }
    auto run = nib::test::RunCommand(cmd, dir_ / "stderr.txt");
    errors_ = run.errors;
    return run.exitCode;
  }
  int Run(const Json& recipe) { return Run(std::vector<Json>{recipe}); }
  std::optional<Wav> Clip(const std::string& name) { return ParseWav(dir_ / "out" / (name + ".wav")); }

  nib::test::TempDir temp_{"nib_soundgen"};
  // Initialised from temp_, so it has to stay declared after it.
  fs::path dir_ = temp_.Path();
  std::string errors_;
};

Json OneClip(Json clip) { return Json{{"clips", Json::array({std::move(clip)})}}; }

TEST_F(SoundGenRun, WavesSweepsNotesAndEnvelopesSoundWhereTheRecipeSays) {
  Json recipe = {
      {"clips",
       Json::array({
           {{"name", "sine440"}, {"duration", 1.0},
            {"voices", Json::array({{{"wave", "sine"}, {"freq", 440}, {"duration", 1.0}, {"attack", 0.1}}})}},
           {{"name", "squareA5"}, {"duration", 0.5}, {"sampleRate", 22050},
            {"voices", Json::array({{{"wave", "square"}, {"freq", "A5"}, {"duration", 0.5}, {"duty", 0.3}}})}},
           {{"name", "sweep"}, {"duration", 1.0},
            {"voices", Json::array({{{"wave", "triangle"}, {"freq", {200, 800}}, {"sweep", "linear"}, {"duration", 1.0}}})}},
           {{"name", "tune"}, {"duration", 0.5},
            {"voices", Json::array({{{"wave", "saw"}, {"notes", {"A4", "-", "A5:2"}}, {"step", 0.1}, {"start", 0.05}}})}},
           {{"name", "hiss"}, {"duration", 0.2},
            {"voices", Json::array({{{"wave", "noise"}, {"duration", 0.1}, {"start", 0.1}}})}},
       })},
  };
  ASSERT_EQ(Run(recipe), 0) << errors_;

  auto sine = Clip("sine440");
  ASSERT_TRUE(sine);
  EXPECT_NEAR(sine->Crossings(0, 1.0), 440, 2);
  // The attack lasts 0.1 s, so the first 0.02 s covers only a fifth of the rise.
  EXPECT_LT(sine->Peak(0, 0.02), sine->Peak(0.3, 0.5) / 3) << "attack rises";
  EXPECT_LT(sine->Peak(0.999, 1.0), 200) << "release ends at rest";

  auto square = Clip("squareA5");
  ASSERT_TRUE(square);
  EXPECT_EQ(square->sampleRate, 22050);
  // A5 is 880 Hz, so half a second holds 440 periods. The duty changes the shape of a period but
  // not its single upward crossing.
  EXPECT_NEAR(square->Crossings(0, 0.5), 440, 2);

  auto sweep = Clip("sweep");
  ASSERT_TRUE(sweep);
  // The count is the mean frequency times the window: 230 Hz over 0.1 s is 23 periods here, and
  // 770 Hz over 0.1 s is 77 at the end.
  EXPECT_NEAR(sweep->Crossings(0, 0.1), 23, 2);    // 200 -> 260 Hz
  EXPECT_NEAR(sweep->Crossings(0.9, 1.0), 77, 2);  // 740 -> 800 Hz

  // With a start of 0.05 and a step of 0.1, A4 sounds from 0.05 to 0.15 s, the rest lasts to 0.25,
  // and A5 takes two steps to 0.45. The windows stay slightly inside these edges to keep note
  // changes out of the counts.
  auto tune = Clip("tune");
  ASSERT_TRUE(tune);
  EXPECT_LT(tune->Peak(0, 0.05), 10) << "before the voice starts";
  EXPECT_NEAR(tune->Crossings(0.06, 0.14), 0.08 * 440, 2);
  EXPECT_LT(tune->Peak(0.152, 0.248), 10) << "the rest";
  EXPECT_NEAR(tune->Crossings(0.26, 0.44), 0.18 * 880, 3);

  auto hiss = Clip("hiss");
  ASSERT_TRUE(hiss);
  EXPECT_LT(hiss->Peak(0, 0.1), 10);
  EXPECT_GT(hiss->Peak(0.11, 0.19), 5000);

  // The same recipe gives the same bytes, noise included.
  std::string first = ReadFile(dir_ / "out" / "hiss.wav");
  // This run writes to the same path, so the earlier bytes had to be read into memory first.
  ASSERT_EQ(Run(recipe), 0) << errors_;
  EXPECT_EQ(ReadFile(dir_ / "out" / "hiss.wav"), first);
}

TEST_F(SoundGenRun, ALoopingClipWrapsItsTailToTheStart) {
  // The voice runs from 0.4 to 0.6 s in a 0.5 s clip, so its last 0.1 s folds back to 0-0.1 s.
  // Between 0.1 and 0.4 s nothing sounds, which is where the silence is measured.
  Json voice = {{"wave", "sine"}, {"freq", 300}, {"start", 0.4}, {"duration", 0.2}};
  ASSERT_EQ(Run(OneClip({{"name", "loop"}, {"duration", 0.5}, {"loop", true}, {"voices", {voice}}})), 0) << errors_;
  auto loop = Clip("loop");
  ASSERT_TRUE(loop);
  EXPECT_NEAR(loop->Seconds(), 0.5, 1e-9);
  EXPECT_GT(loop->Peak(0.02, 0.08), 5000) << "the tail plays at the start";
  EXPECT_LT(loop->Peak(0.15, 0.35), 10);

  // Without loop the same voice is a recipe mistake.
  EXPECT_EQ(Run(OneClip({{"name", "loop"}, {"duration", 0.5}, {"voices", {voice}}})), 1);
  EXPECT_NE(errors_.find("'loop'"), std::string::npos) << errors_;
  EXPECT_NE(errors_.find("past the clip"), std::string::npos) << errors_;
}

TEST_F(SoundGenRun, RecipeMistakesStopTheBuildNamingTheClip) {
  const Json sine = {{"wave", "sine"}, {"freq", 440}, {"duration", 0.1}};
  // Lays the changes over a valid voice, with null removing a key: {"duration": null} gives a
  // voice without a duration. The 0.1 s voice fits easily in the 0.2 s clip, so the change is the
  // only mistake.
  auto withVoice = [&](Json change) {
    Json v = sine;
    for (auto& [k, val] : change.items()) {
      if (val.is_null()) v.erase(k);
      else v[k] = val;
    }
    return OneClip({{"name", "bad"}, {"duration", 0.2}, {"voices", {v}}});
  };
  struct Case {
    const char* what;
    std::vector<Json> recipes;
    const char* message;
    // Text that identifies the clip in the error. The row whose name is itself rejected expects
    // the clip's position instead, counted from 1.
    const char* who = "clip 'bad'";
  };
  // Each message is only a fragment to search for in the error text. The 30000 Hz row relies on
  // the default rate of 44100, whose upper limit is 22050 Hz.
  const std::vector<Case> cases = {
      {"unknown wave", {withVoice({{"wave", "sinus"}})}, "\"wave\" must be"},
      {"unknown key", {withVoice({{"frequency", 3}})}, "unknown key \"frequency\""},
      {"missing voice duration", {withVoice({{"duration", nullptr}})}, "\"duration\" is missing"},
      {"missing clip duration", {OneClip({{"name", "bad"}, {"voices", {sine}}})}, "\"duration\" is missing"},
      {"bad note name", {withVoice({{"freq", "H4"}})}, "bad note name \"H4\""},
      {"above Nyquist", {withVoice({{"freq", 30000}})}, "outside"},
      {"too loud", {withVoice({{"volume", 1.5}})}, "peaks at"},
      {"notes and freq", {withVoice({{"notes", {"A4"}}, {"step", 0.1}})}, "either \"notes\""},
      {"name with a path", {OneClip({{"name", "../escape"}, {"duration", 0.2}, {"voices", {sine}}})}, "may hold only", "clip 1"},
      {"odd sample rate", {OneClip({{"name", "bad"}, {"duration", 0.2}, {"sampleRate", 8000}, {"voices", {sine}}})}, "44100 or 22050"},
      {"name in two files",
       {OneClip({{"name", "bad"}, {"duration", 0.2}, {"voices", {sine}}}), OneClip({{"name", "bad"}, {"duration", 0.2}, {"voices", {sine}}})},
       "also used by"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case with no output from the one before; remove_all accepts a folder that does
    // not exist.
    fs::remove_all(dir_ / "out");
    EXPECT_EQ(Run(c.recipes), 1);
    EXPECT_NE(errors_.find(c.who), std::string::npos) << errors_;
    EXPECT_NE(errors_.find(c.message), std::string::npos) << errors_;
    // "../escape" taken from the out folder would land here, one level up, where remove_all does
    // not reach.
    EXPECT_FALSE(fs::exists(dir_ / "escape.wav"));
  }
}

}  // namespace
