/*
 * Checks the atlas tool from both ends: the atlases built from the recipes in the source tree, and
 * the artgen program run on small recipes written by the tests. In both cases the index text goes
 * through rt::AtlasIndex::Parse and the picture through cairo, and ExpectSoundAtlas then compares
 * the two pixel by pixel. The ArtgenRun fixture holds the state one run leaves behind, a folder
 * with the recipe and its output and the last error text, so a failed run must be examined before
 * the next one replaces it. The closing tests feed the index reader handwritten JSON, without the
 * tool, to pin down its defaults and its error messages.
 */
#include <gtest/gtest.h>

#include <cairo/cairo.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/Files.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/draw/AtlasIndex.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

using nib::test::ReadFile;

// A decoded atlas; pixels are premultiplied ARGB as cairo keeps them.
struct Image {
  // Owned by this struct and released once, which is why copying is deleted. Cairo hands back a
  // surface object even when the file can't be read, with the failure kept in its status, so the
  // destructor needs no null test, but Ok() has to be checked before pixels are read.
  cairo_surface_t* surface = nullptr;
  explicit Image(const fs::path& p) : surface(cairo_image_surface_create_from_png(p.c_str())) {}
  ~Image() { cairo_surface_destroy(surface); }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  bool Ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
  int Width() const { return cairo_image_surface_get_width(surface); }
  int Height() const { return cairo_image_surface_get_height(surface); }
  // Does no range check: x and y must lie inside the picture. The value is a native 32-bit word
  // with alpha in the top byte, so opaque red reads as 0xffff0000 whatever the byte order of the
  // machine.
  std::uint32_t At(int x, int y) const {
    // The stride is in bytes and may be larger than four times the width, so the row is found on
    // the byte pointer first and only then read as 32-bit pixels.
    auto* row = cairo_image_surface_get_data(surface) + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
  }
};

// Covers x up to but not including x + w, and the same for y.
struct Rect {
  int x, y, w, h;
  // Strict comparisons let rectangles touch: one with x 0 and w 10 doesn't overlap one starting at
  // x 10, but does overlap one starting at x 9 on the same rows.
  bool Overlaps(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

// Every rectangle inside the atlas, no two overlapping even with their gutters, and the gutters
// holding copies of the sprite's edge pixels.
void ExpectSoundAtlas(const rt::AtlasIndex& index, int padding, const Image& png) {
  // A fatal check leaves only this function, not the test that called it. It has to come first
  // because the pixel reads below need a decoded picture.
  ASSERT_TRUE(png.Ok());
  EXPECT_EQ(png.Width(), index.width);
  EXPECT_EQ(png.Height(), index.height);
  std::vector<Rect> cells;
  for (const auto& s : index.sprites) {
    SCOPED_TRACE(s.name);
    EXPECT_GE(s.x - padding, 0);
    EXPECT_GE(s.y - padding, 0);
    EXPECT_LE(s.x + s.w + padding, index.width);
    EXPECT_LE(s.y + s.h + padding, index.height);
    // The cell is the sprite with its gutter on all four sides: a 10 x 10 sprite at (2, 2) with
    // padding 2 gives the cell (0, 0, 14, 14). As cells may not overlap, neighbouring sprites
    // stand at least twice the padding apart.
    Rect cell{s.x - padding, s.y - padding, s.w + 2 * padding, s.h + 2 * padding};
    // Comparing with the cells gathered so far, before adding this one, tests each pair once and
    // never a cell against itself.
    for (const Rect& other : cells) EXPECT_FALSE(cell.Overlaps(other));
    cells.push_back(cell);

    // One pixel with any alpha is enough, and both loops stop there. This catches a sprite that
    // has a place in the index but was never painted.
    bool ink = false;
    for (int y = s.y; y < s.y + s.h && !ink; ++y)
      for (int x = s.x; x < s.x + s.w && !ink; ++x) ink = (png.At(x, y) >> 24) != 0;
    EXPECT_TRUE(ink) << "nothing drawn";
    // Walks outward from the sprite one pixel at a time. With padding 0 the loop doesn't run and
    // only the placement and ink checks count.
    for (int g = 1; g <= padding; ++g) {
      for (int y = s.y; y < s.y + s.h; ++y) {
        ASSERT_EQ(png.At(s.x - g, y), png.At(s.x, y)) << "left gutter at row " << y;
        ASSERT_EQ(png.At(s.x + s.w - 1 + g, y), png.At(s.x + s.w - 1, y)) << "right gutter at row " << y;
      }
      // The columns take in the side gutters too, which covers the corners. Row s.y was already
      // matched to the edge pixels on the left and right, so a corner pixel that equals it there
      // is a copy of the sprite's own corner pixel.
      for (int x = s.x - padding; x < s.x + s.w + padding; ++x) {
        ASSERT_EQ(png.At(x, s.y - g), png.At(x, s.y)) << "top gutter at column " << x;
        ASSERT_EQ(png.At(x, s.y + s.h - 1 + g), png.At(x, s.y + s.h - 1)) << "bottom gutter at column " << x;
      }
    }
  }
}

// Gives borders in the order left, right, top, bottom, the order the index is compared in. One
// number stands for all four sides, so 6 becomes {6, 6, 6, 6}, and a sprite without the key has
// zeros.
std::array<int, 4> RecipeBorders(const Json& sprite) {
  if (!sprite.contains("borders")) return {0, 0, 0, 0};
  const Json& b = sprite["borders"];
  if (b.is_number()) return {b.get<int>(), b.get<int>(), b.get<int>(), b.get<int>()};
  return {b[0].get<int>(), b[1].get<int>(), b[2].get<int>(), b[3].get<int>()};
}

// Reads the recipes directly instead of running the tool, so it fails when the built atlases no
// longer match the recipes they came from.
TEST(AtlasTool, ShippedAtlasesHoldEveryRecipeSpriteSoundlyPacked) {
  int recipes = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(NIB_SOURCE_DIR) / "assets" / "art")) {
    if (entry.path().extension() != ".json") continue;
    ++recipes;
    const std::string collection = entry.path().stem().string();
    SCOPED_TRACE(collection);
    // The last two arguments make bad JSON throw and let the recipe contain comments, which plain
    // JSON forbids.
    Json recipe = Json::parse(ReadFile(entry.path()), nullptr, true, true);
    fs::path indexPath = fs::path(NIB_RESOURCE_DIR) / "atlases" / (collection + ".json");
    std::string indexText = ReadFile(indexPath);
    auto index = rt::AtlasIndex::Parse(indexText, indexPath.string());
    ASSERT_TRUE(index.ok()) << index.error();
    EXPECT_EQ(index->collection, collection);
    EXPECT_EQ(index->atlasFile, collection + ".png");

    std::set<std::string> recipeNames;
    for (const Json& s : recipe["sprites"]) {
      std::string name = s["name"].get<std::string>();
      recipeNames.insert(name);
      const auto* sprite = index->Find(name);
      ASSERT_NE(sprite, nullptr) << name << " missing from the index";
      // A size is either a [width, height] pair or one number for a square, so 16 means 16 x 16.
      int w = s["size"].is_array() ? s["size"][0].get<int>() : s["size"].get<int>();
      int h = s["size"].is_array() ? s["size"][1].get<int>() : s["size"].get<int>();
      // The packer may store a sprite turned, which swaps its stored w and h. The recipe gives the
      // unturned size, so the upright values are the ones to compare.
      EXPECT_EQ(sprite->UprightWidth(), w) << name;
      EXPECT_EQ(sprite->UprightHeight(), h) << name;
      auto b = RecipeBorders(s);
      // The extra parentheses keep the commas inside the braces from splitting the macro's
      // arguments.
      EXPECT_EQ((std::array<int, 4>{sprite->borderL, sprite->borderR, sprite->borderT, sprite->borderB}), b) << name;
    }
    // Each recipe name was found above, so equal counts also rule out leftover sprites in the
    // index that the recipe no longer has.
    EXPECT_EQ(index->sprites.size(), recipeNames.size());

    Image png(fs::path(NIB_RESOURCE_DIR) / "atlases" / index->atlasFile);
    // The padding is taken from the raw index JSON. If the key is absent it counts as 0, and the
    // gutter checks are skipped.
    ExpectSoundAtlas(*index, Json::parse(indexText).value("padding", 0), png);
  }
  // Without this, a wrong or empty folder would let the test pass with nothing checked.
  EXPECT_GT(recipes, 0);
}

TEST(AtlasTool, CommonCollectionHasTheFirstSet) {
  // The root has to be set before Load, which is given a path relative to it and without an
  // extension.
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  auto index = rt::AtlasIndex::Load("atlases/common");
  ASSERT_TRUE(index.has_value());
  for (const char* name : {"piece_red", "piece_yellow", "piece_green", "piece_blue", "piece_orange", "piece_coin",
                           "cell_bg", "button", "panel_frame", "star"})
    EXPECT_NE(index->Find(name), nullptr) << name;
  EXPECT_TRUE(index->Find("button")->Sliced());
  EXPECT_TRUE(index->Find("panel_frame")->Sliced());
  EXPECT_FALSE(index->Find("piece_red")->Sliced());
}

// Runs the tool on recipes written into a fresh folder of its own.
class ArtgenRun : public ::testing::Test {
 protected:
  // Output goes to a folder of its own because the recipe and the index share a file name:
  // bad.json is the recipe, out/bad.json the index. Kept together, the tool would overwrite its
  // input and the check that nothing was written could not work.
  void SetUp() override { fs::create_directories(dir_ / "out"); }

  // Writes the recipe as <collection>.json, runs the tool on it and returns the exit code. The
  // collection name decides the names of the output files. What the tool printed as errors
  // replaces the text of the previous run in errors_.
  int Run(const std::string& collection, const Json& recipe) {
    fs::path file = dir_ / (collection + ".json");
    // The stream is a temporary, closed at the end of this statement, so the whole recipe is on
    // disk before the tool starts.
    std::ofstream(file) << recipe.dump(1);
    // The single quotes let paths contain spaces, but a path with an apostrophe in it would break
    // the command.
    std::string cmd = std::string("'") + NIB_BIN_DIR + "/artgen' --out '" + (dir_ / "out").string() + "' '" +
                      file.string() + "'";
    auto run = nib::test::RunCommand(cmd, dir_ / "stderr.txt");
    errors_ = run.errors;
    return run.exitCode;
  }

  nib::test::TempDir temp_{"nib_artgen"};
  // Initialised from temp_, so it must stay declared after it: members are built in the order of
  // declaration.
  fs::path dir_ = temp_.Path();
  std::string errors_;
};

// Builds one sprite entry with its size as a pair. The ops must already be a JSON array.
Json Sprite(const std::string& name, int w, int h, Json ops) {
  return Json{{"name", name}, {"size", {w, h}}, {"ops", std::move(ops)}};
}

// Uses the op kinds, both gradient types and a template in one recipe, then builds it twice to
// show that the output depends on the recipe alone.
TEST_F(ArtgenRun, EveryOpKindDrawsAndRebuildsToTheSameBytes) {
  // Lists of ops and sprites are wrapped in Json::array because the library turns a braced list
  // into an object when each element is a pair starting with a string. The wrapper leaves no doubt
  // that a list is meant.
  Json recipe = {
      {"palette", {{"brand", "#3366ff"}}},
      {"templates",
       {{"dot", {{"params", {{"col", "#ff0000"}}}, {"ops", Json::array({{{"op", "circle"}, {"c", {8, 8}}, {"r", 6}, {"fill", "$col"}}})}}}}},
      {"sprites",
       Json::array({
           Sprite("solid", 10, 10, Json::array({{{"op", "rect"}, {"rect", {0, 0, 10, 10}}, {"fill", "#ff0000"}}})),
           Sprite("shapes", 64, 48,
                  Json::array({
                      {{"op", "rect"}, {"rect", {2, 2, 60, 44}}, {"radius", 8},
                       {"fill", {{"linear", {0, 0, 0, 48}}, {"stops", {{0, "#fff"}, {1, "brand"}}}}},
                       {"stroke", "#000a"}, {"width", 2}, {"dash", {4, 2}}},
                      {{"op", "ellipse"}, {"c", {20, 20}}, {"r", {10, 6}}, {"fill", {{"radial", {20, 20, 10}}, {"stops", {{0, "#fff"}, {1, "#0000"}}}}}},
                      {{"op", "polygon"}, {"c", {44, 24}}, {"r", 10}, {"sides", 6}, {"fill", "#0f0"}, {"opacity", 0.5}},
                      {{"op", "polygon"}, {"points", {{1, 1}, {9, 1}, {5, 9}}}, {"stroke", "#00f"}},
                      {{"op", "star"}, {"c", {32, 24}}, {"r", 12}, {"tips", 6}, {"fill", "#ff0"}, {"shadow", {{"offset", {1, 2}}, {"color", "#0008"}}}},
                      {{"op", "line"}, {"points", {{4, 40}, {30, 44}, {60, 40}}}, {"stroke", "#f0f"}, {"width", 3}, {"cap", "butt"}},
                      {{"op", "arc"}, {"c", {32, 30}}, {"r", 8}, {"from", 20}, {"to", 160}, {"stroke", "#333"}},
                      {{"op", "arc"}, {"c", {10, 30}}, {"r", 6}, {"from", 0}, {"to", 90}, {"pie", true}, {"fill", "#333"}},
                      {{"op", "path"}, {"d", "M 40 4 l 8 0 Q 52 8 48 12 C 46 14 42 14 40 12 z"}, {"fill", "#0ff"}, {"fillRule", "evenodd"}},
                      {{"op", "repeat"}, {"count", 6}, {"ops", Json::array({{{"op", "circle"}, {"c", {32, 6}}, {"r", 2}, {"fill", "#000"}}})}},
                      {{"op", "group"}, {"translate", {2, 2}}, {"rotate", 10}, {"scale", 0.9},
                       {"ops", Json::array({{{"op", "use"}, {"template", "dot"}, {"vars", {{"col", "brand"}}}}})}},
                  })),
           Sprite("glyph", 40, 40, Json::array({{{"op", "text"}, {"text", "5"}, {"at", {20, 20}}, {"size", 30}, {"bold", true}, {"fill", "#000"}, {"stroke", "#fff"}, {"width", 1}}})),
           {{"name", "templated"}, {"size", 16}, {"template", "dot"}, {"pivot", {0.5, 1.0}}, {"borders", {1, 2, 3, 4}}},
       })},
  };
  ASSERT_EQ(Run("mixed", recipe), 0) << errors_;
  fs::path out = dir_ / "out";
  std::string firstPng = ReadFile(out / "mixed.png"), firstIndex = ReadFile(out / "mixed.json");
  auto index = rt::AtlasIndex::Parse(firstIndex, "mixed.json");
  ASSERT_TRUE(index.ok()) << index.error();
  ASSERT_EQ(index->sprites.size(), 4u);
  Image png(out / "mixed.png");
  // The recipe names no padding, so the 2 here pins the tool's default gutter.
  ExpectSoundAtlas(*index, 2, png);

  const auto* solid = index->Find("solid");
  ASSERT_NE(solid, nullptr);
  // Five pixels in from the corner is the middle of the 10 x 10 sprite, away from any edge
  // smoothing. Opaque colours are the same premultiplied or not.
  EXPECT_EQ(png.At(solid->x + 5, solid->y + 5), 0xffff0000u);
  const auto* templated = index->Find("templated");
  ASSERT_NE(templated, nullptr);
  EXPECT_FLOAT_EQ(templated->pivotY, 1.0f);
  // Fourth of {1, 2, 3, 4}, so a mix-up in the order of the sides would show here.
  EXPECT_EQ(templated->borderB, 4);
  EXPECT_EQ(png.At(templated->x + 8, templated->y + 8), 0xffff0000u);  // the template's default colour

  // The second run writes over the first one's files, which is why their contents were read into
  // strings beforehand.
  ASSERT_EQ(Run("mixed", recipe), 0) << errors_;
  EXPECT_EQ(ReadFile(out / "mixed.png"), firstPng);
  EXPECT_EQ(ReadFile(out / "mixed.json"), firstIndex);
}

TEST_F(ArtgenRun, ManySpritesOfMixedSizesPackWithoutOverlap) {
  Json sprites = Json::array();
  for (int i = 0; i < 60; ++i) {
    // Spreads sizes without randomness, widths within 4 to 93 and heights within 4 to 73: sprite 0
    // is 4 x 4, sprite 1 is 41 x 57, sprite 2 is 78 x 40. All 60 widths differ, as 37 and 90 share
    // no factor.
    int w = 4 + (i * 37) % 90, h = 4 + (i * 53) % 70;
    std::string name = "s";  // (not "s" + to_string: g++ 12 warns falsely on that)
    name += std::to_string(i);
    sprites.push_back(Sprite(name, w, h,
                             Json::array({{{"op", "rect"}, {"rect", {0, 0, w, h}}, {"fill", i % 2 ? "#123456" : "#abcdef"}}})));
  }
  ASSERT_EQ(Run("many", Json{{"padding", 3}, {"sprites", sprites}}), 0) << errors_;
  auto index = rt::AtlasIndex::Parse(ReadFile(dir_ / "out" / "many.json"), "many.json");
  ASSERT_TRUE(index.ok()) << index.error();
  EXPECT_EQ(index->sprites.size(), 60u);
  Image png(dir_ / "out" / "many.png");
  ExpectSoundAtlas(*index, 3, png);
  // Shelves of sorted items should not be wildly wasteful.
  long long used = 0;
  // The 6 is the padding of 3 on both sides, so gutters count as used space: the 41 x 57 sprite
  // takes 47 x 63 = 2961 pixels. Turning a sprite leaves this area unchanged.
  for (const auto& s : index->sprites) used += static_cast<long long>(s.w + 6) * (s.h + 6);
  // The cast to double comes before the division, which in whole numbers would give 0 for any
  // atlas not completely full.
  EXPECT_GT(static_cast<double>(used) / (static_cast<long long>(index->width) * index->height), 0.6);
}

TEST_F(ArtgenRun, BadRecipesFailTheBuildWithAMessageAndWriteNothing) {
  auto rect = Json{{"op", "rect"}, {"rect", {0, 0, 4, 4}}, {"fill", "#fff"}};
  // Each case has one fault and a piece of the message that must name it. In the border case 5 + 5
  // = 10 is more than the sprite's width of 8; in the path case the arc command is the one
  // refused.
  struct Case {
    const char* label;
    Json sprites;
    const char* message;
  } cases[] = {
      {"unknown op", Json::array({Sprite("a", 8, 8, Json::array({{{"op", "blob"}}}))}), "unknown op"},
      {"typo in a key", Json::array({Sprite("a", 8, 8, Json::array({{{"op", "circle"}, {"c", {4, 4}}, {"r", 2}, {"fil", "#fff"}}}))}), "unknown key 'fil'"},
      {"nothing painted", Json::array({Sprite("a", 8, 8, Json::array({{{"op", "circle"}, {"c", {4, 4}}, {"r", 2}}}))}), "needs a \"fill\" or a \"stroke\""},
      {"duplicate name", Json::array({Sprite("a", 8, 8, Json::array({rect})), Sprite("a", 8, 8, Json::array({rect}))}), "used twice"},
      {"unset variable", Json::array({Sprite("a", 8, 8, Json::array({{{"op", "rect"}, {"rect", {0, 0, 4, 4}}, {"fill", "$tint"}}}))}), "'$tint'"},
      {"unknown colour", Json::array({Sprite("a", 8, 8, Json::array({{{"op", "rect"}, {"rect", {0, 0, 4, 4}}, {"fill", "mauve"}}}))}), "unknown colour 'mauve'"},
      {"bad hex colour", Json::array({Sprite("a", 8, 8, Json::array({{{"op", "rect"}, {"rect", {0, 0, 4, 4}}, {"fill", "#12"}}}))}), "bad colour"},
      {"borders too wide", Json::array({{{"name", "a"}, {"size", 8}, {"borders", {5, 5, 0, 0}}, {"ops", Json::array({rect})}}}), "borders are wider"},
      {"zero size", Json::array({{{"name", "a"}, {"size", {0, 8}}, {"ops", Json::array({rect})}}}), "width must be between"},
      {"unknown template", Json::array({{{"name", "a"}, {"size", 8}, {"template", "nope"}}}), "unknown template 'nope'"},
      {"bad path data", Json::array({Sprite("a", 8, 8, Json::array({{{"op", "path"}, {"d", "M 0 0 A 1 1 0 0 0 4 4"}, {"fill", "#fff"}}}))}), "unsupported command 'A'"},
      {"fractional count", Json::array({Sprite("a", 8, 8, Json::array({{{"op", "star"}, {"c", {4, 4}}, {"r", 3}, {"tips", 5.5}, {"fill", "#fff"}}}))}), "\"tips\" must be a whole number"},
      {"empty sprite list", Json::array(), "non-empty list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The exit code must be exactly 1, so a crash doesn't pass for a refusal. All cases share the
    // name "bad", so a file written by one would make the later ones fail as well.
    EXPECT_EQ(Run("bad", Json{{"sprites", c.sprites}}), 1);
    EXPECT_NE(errors_.find(c.message), std::string::npos) << errors_;
    EXPECT_FALSE(fs::exists(dir_ / "out" / "bad.png"));
    EXPECT_FALSE(fs::exists(dir_ / "out" / "bad.json"));
  }
}

TEST_F(ArtgenRun, ATemplateUsingItselfIsReportedNotRecursedForever) {
  // The template's only op uses the template itself, so expanding it would never end without a
  // depth limit. The template is given here as a bare list of ops, without params.
  Json recipe = {{"templates", {{"loop", Json::array({{{"op", "use"}, {"template", "loop"}}})}}},
                 {"sprites", Json::array({{{"name", "a"}, {"size", 8}, {"template", "loop"}}})}};
  EXPECT_EQ(Run("loop", recipe), 1);
  EXPECT_NE(errors_.find("nest too deep"), std::string::npos) << errors_;
}

// ---- the runtime reader --------------------------------------------------------------------------

TEST(AtlasIndex, ReadsSpritesWithDefaultsForOptionalFields) {
  auto index = rt::AtlasIndex::Parse(R"({"collection": "c", "atlas": "c.png", "width": 64, "height": 32, "sprites": [
      {"name": "a", "rect": [0, 0, 16, 16]},
      {"name": "b", "rect": [20, 2, 10, 30], "pivot": [0.25, 1], "borders": [4, 5, 2, 3], "rotated": true}]})",
                                     "c.json");
  ASSERT_TRUE(index.ok()) << index.error();
  EXPECT_EQ(index->collection, "c");
  EXPECT_EQ(index->atlasFile, "c.png");
  EXPECT_EQ(index->width, 64);
  EXPECT_EQ(index->height, 32);
  const auto* a = index->Find("a");
  ASSERT_NE(a, nullptr);
  // Entry "a" gives only a name and a rect, so these are the reader's defaults: pivot in the
  // centre, not turned, no borders.
  EXPECT_FLOAT_EQ(a->pivotX, 0.5f);
  EXPECT_FLOAT_EQ(a->pivotY, 0.5f);
  EXPECT_FALSE(a->rotated);
  EXPECT_FALSE(a->Sliced());
  const auto* b = index->Find("b");
  ASSERT_NE(b, nullptr);
  // The rect is kept as stored, 10 wide and 30 high, even though the sprite is turned; only the
  // upright accessors swap the two.
  EXPECT_EQ((std::array<int, 4>{b->x, b->y, b->w, b->h}), (std::array<int, 4>{20, 2, 10, 30}));
  EXPECT_FLOAT_EQ(b->pivotX, 0.25f);
  EXPECT_EQ((std::array<int, 4>{b->borderL, b->borderR, b->borderT, b->borderB}), (std::array<int, 4>{4, 5, 2, 3}));
  EXPECT_TRUE(b->rotated);
  // Stored turned: borders 4 + 5 fit the upright width 30, which the stored width 10 would not.
  EXPECT_EQ(b->UprightWidth(), 30);
  // "c" is the collection's name and not a sprite's, and an unknown name gives null.
  EXPECT_EQ(index->Find("c"), nullptr);
}

TEST(AtlasIndex, MalformedIndexIsAnErrorAndGivesNoResult) {
  // Pastes the sprite text into an otherwise good index of a 64 x 64 atlas, so a case spells out
  // only its faulty part. Cases with a faulty header pass their own head and an empty sprite list.
  auto with = [](const std::string& sprites, const std::string& head = R"("collection": "c", "atlas": "c.png", "width": 64, "height": 64)") {
    return "{" + head + R"(, "sprites": [)" + sprites + "]}";
  };
  // Two cases depend on sums: x 60 plus width 8 is 68, past the atlas width of 64, and borders 3 +
  // 2 = 5 don't fit a sprite 4 wide.
  struct Case {
    const char* label;
    std::string text;
    const char* message;
  } cases[] = {
      {"not JSON", "{\"collection\": ", "not valid JSON"},
      {"not an object", "[1, 2]", "not an object"},
      {"no collection", with("", R"("atlas": "c.png", "width": 4, "height": 4)"), "no collection"},
      {"atlas outside its folder", with("", R"("collection": "c", "atlas": "../c.png", "width": 4, "height": 4)"), "plain file name"},
      {"zero width", with("", R"("collection": "c", "atlas": "c.png", "width": 0, "height": 4)"), "atlas size"},
      {"no sprite list", R"({"collection": "c", "atlas": "c.png", "width": 4, "height": 4})", "no sprite list"},
      {"nameless sprite", with(R"({"rect": [0, 0, 1, 1]})"), "has no name"},
      {"short rect", with(R"({"name": "a", "rect": [0, 0, 1]})"), "\"rect\""},
      {"fractional rect", with(R"({"name": "a", "rect": [0, 0, 1.5, 1]})"), "\"rect\""},
      {"negative rect", with(R"({"name": "a", "rect": [-1, 0, 4, 4]})"), "\"rect\""},
      {"empty rect", with(R"({"name": "a", "rect": [0, 0, 0, 4]})"), "empty rectangle"},
      {"rect outside the atlas", with(R"({"name": "a", "rect": [60, 0, 8, 8]})"), "outside the atlas"},
      {"duplicate name", with(R"({"name": "a", "rect": [0, 0, 4, 4]}, {"name": "a", "rect": [8, 0, 4, 4]})"), "appears twice"},
      {"bad pivot", with(R"({"name": "a", "rect": [0, 0, 4, 4], "pivot": [0.5]})"), "\"pivot\""},
      {"negative border", with(R"({"name": "a", "rect": [0, 0, 4, 4], "borders": [-1, 0, 0, 0]})"), "\"borders\""},
      {"borders too wide", with(R"({"name": "a", "rect": [0, 0, 4, 4], "borders": [3, 2, 0, 0]})"), "borders wider"},
      {"rotated not a flag", with(R"({"name": "a", "rect": [0, 0, 4, 4], "rotated": "yes"})"), "\"rotated\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto index = rt::AtlasIndex::Parse(c.text, "bad.json");
    // Fatal, because the lines below read the error, which is there only when parsing failed.
    ASSERT_FALSE(index.ok());
    EXPECT_NE(index.error().find(c.message), std::string::npos) << index.error();
    EXPECT_NE(index.error().find("'bad.json'"), std::string::npos) << index.error();
  }
}

TEST(AtlasIndex, MissingIndexIsAnError) {
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  // Has to exist before Load runs, or the error would be logged with nothing there to count it.
  rt::LogCapture capture;
  EXPECT_FALSE(rt::AtlasIndex::Load("atlases/no_such_collection").has_value());
  // Exactly one: the missing file must be reported, and not twice.
  EXPECT_EQ(capture.Count(rt::LogType::Error, "missing index 'atlases/no_such_collection'"), 1);
}

}  // namespace
