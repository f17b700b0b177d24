/*
 * Turns the text of a recipe into a checked Recipe, or into one SourceError with a file, line and
 * column at the first thing that is wrong. LoadRecipe reads the file and hands its text to
 * ParseRecipe, which cuts it into lines, reads the statements one by one and then checks them
 * against one another, so the statements may stand in any order. Words keep their columns through
 * the first pass because many errors show up in the second. The built-in shapes, layable kinds and
 * first stages are the tables those checks compare with. After parsing, ErrorAt and ErrorAtLevel
 * use the recorded lines and columns to point later complaints back into the text.
 */
#include "Recipe.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "leveldata/Kinds.h"

namespace levelgen {
namespace {

using Data::PanelCode;
using Data::PieceCode;

// A word with the place it came from, so that an error found long after its line was read can
// still point at it. Columns count bytes, so a letter of several bytes moves the following columns
// by more than one.
struct Word {
  std::string text;
  int column = 0;  // 1-based
};

// The words of a line (blanks between), with their columns; false when there are too many.
bool SplitWords(const std::string& line, std::vector<Word>& words) {
  // In "band E 80 100" the words get the columns 1, 6, 8 and 11. A blank line leaves the list
  // empty and still counts as success.
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    // Tested before the word is added, so exactly kMaxWords words pass and the next one is
    // refused.
    if (words.size() >= static_cast<size_t>(kMaxWords)) return false;
    words.push_back({line.substr(i, j - i), static_cast<int>(i) + 1});
    i = j;
  }
  return true;
}

// Text of blanks alone must return early: both searches would find nothing, and the length taken
// from their results would be meaningless.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Takes the whole word as a decimal number or refuses it: "12x" fails because parsing stops before
// the end, "+5" because from_chars takes no plus sign, and an overflowing number through ec. The
// range is tested last, so `out` may have been written even when the result is false; callers must
// use it only after true.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
  if (s.empty() || s.size() > 20) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && out >= lo && out <= hi;
}

// Fills the cells row by row from the top, in the order y * 9 + x that parsed shapes use too. The
// rows are not checked here: a caller must pass nine rows of nine characters each.
Shape MakeShape(const char* name, std::initializer_list<const char*> rows) {
  Shape s;
  s.name = name;
  size_t i = 0;
  for (const char* row : rows)
    for (int x = 0; x < 9; ++x) s.cells[i++] = row[x];
  return s;
}

// Kinds the generator lays beside a goal, with the goal that lays them itself (those may not be named).
const std::set<Kind>& LayableKinds() {
  // Built on the first call and shared from then on. An entry is a pair of the panel flag and the
  // code, because panels and pieces are numbered separately and one number may stand for both.
  static const std::set<Kind> kinds = [] {
    std::set<Kind> k;
    for (PanelCode c : {PanelCode::SnowPanel, PanelCode::FrostPanel, PanelCode::LockedPanel, PanelCode::CagePanel,
                        PanelCode::ColorChangerPanel, PanelCode::ConveyorPanel, PanelCode::PortalA, PanelCode::PortalB,
                        PanelCode::BlockerPanel, PanelCode::CreatorPanel, PanelCode::CreatorBombPanel,
                        PanelCode::CreatorSpiralPanel, PanelCode::CreatorSpiralBombPanel,
                        PanelCode::CreatorChameleonPanel, PanelCode::CreatorIcecreamPanel,
                        PanelCode::CreatorIcecreamBombPanel, PanelCode::CreatorIcecreamSpiralPanel,
                        PanelCode::CakePanelA, PanelCode::RocketBombBoxPanel})
      k.insert({true, static_cast<int>(c)});
    for (PieceCode c : {PieceCode::HorizontalPiece, PieceCode::VerticalPiece, PieceCode::XPiece, PieceCode::BombPiece,
                        PieceCode::SpecialFive, PieceCode::GhostPiece, PieceCode::TimeBombPiece, PieceCode::MysteryPiece,
                        PieceCode::ChameleonPiece, PieceCode::SpiralSnowPiece, PieceCode::FrogPiece,
                        PieceCode::StonePiece, PieceCode::JamJarPiece, PieceCode::MagicBubblePiece,
                        PieceCode::RocketBombPiece, PieceCode::YetiBallPiece})
      k.insert({false, static_cast<int>(c)});
    return k;
  }();
  return kinds;
}

}  // namespace

// The usual compiler form, such as "a.txt:3:6: error: unknown goal", which editors and build tools
// can turn into a jump to the place.
std::string SourceError::ToString() const {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": error: " + text;
}

// The code is checked against the table of its own sort before it is used as an index; a code
// outside the table gives "(kind 99)" instead of a read past the end.
std::string KindName(const Kind& kind) {
  if (kind.panel && kind.code >= 0 && kind.code < Data::kPanelKindCount)
    return std::string(Data::kPanelClassNames[static_cast<size_t>(kind.code)]);
  if (!kind.panel && kind.code >= 0 && kind.code < Data::kPieceKindCount)
    return std::string(Data::kPieceClassNames[static_cast<size_t>(kind.code)]);
  return "(kind " + std::to_string(kind.code) + ")";
}

// Counts the '.' cells alone, so 'x' cells add as little to the size of a board as '#' cells do:
// "full" has 81, "tower" 63.
int Shape::Cells() const { return static_cast<int>(std::count(cells.begin(), cells.end(), '.')); }

const std::map<std::string, Shape>& BuiltInShapes() {
  static const std::map<std::string, Shape> shapes = [] {
    std::map<std::string, Shape> m;
    // The map copies the name as its key before the assignment moves the shape into the entry, so
    // the key is still whole when it is read.
    auto add = [&m](Shape s) { m[s.name] = std::move(s); };
    add(MakeShape("full", {".........", ".........", ".........", ".........", ".........", ".........", ".........",
                           ".........", "........."}));
    add(MakeShape("corners", {"#.......#", ".........", ".........", ".........", ".........", ".........",
                              ".........", ".........", "#.......#"}));
    add(MakeShape("diamond", {"##.....##", "#.......#", ".........", ".........", ".........", ".........",
                              ".........", "#.......#", "##.....##"}));
    add(MakeShape("bowl", {".........", ".........", ".........", ".........", ".........", "#.......#",
                           "#.......#", "##.....##", "###...###"}));
    add(MakeShape("arch", {".........", ".........", ".........", ".........", ".........", ".........",
                           "...###...", "...###...", "...###..."}));
    add(MakeShape("pillars", {".........", ".........", "..#...#..", "..#...#..", "..#...#..", "..#...#..",
                              ".........", ".........", "........."}));
    add(MakeShape("hourglass", {".........", ".........", "#.......#", "##.....##", "##.....##", "##.....##",
                                "#.......#", ".........", "........."}));
    add(MakeShape("cross", {"##.....##", "##.....##", ".........", ".........", ".........", ".........",
                            ".........", "##.....##", "##.....##"}));
    add(MakeShape("window", {".........", ".........", ".........", "...###...", "...###...", "...###...",
                             ".........", ".........", "........."}));
    add(MakeShape("tower", {"#.......#", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#",
                            "#.......#", "#.......#", "#.......#"}));
    add(MakeShape("split", {"....#....", "....#....", "....#....", "....#....", "....#....", "....#....",
                            "....#....", "....#....", "....#...."}));
    add(MakeShape("wings", {".........", ".........", "....#....", "....#....", "....#....", "....#....",
                            ".........", ".........", "........."}));
    add(MakeShape("steps", {"###...###", "##.....##", "#.......#", ".........", ".........", ".........",
                            ".........", ".........", "........."}));
    for (auto& [name, s] : m) s.name = name;
    return m;
  }();
  return shapes;
}

// Null for a position without a lesson. The parser refuses a second lesson at the same position,
// so the first match is the one match; the pointer goes stale when the list of lessons changes.
const Lesson* Recipe::LessonAt(int position) const {
  for (const auto& l : lessons)
    if (l.position == position) return &l;
  return nullptr;
}

bool Recipe::Kept(int position) const { return std::find(keep.begin(), keep.end(), position) != keep.end(); }

SourceError Recipe::ErrorAt(const std::string& statement, const std::string& text) const {
  auto it = lines.find(statement);
  return SourceError{file, it == lines.end() ? 1 : it->second, 1, text};
}

// A level has no line of its own, so its errors point at its letter in the curve. With "curve EEN
// HH" the letters stand at columns 7, 8, 9, 11 and 12, and an error at level 4 goes to column 11.
// A position outside the curve keeps column 1.
SourceError Recipe::ErrorAtLevel(int position, const std::string& text) const {
  SourceError e = ErrorAt("curve", text);
  if (position >= 1 && static_cast<size_t>(position) <= curveColumns.size())
    e.column = curveColumns[static_cast<size_t>(position - 1)];
  return e;
}

// The first stage at which a kind may appear; a kind that is not listed may appear from stage 1.
// Creators follow what they make: those at 31 match IcePopPiece and those at 161 match
// TimeBombPiece, so a change to a piece's stage has to be made at its creators as well.
// CreatorIcecreamBombPanel falls under both and takes the later stage.
int FirstStage(const Kind& kind) {
  if (kind.panel) {
    switch (static_cast<PanelCode>(kind.code)) {
      case PanelCode::SnowPanel: return 8;
      case PanelCode::CavePanel: return 20;
      case PanelCode::SnowmanPanel: return 28;
      case PanelCode::CreatorIcecreamPanel:
      case PanelCode::CreatorIcecreamSpiralPanel: return 31;  // they make marshmallows
      case PanelCode::ColorChangerPanel: return 131;
      case PanelCode::CreatorBombPanel:
      case PanelCode::CreatorSpiralBombPanel:
      case PanelCode::CreatorIcecreamBombPanel: return 161;  // they make numbered bombs
      case PanelCode::CupcakePanel: return 351;
      case PanelCode::CandyJarPanel: return 1101;
      default: return 1;
    }
  }
  switch (static_cast<PieceCode>(kind.code)) {
    case PieceCode::HorizontalPiece:
    case PieceCode::VerticalPiece: return 3;
    case PieceCode::PackagePiece: return 5;
    case PieceCode::IcePopPiece: return 31;
    case PieceCode::FairyPiece: return 151;
    case PieceCode::TimeBombPiece: return 161;
    case PieceCode::MysteryPiece: return 281;
    case PieceCode::JamJarPiece: return 321;
    default: return 1;
  }
}

// Each listed goal takes the stage of the piece or panel it is about, so the two cannot drift
// apart: Snow gives 8, Yeti 20, Chocolate 28. Other goals are open from stage 1.
int FirstStage(Goal goal) {
  switch (goal) {
    case Goal::Package: return FirstStage(Kind{false, static_cast<int>(PieceCode::PackagePiece)});
    case Goal::Snow: return FirstStage(Kind{true, static_cast<int>(PanelCode::SnowPanel)});
    case Goal::Chocolate: return FirstStage(Kind{true, static_cast<int>(PanelCode::SnowmanPanel)});
    case Goal::Treasure: return FirstStage(Kind{false, static_cast<int>(PieceCode::IcePopPiece)});
    case Goal::Yeti: return FirstStage(Kind{true, static_cast<int>(PanelCode::CavePanel)});
    case Goal::Fairy: return FirstStage(Kind{false, static_cast<int>(PieceCode::FairyPiece)});
    case Goal::TimeBomb: return FirstStage(Kind{false, static_cast<int>(PieceCode::TimeBombPiece)});
    case Goal::Cupcake: return FirstStage(Kind{true, static_cast<int>(PanelCode::CupcakePanel)});
    case Goal::CandyJar: return FirstStage(Kind{true, static_cast<int>(PanelCode::CandyJarPanel)});
    default: return 1;
  }
}

bool ParseRecipe(const std::string& text, const std::string& file, const std::string& folder, Recipe& out,
                 SourceError& error) {
  // Clears what an earlier parse left behind, so optional statements that are missing keep the
  // defaults of Recipe. After a failure `out` holds whatever was read up to the error and should
  // not be used.
  out = Recipe{};
  out.file = file;
  auto fail = [&](int line, int column, const std::string& what) {
    error = SourceError{file, line, column, what};
    return false;
  };
  if (text.size() > kMaxRecipeBytes)
    return fail(1, 1, "the recipe is larger than " + std::to_string(kMaxRecipeBytes) + " bytes");

  std::vector<std::string> rawLines;
  {
    size_t start = 0;
    // A text that ends in a line break gives one more, empty line, which counts towards kMaxLines;
    // an empty text gives a single empty line.
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      // Files with Windows line ends pass this way; a carriage return left in place would be
      // refused below as a control character.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (rawLines.size() >= static_cast<size_t>(kMaxLines))
        return fail(kMaxLines + 1, 1, "the recipe has more than " + std::to_string(kMaxLines) + " lines");
      if (line.size() > kMaxLineBytes)
        return fail(static_cast<int>(rawLines.size()) + 1, 1,
                    "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
      rawLines.push_back(std::move(line));
      if (end == text.size()) break;
      start = end + 1;
    }
  }

  // Shape definitions, shape names, densities and the curve are set aside during the first pass,
  // because what they refer to may come further down. They are resolved once the last line has
  // been read.
  std::map<std::string, Shape> defined;
  std::vector<Word> shapeWords;
  int shapesLine = 0;
  std::vector<std::pair<char, std::pair<int, int>>> densities;  // letter → range
  std::map<char, int> densityLines;
  std::vector<Word> curveWords;
  std::vector<Word> words;
  // The counter is also moved on inside the loop: a shape statement uses up its nine rows itself.
  for (size_t n = 0; n < rawLines.size(); ++n) {
    const int line = static_cast<int>(n) + 1;
    std::string body = rawLines[n];
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative and so below
    // 0x20, and a title with an accent would be refused. The test runs before the remark is cut
    // off, so it covers remarks too.
    for (char c : body)
      if ((static_cast<unsigned char>(c) < 0x20 && c != '\t'))
        return fail(line, 1, "the line holds a control character");
    // A '#' starts a remark wherever it stands, so a title cannot contain one. Shape rows are read
    // from the uncut lines and are not touched by this.
    const size_t hash = body.find('#');
    if (hash != std::string::npos) body.resize(hash);
    if (!SplitWords(body, words)) return fail(line, 1, "the line has more than " + std::to_string(kMaxWords) + " words");
    if (words.empty()) continue;
    const std::string& key = words[0].text;
    auto need = [&](size_t count) { return words.size() >= count; };
    // Gives the text after the statement's name with its inner blanks as written, which joining
    // the words again would lose.
    auto rest = [&]() { return Trim(body.substr(static_cast<size_t>(words[0].column - 1) + key.size())); };
    // Reads words[i] without a bounds check; callers test the number of words first and rely on ||
    // or the loop's limit to keep the index valid.
    auto number = [&](size_t i, long long lo, long long hi, long long& v) {
      return ParseInt(words[i].text, lo, hi, v);
    };
    // These four may repeat because each one names its own item; their branches refuse a repeated
    // name, position or letter instead.
    if (key != "shape" && key != "lesson" && key != "band" && key != "density" && out.lines.count(key))
      return fail(line, 1, "\"" + key + "\" is given twice (first on line " + std::to_string(out.lines[key]) + ")");
    // emplace does not overwrite, so the first line stays on record for a repeated statement. The
    // map also serves later as the record of which statements were given.
    out.lines.emplace(key, line);

    if (key == "theme") {
      if (words.size() != 2) return fail(line, 1, "theme takes one id, e.g. theme theme_5");
      const std::string& id = words[1].text;
      long long index = -1;
      if (id.rfind("theme_", 0) != 0 || !ParseInt(id.substr(6), 0, 999, index))
        return fail(line, words[1].column, "a theme id is theme_<index>, not \"" + id + "\"");
      out.themeId = id;
      out.themeIndex = static_cast<int>(index);
    } else if (key == "title") {
      out.title = rest();
      if (out.title.empty()) return fail(line, 1, "title takes the theme's title");
    } else if (key == "episodes") {
      std::string all = rest();
      out.episodes.clear();
      size_t start = 0;
      // Each round takes the text up to the next bar, the last one up to the end. "One | Two"
      // gives two titles; "One |" is refused, as the text after the bar is empty.
      while (true) {
        size_t bar = all.find('|', start);
        std::string name = Trim(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (name.empty()) return fail(line, 1, "an episode title is empty");
        out.episodes.push_back(name);
        if (bar == std::string::npos) break;
        start = bar + 1;
      }
      if (out.episodes.size() != 2) return fail(line, 1, "episodes takes two titles split by '|'");
    } else if (key == "set") {
      if (words.size() != 2) return fail(line, 1, "set takes one data-set name");
      out.set = words[1].text;
      for (char c : out.set)
        if (!std::isalnum(static_cast<unsigned char>(c))) return fail(line, words[1].column, "a data-set name is letters and digits");
    } else if (key == "seed") {
      long long v = 0;
      if (words.size() != 2 || !number(1, 0, 999999999999LL, v)) return fail(line, 1, "seed takes a whole number from 0 to 999999999999");
      out.seed = static_cast<std::uint64_t>(v);
    } else if (key == "levels") {
      long long v = 0;
      if (words.size() != 2 || !number(1, 2, kMaxLevels, v) || v % 2 != 0)
        return fail(line, 1, "levels takes an even number from 2 to " + std::to_string(kMaxLevels));
      out.levels = static_cast<int>(v);
    } else if (key == "colours") {
      long long v = 0;
      if (words.size() != 2 || !number(1, 3, 5, v)) return fail(line, 1, "colours takes 3, 4 or 5");
      out.colours = static_cast<int>(v);
    } else if (key == "goals") {
      if (!need(2)) return fail(line, 1, "goals takes at least one goal");
      for (size_t i = 1; i < words.size(); ++i) {
        auto it = std::find_if(kGoalNames.begin(), kGoalNames.end(), [&](const char* g) { return words[i].text == g; });
        if (it == kGoalNames.end()) return fail(line, words[i].column, "unknown goal \"" + words[i].text + "\"");
        // The place of a name in kGoalNames is taken as the value of the Goal, so the list and the
        // enum must keep the same order.
        Goal g = static_cast<Goal>(it - kGoalNames.begin());
        if (std::find(out.goals.begin(), out.goals.end(), g) != out.goals.end())
          return fail(line, words[i].column, "the goal \"" + words[i].text + "\" is named twice");
        out.goals.push_back(g);
      }
    } else if (key == "kinds") {
      for (size_t i = 1; i < words.size(); ++i) {
        const std::string& name = words[i].text;
        int panel = Data::PanelCodeOf(name), piece = Data::PieceCodeOf(name);
        if (panel < 0 && piece < 0) return fail(line, words[i].column, "unknown kind \"" + name + "\"");
        // A name found in both tables counts as a panel.
        Kind k{panel >= 0, panel >= 0 ? panel : piece};
        // The cake quarters are one kind, and so are the two ends of a portal.
        if (k.panel && k.code >= static_cast<int>(PanelCode::CakePanelB) && k.code <= static_cast<int>(PanelCode::CakePanelD))
          k.code = static_cast<int>(PanelCode::CakePanelA);
        // Folding comes before the layable test and the search for duplicates, so a recipe that
        // names both ends of a portal gets one entry. For the same reason a repeated kind is
        // dropped quietly, while a repeated goal is an error.
        if (k.panel && k.code == static_cast<int>(PanelCode::PortalB)) k.code = static_cast<int>(PanelCode::PortalA);
        if (!LayableKinds().count(k))
          return fail(line, words[i].column, "the generator lays " + name + " only with its goal, or never; name the goal instead");
        if (std::find(out.kinds.begin(), out.kinds.end(), k) == out.kinds.end()) out.kinds.push_back(k);
      }
    } else if (key == "shapes") {
      if (!need(2)) return fail(line, 1, "shapes takes at least one shape");
      shapeWords.assign(words.begin() + 1, words.end());
      shapesLine = line;
    } else if (key == "shape") {
      if (words.size() != 2) return fail(line, 1, "shape takes a name; its nine rows follow");
      Shape s;
      s.name = words[1].text;
      s.line = line;
      // Built-in names are taken as well, so a recipe cannot replace a built-in shape, and the
      // later lookup finds the same shape whichever table it asks first.
      if (defined.count(s.name) || BuiltInShapes().count(s.name))
        return fail(line, words[1].column, "the shape \"" + s.name + "\" is defined twice");
      for (int r = 0; r < 9; ++r) {
        ++n;
        if (n >= rawLines.size()) return fail(line, 1, "the shape \"" + s.name + "\" needs nine rows");
        // Read from the raw line, because '#' is a cell here and not a remark. The nine rows must
        // follow directly: an empty line between them is taken as a row and fails on its length.
        std::string row = Trim(rawLines[n]);
        if (row.size() != 9)
          return fail(static_cast<int>(n) + 1, 1, "a shape row is nine cells ('.', '#' or 'x'), not \"" + row + "\"");
        for (int x = 0; x < 9; ++x) {
          char c = row[static_cast<size_t>(x)];
          if (c != '.' && c != '#' && c != 'x')
            return fail(static_cast<int>(n) + 1, x + 1, std::string("a shape cell is '.', '#' or 'x', not '") + c + "'");
          // Row 2, column 4, both counted from 0, is cell 22.
          s.cells[static_cast<size_t>(r * 9 + x)] = c;
        }
      }
      defined[s.name] = s;
    } else if (key == "band" || key == "density") {
      long long lo = 0, hi = 0;
      if (words.size() != 4 || words[1].text.size() != 1 || !std::isupper(static_cast<unsigned char>(words[1].text[0])) ||
          !number(2, 0, 100, lo) || !number(3, 0, 100, hi) || lo > hi)
        return fail(line, 1, key + " takes a capital letter and a range of percentages, e.g. " + key + " E 80 100");
      char letter = words[1].text[0];
      if (key == "band") {
        if (out.bands.count(letter)) return fail(line, words[1].column, std::string("the band ") + letter + " is given twice");
        Band b;
        b.letter = letter;
        b.lo = static_cast<int>(lo);
        b.hi = static_cast<int>(hi);
        b.line = line;
        out.bands[letter] = b;
      } else {
        if (densityLines.count(letter)) return fail(line, words[1].column, std::string("the density of ") + letter + " is given twice");
        // Testing the upper end is enough, since lo > hi has been refused already.
        if (hi > 40) return fail(line, words[3].column, "obstacles may cover at most 40 % of the cells");
        densities.push_back({letter, {static_cast<int>(lo), static_cast<int>(hi)}});
        densityLines[letter] = line;
      }
    } else if (key == "curve") {
      curveWords.assign(words.begin() + 1, words.end());
    } else if (key == "lesson") {
      long long pos = 0;
      if (words.size() != 3 || !number(1, 1, kMaxLevels, pos)) return fail(line, 1, "lesson takes a position and a file");
      if (!folder.empty() && words[2].text.find("..") != std::string::npos)
        return fail(line, words[2].column, "a lesson file lies beside the recipe");
      for (const auto& l : out.lessons)
        if (l.position == pos) return fail(line, words[1].column, "two lessons at position " + std::to_string(pos));
      out.lessons.push_back({static_cast<int>(pos), (std::filesystem::path(folder) / words[2].text).string(), line});
    } else if (key == "source") {
      if (words.size() != 2 || words[1].text.find("..") != std::string::npos)
        return fail(line, 1, "source takes the levels' text inside the levels folder, e.g. MASTER/lv_theme_0.txt");
      out.source = words[1].text;
    } else if (key == "keep") {
      for (size_t i = 1; i < words.size(); ++i) {
        long long pos = 0;
        // Checks against the largest theme for now; the recipe's own number of levels may still
        // follow, so the closer test waits until after the loop.
        if (!number(i, 1, kMaxLevels, pos)) return fail(line, words[i].column, "keep takes level positions");
        out.keep.push_back(static_cast<int>(pos));
      }
    } else {
      return fail(line, words[0].column, "unknown statement \"" + key + "\"");
    }
  }

  // What every recipe needs, then what each statement asks of the others.
  for (const char* required : {"theme", "title", "episodes", "seed", "curve"})
    if (!out.lines.count(required)) return fail(1, 1, std::string("the recipe has no \"") + required + "\" statement");
  if (out.bands.empty()) return fail(1, 1, "the recipe has no band");
  // Harder bands ask lower win rates.
  {
    // Bands are ranked by lo + hi, twice the middle of the range, which avoids halves. With E 80
    // 100, N 40 60 and H 20 40 the sums are 180, 100 and 60, so E gets rank 0, N 1 and H 2. The
    // measurement takes its spare moves and its fewest moves from the rank: FewestMoves gives 6, 8
    // and 10 here. The pointers stay valid because the map gains no entries meanwhile.
    std::vector<Band*> order;
    for (auto& [letter, b] : out.bands) order.push_back(&b);
    std::sort(order.begin(), order.end(), [](const Band* a, const Band* b) { return a->lo + a->hi > b->lo + b->hi; });
    for (size_t i = 0; i < order.size(); ++i) order[i]->rank = static_cast<int>(i);
  }
  // Bands without a density statement keep the default range of Band.
  for (auto& [letter, range] : densities) {
    auto it = out.bands.find(letter);
    if (it == out.bands.end())
      return fail(densityLines[letter], 1, std::string("density ") + letter + " names no band");
    it->second.densityLo = range.first;
    it->second.densityHi = range.second;
  }
  // With five measured seeds a win rate is a multiple of 20 %; a shipped level must be won on one of them.
  for (auto& [letter, b] : out.bands) {
    // Looks for a multiple of 20 inside the band: 50 to 70 passes through 60, 85 to 95 holds none,
    // and 0 to 10 fails because no wins at all does not count.
    bool reachable = false;
    for (int rate = 20; rate <= 100; rate += 20) reachable = reachable || (rate >= b.lo && rate <= b.hi);
    if (!reachable)
      return fail(b.line, 1, std::string("no budget can reach band ") + letter + " (" + std::to_string(b.lo) + "–" +
                                 std::to_string(b.hi) + " %): over five seeds a level is won at 20, 40, 60, 80 or 100 %, and at least once");
  }
  const int curveLine = out.lines["curve"];
  // The letters of all words are strung together, so blanks in the curve are there for reading
  // alone: "EEN HH" is five levels. Each letter's column is stored beside it, which keeps curve
  // and curveColumns the same length.
  for (const Word& w : curveWords)
    for (size_t i = 0; i < w.text.size(); ++i) {
      const char c = w.text[i];
      const int column = w.column + static_cast<int>(i);
      if (!out.bands.count(c)) return fail(curveLine, column, std::string("the curve names the band ") + c + ", which the recipe does not give");
      if (out.curve.size() >= static_cast<size_t>(kMaxLevels)) return fail(curveLine, column, "the curve is longer than any theme");
      out.curve.push_back(c);
      out.curveColumns.push_back(column);
    }
  if (static_cast<int>(out.curve.size()) != out.levels)
    return fail(curveLine, 1, "the curve gives " + std::to_string(out.curve.size()) + " levels; the theme has " + std::to_string(out.levels));
  for (const auto& l : out.lessons)
    if (l.position > out.levels) return fail(l.line, 1, "the lesson's position lies past the theme's levels");
  for (int k : out.keep)
    if (k > out.levels) return fail(out.lines["keep"], 1, "a kept position lies past the theme's levels");

  // On this way out the list of shapes stays empty, and a missing goals or shapes statement is not
  // an error.
  if (out.Retune()) return true;  // the levels exist: goals, kinds and shapes are theirs

  if (out.goals.empty()) return fail(1, 1, "the recipe has no \"goals\" statement");
  if (shapeWords.empty()) return fail(1, 1, "the recipe has no \"shapes\" statement");
  // Names are looked up now that all definitions are known; the pointers reach into the two
  // tables, which do not change during the loop.
  for (const Word& w : shapeWords) {
    auto own = defined.find(w.text);
    const Shape* s = nullptr;
    if (own != defined.end()) {
      s = &own->second;
    } else {
      auto built = BuiltInShapes().find(w.text);
      if (built != BuiltInShapes().end()) s = &built->second;
    }
    if (!s) return fail(shapesLine, w.column, "unknown shape \"" + w.text + "\"");
    // A board needs room for a link and a refill: a shape that leaves too few cells cannot be filled or played.
    if (s->Cells() < 27)
      return fail(s->line ? s->line : shapesLine, s->line ? 1 : w.column,
                  "the shape \"" + s->name + "\" leaves " + std::to_string(s->Cells()) + " cells to fill; a board needs at least 27");
    // Copied, because the recipe outlives the local table. A shape named twice in the statement
    // goes in twice.
    out.shapes.push_back(*s);
  }
  // Every generated level needs a goal it may have at its stage.
  for (int p = 1; p <= out.levels; ++p) {
    if (out.LessonAt(p)) continue;
    const int stage = StageOf(out.themeIndex, p);
    bool any = false;
    for (Goal g : out.goals) any = any || FirstStage(g) <= stage;
    if (!any)
      return fail(out.lines["goals"], 1, "level " + std::to_string(stage) + " may have none of these goals: each is brought in by a later lesson");
  }
  return true;
}

bool LoadRecipe(const std::string& path, Recipe& out, SourceError& error) {
  // Binary mode hands the bytes over unchanged, so the size limit is measured on what the file
  // really holds.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = SourceError{path, 1, 1, "the recipe cannot be read"};
    return false;
  }
  std::string text;
  char buffer[65536];
  // The last read usually comes up short and counts as failed, though it did deliver bytes; gcount
  // keeps that last piece from being lost.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
    // Stops soon after the limit, so a huge file costs at most one buffer more than that. The text
    // is then over the limit and ParseRecipe reports it.
    if (text.size() > kMaxRecipeBytes) break;
  }
  // The recipe's own folder goes along as the base for the lesson files it names.
  return ParseRecipe(text, path, std::filesystem::path(path).parent_path().string(), out, error);
}

}  // namespace levelgen
