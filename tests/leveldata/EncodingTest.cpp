// The wire form of the level tree: what the game's writer leaves out, what the reader accepts, and the checks
// that make decoded levels safe.
#include <gtest/gtest.h>

#include "LevelFixtures.h"
#include "runtime/RuntimeFixture.h"
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include "leveldata/Data.pb.h"
#include "leveldata/DataBuilder.h"
#include "leveldata/LevelChecker.h"
#include "runtime/Log.h"

namespace {

using Data::DataBuilder;

// Hand-made wire bytes, so the reader is tested against forms our writer never produces.
struct Bytes {
  // The bytes so far. Each method appends and returns the object, so calls chain; nothing is
  // validated, which is what lets a test build broken input.
  std::string s;
  // Low seven bits first, with the high bit set while more bytes follow: 300 becomes 0xAC 0x02,
  // from 44 | 0x80 and then 300 >> 7 = 2. Zero still takes one byte.
  Bytes& Varint(uint64_t v) {
    while (v >= 0x80) {
      s += static_cast<char>((v & 0x7F) | 0x80);
      v >>= 7;
    }
    s += static_cast<char>(v);
    return *this;
  }
  // The field number sits above three bits of wire type: field 20 as a varint is 20 << 3 = 160,
  // written 0xA0 0x01. The wire type is not checked, so 7, which the format does not define, can
  // be written too.
  Bytes& Tag(int field, int wire) { return Varint(static_cast<uint64_t>(field) << 3 | static_cast<uint64_t>(wire)); }
  Bytes& Field(int field, uint64_t v) { return Tag(field, 0).Varint(v); }
  // Length first, then the raw bytes. Nested messages and packed lists share this wire form, so
  // both go through here as well.
  Bytes& Text(int field, const std::string& text) {
    Tag(field, 2).Varint(text.size());
    s += text;
    return *this;
  }
  // One length-delimited block holding all the values without tags of their own. Going through
  // int64_t extends the sign, so a negative value would take ten bytes, as protobuf writes an
  // int32.
  Bytes& Packed(int field, const std::vector<int>& values) {
    Bytes inner;
    for (int v : values) inner.Varint(static_cast<uint64_t>(static_cast<int64_t>(v)));
    return Text(field, inner.s);
  }
};

// Counts up from the first argument, so every cell differs and a lost, doubled or misplaced one
// shows in a comparison. The length must not be negative.
std::vector<int> Iota(int from, int n) {
  std::vector<int> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = from + i;
  return v;
}

// Every field of the schema is a member of the list, under its own name (the numbers are checked at build
// time), so a field added to Data.proto alone cannot be silently dropped.
class LevelEncoding : public RuntimeTest {};

TEST_F(LevelEncoding, TheMemberListCoversTheWholeSchema) {
  const auto* descriptor = Data::Wire::Level::descriptor();
  std::vector<std::pair<std::string, int>> listed;
// Each entry of the included list expands to one emplace_back, giving the name as text and its
// number. The macro is undefined afterwards so that another include can give it a different
// meaning.
#define NIB_LEVEL_FIELD(kind, name, wire, stem, number) listed.emplace_back(#name, number);
#include "leveldata/LevelFields.inc"
#undef NIB_LEVEL_FIELD
  // An equal count, together with finding each listed number under its own name, leaves no room
  // for a schema field outside the list.
  EXPECT_EQ(static_cast<int>(listed.size()), descriptor->field_count());
  for (const auto& [name, number] : listed) {
    const auto* field = descriptor->FindFieldByNumber(number);
    ASSERT_NE(field, nullptr) << name;
    EXPECT_EQ(field->name(), name);
  }
  // No field uses 107, which is why the test for unknown fields can use it as one of its
  // strangers.
  EXPECT_EQ(descriptor->FindFieldByNumber(107), nullptr);
}

TEST_F(LevelEncoding, PackedBlocksAndUnpackedOccurrencesDecodeAlike) {
  auto cells = Iota(0, 81);
  Bytes packed;
  // Two blocks of 40 and 41 cells: a second packed block has to append to the first and not
  // replace it.
  packed.Packed(2, std::vector<int>(cells.begin(), cells.begin() + 40))
      .Packed(2, std::vector<int>(cells.begin() + 40, cells.end()));
  Bytes unpacked;
  for (int v : cells) unpacked.Field(2, static_cast<uint64_t>(v));
  // Occurrences scattered through the message concatenate in stream order.
  Bytes scattered;
  for (int i = 0; i < 30; ++i) scattered.Field(2, static_cast<uint64_t>(i));
  // A scalar splits the list, and the last 51 cells switch from single values to a packed block,
  // so the reader must accept both forms for one field within one message.
  scattered.Field(20, 7).Packed(2, std::vector<int>(cells.begin() + 30, cells.end()));

  for (const auto* bytes : {&packed.s, &unpacked.s, &scattered.s}) {
    auto level = nibtest::Decoded(DataBuilder::DeserializeLevel(*bytes));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->panels, cells);
  }
}

TEST_F(LevelEncoding, GameWriterLeavesOutZeroScalarsAndTheyDecodeToDefaults) {
  Data::Level level;
  level.allowedMoves = 0;
  level.isTimerGame = false;
  // The sign of a negative zero is lost this way, which the comparison with 0.0f below does not
  // notice.
  level.givenTime = -0.0f;  // equal to 0.0, so left out too
  level.isBonusGame = true;
  std::string bytes = DataBuilder::Serialize(level);

  // The generated class serves as an independent reader, because its has_ methods tell an absent
  // field from one holding zero; a decoded Data::Level cannot.
  Data::Wire::Level wire;
  ASSERT_TRUE(wire.ParseFromString(bytes));
  EXPECT_FALSE(wire.has_allowedmoves());
  EXPECT_FALSE(wire.has_istimergame());
  EXPECT_FALSE(wire.has_giventime());
  EXPECT_TRUE(wire.has_isbonusgame());
  EXPECT_TRUE(wire.has_key());  // an empty text is still written

  auto back = nibtest::Decoded(DataBuilder::DeserializeLevel(bytes));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->allowedMoves, 0);
  EXPECT_FALSE(back->isTimerGame);
  EXPECT_EQ(back->givenTime, 0.0f);
  // Nothing here sets the author, so this is the member's own default coming through.
  EXPECT_EQ(back->author, "author");

  // The authoring save writes every scalar.
  ASSERT_TRUE(wire.ParseFromString(DataBuilder::Serialize(level, DataBuilder::Zeros::Keep)));
  EXPECT_TRUE(wire.has_allowedmoves());
  EXPECT_TRUE(wire.has_istimergame());
}

TEST_F(LevelEncoding, NegativeIntsAreTenByteVarintsAndRepeatedScalarsAreUnpacked) {
  Data::Level level;
  level.allowedMoves = -1;
  level.scoreToReach = {0, 5};
  std::string bytes = DataBuilder::Serialize(level);
  // The tag of field 20, then -1 extended to 64 bits: nine bytes of 0xFF carry 63 one-bits, and
  // the final 0x01 carries the last.
  const std::string moves = std::string("\xA0\x01", 2) + std::string(9, '\xFF') + std::string("\x01", 1);
  EXPECT_NE(bytes.find(moves), std::string::npos);
  // Field 23 written once per element, zero included: tag 0xB8 0x01.
  const std::string zero = std::string("\xB8\x01\x00", 3), five = std::string("\xB8\x01\x05", 3);
  // The two elements must stand next to each other, each with its own tag. A packed block would
  // hold one tag and a length, and a dropped zero would move the second score into first place.
  EXPECT_NE(bytes.find(zero + five), std::string::npos);
  EXPECT_EQ(nibtest::Decoded(DataBuilder::DeserializeLevel(bytes))->allowedMoves, -1);
}

TEST_F(LevelEncoding, UnknownFieldsAreSkippedByWireType) {
  Bytes plain;
  plain.Field(20, 25).Text(1, "themes.0.levels.0");
  Bytes extra;
  // One unknown field for each way of skipping: a varint, a length-delimited text, four fixed
  // bytes and eight fixed bytes. The known fields lie between and after them.
  extra.Field(107, 3)
      .Field(20, 25)
      .Text(300, "ignored")
      .Tag(301, 5)
      .Varint(0);  // fixed32 needs four bytes: pad by hand below
  extra.s += std::string(3, '\0');
  extra.Tag(302, 1);
  // Wire type 1 is always eight bytes, skipped by count whatever they hold.
  extra.s += std::string(8, '\x7F');
  // The key comes last, so skipping too few or too many bytes before it would spoil it or make
  // decoding fail.
  extra.Text(1, "themes.0.levels.0");
  auto a = nibtest::Decoded(DataBuilder::DeserializeLevel(plain.s));
  auto b = nibtest::Decoded(DataBuilder::DeserializeLevel(extra.s));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(a->SameDefinition(*b));
  EXPECT_EQ(b->allowedMoves, 25);
}

TEST_F(LevelEncoding, ImpressionInfoCountsOfZeroSurviveOnlyTheAuthoringSave) {
  Data::ImpressionInfo info;
  // Leaving out a zero loses nothing only where the default is zero. These counts default to 1, so
  // the lean form turns 0 into 1, and data that needs the zero has to be saved with Zeros::Keep.
  info.minCount = 0;
  info.maxCount = 0;
  auto lean = DataBuilder::DeserializeImpressionInfo(DataBuilder::Serialize(info));
  auto kept = DataBuilder::DeserializeImpressionInfo(DataBuilder::Serialize(info, DataBuilder::Zeros::Keep));
  ASSERT_TRUE(lean);
  ASSERT_TRUE(kept);
  EXPECT_EQ(lean->minCount, 1);
  EXPECT_EQ(lean->maxCount, 1);
  EXPECT_EQ(kept->minCount, 0);
  EXPECT_EQ(kept->maxCount, 0);
}

TEST_F(LevelEncoding, RepeatedGameDataMergesAndTheLaterKeyWins) {
  Bytes first, second;
  first.Text(1, "first");
  second.Text(1, "second");
  Bytes root;
  // A single nested message that occurs twice is merged and not rejected, even with another field
  // between the two. Its key is a scalar, so the later value replaces the earlier.
  root.Text(1, first.s).Field(2, 40).Text(1, second.s);
  auto tree = nibtest::Decoded(DataBuilder::DeserializeRoot(root.s));
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(tree->gameData, nullptr);
  EXPECT_EQ(tree->gameData->key, "second");
  EXPECT_EQ(tree->maxLevel, 40);
}

TEST_F(LevelEncoding, WholeTreeRoundTripsInBothWriters) {
  auto tree = nibtest::MakeTree({3, 2});
  tree->maxLevel = 5;
  auto& level = *tree->themes[1]->levels[1];
  level.givenTime = 61.5f;
  level.isTimerGame = true;
  // The second record is all defaults and must still come back as an entry, or the list would
  // shrink. Neither record has a count of zero, which the lean writer would not preserve.
  level.blockerInfos = {Data::ImpressionInfo{true, 3, 1, 2, 1}, Data::ImpressionInfo{}};
  level.puzzleInfos = {R"({"ImageType":"PUZZLE2x1","CellIndex":10})"};
  auto episode = std::make_unique<Data::Episode>();
  episode->key = "themes.0.episodes.0";
  episode->count = "3";
  episode->name = "First";
  tree->themes[0]->episodes.push_back(std::move(episode));
  // Both writers have to give back the same tree, although their bytes differ in the zeros they
  // hold.
  for (auto zeros : {DataBuilder::Zeros::Omit, DataBuilder::Zeros::Keep}) {
    auto back = nibtest::Decoded(DataBuilder::DeserializeRoot(DataBuilder::Serialize(*tree, zeros)));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->SameDefinition(*tree));
  }
}

TEST_F(LevelEncoding, MalformedBytesFailWithAReason) {
  std::string good = DataBuilder::Serialize(*nibtest::MakeTree({2}));
  // Wraps a message as a length-delimited field of an outer one. Field 3 of a root is a theme and
  // field 8 of a theme is a level, so nested(3, nested(8, x)) puts x at level depth.
  auto nested = [](int field, const Bytes& inner) {
    Bytes b;
    b.Text(field, inner.s);
    return b;
  };
  Bytes level, theme;
  level.Field(9, 2);  // isTimerGame holding 2
  Bytes packedBools;
  packedBools.Packed(8, {1, 0, 7});  // startPieces as a packed block with a 7 in it
  Bytes manyThemes;
  // One more than the limit of 1000. Each empty theme costs two bytes, a tag and a zero length, so
  // a small input can still ask for many objects.
  for (int i = 0; i < 1001; ++i) manyThemes.Text(3, "");
  Bytes longText;
  longText.Text(1, std::string(70000, 'k'));
  Bytes manyCells;
  // Above the limit of 4096 entries for a list, and given one value at a time, so the limit has to
  // hold across occurrences and not just within a packed block.
  for (int i = 0; i < 5000; ++i) manyCells.Field(2, 0);
  struct Case {
    const char* name;
    std::string bytes;
    const char* fragment;  // in the error
  };
  // Each case is refused as a whole, without a partial tree. Where a member is at fault, the error
  // names its type and field, such as "Level.panels", whatever the depth.
  const Case cases[] = {
      {"cut in half", good.substr(0, good.size() / 2), ""},
      {"a length past the end", Bytes().Tag(3, 2).Varint(1000).s, "Root.themes runs past the end"},
      {"wire type 7", Bytes().Tag(2, 7).s, "malformed"},
      {"a bool of 2 in a level", nested(3, nested(8, level)).s, "Level.isTimerGame holds 2"},
      {"a packed bool of 7", nested(3, nested(8, packedBools)).s, "Level.startPieces holds 7"},
      {"a bool of 2 in a theme", nested(3, Bytes().Field(4, 2)).s, "Theme.isHardcore holds 2"},
      {"1001 themes", manyThemes.s, "more than 1000 themes"},
      {"a 70000-byte key", nested(3, longText).s, "Theme.key holds a text of 70000 bytes"},
      {"5000 cells", nested(3, nested(8, manyCells)).s, "Level.panels holds more than 4096 entries"},
      {"a key that is not UTF-8", nested(3, nested(8, Bytes().Text(1, "themes.0.\xFF"))).s,
       "Level.key holds a text that is not UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = DataBuilder::DeserializeRoot(c.bytes);
    ASSERT_FALSE(decoded);
    EXPECT_NE(decoded.error().find(c.fragment), std::string::npos) << decoded.error();
  }
  // 0 and 1 are the bools there are.
  Bytes fine;
  // The accepted counterpart to the bool cases: the same field 9 that fails with 2 decodes with 1.
  fine.Field(9, 1).Field(10, 0);
  auto ok = DataBuilder::DeserializeLevel(fine.s);
  ASSERT_TRUE(ok);
  EXPECT_TRUE((*ok)->isTimerGame);
}

// The type-keyed model: keys by type, exact types only, merging reads, none for keys it does not know.
struct SubLevel : Data::Level {};

// The game's loading leaves each theme's levels encoded until first looked at; what it reads, and what
// it refuses and why, are those of the whole decode, however the fields of a root and a theme interleave.
TEST_F(LevelEncoding, ADeferredDecodeReadsAndRefusesWhatTheWholeDecodeDoes) {
  auto nested = [](int field, const Bytes& inner) {
    Bytes b;
    b.Text(field, inner.s);
    return b;
  };
  Bytes levelA, levelB;
  // Two unpacked panels are far short of 81 cells. Decoding does not mind, because board sizes
  // belong to LevelChecker and not to the wire reader.
  levelA.Text(1, "themes.0.levels.0").Field(20, 25).Field(2, 3).Field(2, 4);
  levelB.Text(1, "themes.0.levels.1").Field(20, 30).Text(105, Bytes().Field(1, 1).Field(2, 7).s);
  Bytes episode;
  episode.Text(1, "themes.0.episodes.0").Text(4, "2");
  // A theme whose scalars, levels, episodes and unknown fields come in any order; a key given twice.
  Bytes theme;
  // The first key is overwritten by "themes.0" further on, and field 50 is unknown. A reader that
  // sets levels aside must still handle everything between them in stream order.
  theme.Text(1, "first").Text(8, levelA.s).Field(50, 9).Text(3, "Name").Text(9, episode.s).Text(8, levelB.s)
      .Text(1, "themes.0").Field(4, 1);
  Bytes mixed;
  // Two themes with a root scalar between them, and gameData both first and last, so the root
  // cannot be read in one pass per kind of field.
  mixed.Text(1, Bytes().Text(1, "gameData").s).Text(3, theme.s).Field(2, 99).Text(3, nested(8, levelA).s)
      .Text(1, Bytes().Text(1, "gameData2").s);

  Bytes overrunInfo;  // the level's blocker rule claims more than its level holds
  overrunInfo.Text(1, "k").Tag(105, 2).Varint(40).Field(1, 1);
  Bytes endGroup;
  // Wire type 4 closes a group, and none was opened here.
  endGroup.Text(8, levelA.s).Tag(60, 4);
  const std::string good = DataBuilder::Serialize(*nibtest::MakeTree({2, 3}), DataBuilder::Zeros::Keep);
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The list does not say which inputs are valid. The whole decode is the reference, and the
  // deferred one must agree with it on each case, down to the wording of the error.
  const Case cases[] = {
      {"the shipped form", good},
      {"interleaved fields", mixed.s},
      {"no themes", Bytes().Field(2, 5).s},
      {"a theme without levels", nested(3, Bytes().Text(1, "t")).s},
      {"a blocker rule past the end of its level", nested(3, Bytes().Text(8, overrunInfo.s).Text(8, levelB.s)).s},
      {"a level past the end of its theme", nested(3, Bytes().Tag(8, 2).Varint(30).Text(1, "k")).s + Bytes().Field(2, 1).s},
      {"a zero tag after a level", nested(3, Bytes().Text(8, levelA.s).Varint(0).Field(4, 1)).s},
      {"a zero tag after the themes", nested(3, theme).s + std::string(1, '\0')},
      {"an end-group tag in a theme", nested(3, endGroup).s},
      {"a bool of 2 in a deferred level", nested(3, nested(8, Bytes().Field(9, 2))).s},
      {"cut inside a level", good.substr(0, good.size() - 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto whole = DataBuilder::DeserializeRoot(c.bytes);
    // Counts calls of the callback that runs when a level is decoded, which shows both when
    // decoding happens and how often.
    int made = 0;
    // The bytes are passed as a shared pointer because levels are read from them after this call
    // has returned, so they have to outlive it.
    auto deferred = DataBuilder::DeserializeRootDeferred(std::make_shared<const std::string>(c.bytes),
                                                         [&](Data::Level&, const std::string& unreadable) {
                                                           EXPECT_EQ(unreadable, "");
                                                           ++made;
                                                         });
    ASSERT_EQ(static_cast<bool>(deferred), static_cast<bool>(whole)) << (whole ? deferred.error() : whole.error());
    if (!whole) {
      // A fault inside a level must be found by the first call, with the same reason, and not
      // surface later when that level is first looked at.
      EXPECT_EQ(deferred.error(), whole.error());
      continue;
    }
    EXPECT_EQ(made, 0) << "nothing decoded before it is looked at";
    int total = 0;
    // LevelCount has to answer from the encoded form. Going through the levels here would decode
    // them and break the next check on made.
    for (const auto& t : (*deferred)->themes) total += t->LevelCount();
    EXPECT_EQ(total, (*whole)->TotalLevelCount()) << "counts known undecoded";
    EXPECT_EQ(made, 0);
    EXPECT_TRUE((*deferred)->SameDefinition(**whole));
    // The comparison looked at every level, and each was decoded exactly once: a second look must
    // not decode again.
    EXPECT_EQ(made, total);
  }
}

TEST_F(LevelEncoding, TypeKeyedModelKnowsItsSixTypesExactly) {
  EXPECT_EQ(DataBuilder::GetKey<Data::Episode>(), 0);
  EXPECT_EQ(DataBuilder::GetKey<Data::GameData>(), 1);
  EXPECT_EQ(DataBuilder::GetKey<Data::ImpressionInfo>(), 2);
  EXPECT_EQ(DataBuilder::GetKey<Data::Level>(), 3);
  EXPECT_EQ(DataBuilder::GetKey<Data::Root>(), 4);
  EXPECT_EQ(DataBuilder::GetKey<Data::Theme>(), 5);
  // A subclass has no key of its own and does not inherit the one of Data::Level.
  EXPECT_EQ(DataBuilder::GetKey<SubLevel>(), -1);
  EXPECT_EQ(DataBuilder::GetKey<int>(), -1);

  auto write = [](int key, const DataBuilder::Object& value, bool& written) {
    std::string out;
    {
      // The inner scope matters: the coded writer hands its buffered bytes to the stream, and the
      // string gets its final length, only when the writer is destroyed. Reading the string before
      // that could show missing or extra bytes.
      google::protobuf::io::StringOutputStream stream(&out);
      google::protobuf::io::CodedOutputStream writer(&stream);
      written = DataBuilder::Serialize(key, value, writer);
    }
    return out;
  };
  auto level = nibtest::MakeLevel("themes.0.levels.0");
  bool written = false;
  std::string bytes = write(DataBuilder::kLevel, DataBuilder::Object::Of(*level), written);
  EXPECT_TRUE(written);
  // Writing by key gives the same bytes as the typed call with its default treatment of zeros.
  EXPECT_EQ(bytes, DataBuilder::Serialize(*level));

  SubLevel sub;
  // The static type is Data::Level while the object is a SubLevel, so the refusal has to come from
  // the type at run time.
  Data::Level& asLevel = sub;
  rt::LogCapture log;
  EXPECT_TRUE(write(DataBuilder::kLevel, DataBuilder::Object::Of(asLevel), written).empty());
  EXPECT_FALSE(written);
  EXPECT_TRUE(log.Contains("Unexpected sub-type"));
  // The key and the object must agree: a level offered under the theme key is refused with nothing
  // written.
  EXPECT_TRUE(write(DataBuilder::kTheme, DataBuilder::Object::Of(*level), written).empty());
  EXPECT_FALSE(written);
  // Keys run from 0 to 5, so 6 is the first one outside the model.
  EXPECT_TRUE(write(6, DataBuilder::Object::Of(*level), written).empty());
  EXPECT_FALSE(written);

  auto read = [](int key, DataBuilder::Object into, const std::string& stream) {
    // The reader works directly on the caller's bytes, so that string must stay alive and
    // unchanged during the call.
    google::protobuf::io::CodedInputStream reader(reinterpret_cast<const uint8_t*>(stream.data()),
                                                  static_cast<int>(stream.size()));
    return DataBuilder::Deserialize(key, std::move(into), reader);
  };
  // A new object when none is given.
  auto fresh = read(DataBuilder::kLevel, {}, bytes);
  ASSERT_TRUE(fresh);
  // Release hands the object over to the caller; here the model created it, as none was passed in.
  auto made = std::move(fresh).value().Release<Data::Level>();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->SameDefinition(*level));
  // Merging: present scalars replace, lists append, absent fields stay.
  Bytes more;
  // Field 20 is a scalar and field 30 the list numToGet, so a single message shows both replacing
  // and appending.
  more.Field(20, 7).Field(30, 5);
  auto merged = read(DataBuilder::kLevel, DataBuilder::Object::Of(*made), more.s);
  ASSERT_TRUE(merged);
  // Merging works in place and returns the object it was given, not a copy.
  EXPECT_EQ(merged->As<Data::Level>(), made.get());
  EXPECT_EQ(made->allowedMoves, 7);
  // The six counts of the fixture with 5 appended. Merging ignores the rule that this list has six
  // entries.
  EXPECT_EQ(made->numToGet, (std::vector<int>{10, 10, 0, 0, 0, 0, 5}));
  EXPECT_EQ(made->panels, level->panels);
  // Refused input leaves the object as it was.
  EXPECT_FALSE(read(DataBuilder::kLevel, DataBuilder::Object::Of(*made), Bytes().Field(9, 3).s));
  EXPECT_FALSE(made->isTimerGame);
  // Keys outside the model answer none; a subtype is refused.
  auto none = read(9, {}, bytes);
  // An unknown key is a success holding no object, unlike refused input, which is an error.
  // Callers have to test both levels.
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
  EXPECT_FALSE(read(DataBuilder::kLevel, DataBuilder::Object::Of(asLevel), bytes));
}

// ---- the checks on decoded levels ----

struct CheckCase {
  const char* name;
  // Damages a level that is otherwise sound, so the problems found come from this change alone.
  std::function<void(Data::Level&)> spoil;
  std::function<bool(const Data::Level&)> repaired;
  // The member that the first reported problem must name. It can differ from the one that was
  // changed: switching enableEasy on without weights is reported as easyProbability.
  const char* member;
};

class LevelChecks : public RuntimeTest {};

TEST_F(LevelChecks, MalformedLevelsAreRepairedWithALoggedError) {
  // Repairs keep what is usable. Short arrays are filled, long ones cut, and unknown codes become
  // 0. Two star scores repeat the last, giving 100, 200, 200. Treasure exits are read in pairs: 1,
  // 0 stays, 9, 0 lies off a board of columns 0 to 8, and the single 4 has no partner. Colour
  // weights that cannot be used are cleared, and a feature without its weights is switched off.
  const std::vector<CheckCase> cases = {
      {"short panels", [](Data::Level& l) { l.panels.resize(80); },
       [](const Data::Level& l) { return l.panels.size() == 81 && l.panels[80] == 0; }, "panels"},
      {"long shaded", [](Data::Level& l) { l.shaded.resize(90, 3); },
       [](const Data::Level& l) { return l.shaded.size() == 81; }, "shaded"},
      {"absent pieces", [](Data::Level& l) { l.pieces.clear(); },
       [](const Data::Level& l) { return l.pieces == std::vector<int>(81, 0); }, "pieces"},
      {"unknown panel code", [](Data::Level& l) { l.panels[5] = 99; },
       [](const Data::Level& l) { return l.panels[5] == 0; }, "panels"},
      {"negative piece code", [](Data::Level& l) { l.pieces[7] = -2; },
       [](const Data::Level& l) { return l.pieces[7] == 0; }, "pieces"},
      {"colour code 9", [](Data::Level& l) { l.colors[0] = 9; },
       [](const Data::Level& l) { return l.colors[0] == 0; }, "colors"},
      {"portal type 3", [](Data::Level& l) { l.portalTypes.assign(81, 0); l.portalTypes[2] = 3; },
       [](const Data::Level& l) { return l.portalTypes[2] == 0; }, "portalTypes"},
      {"two star scores", [](Data::Level& l) { l.scoreToReach = {100, 200}; },
       [](const Data::Level& l) { return l.scoreToReach == std::vector<int>{100, 200, 200}; }, "scoreToReach"},
      {"one colour only", [](Data::Level& l) { l.normalProbability = {100, 0, 0, 0, 0, 0}; },
       [](const Data::Level& l) { return l.normalProbability.empty(); }, "normalProbability"},
      {"easy weights missing", [](Data::Level& l) { l.enableEasy = true; },
       [](const Data::Level& l) { return !l.enableEasy; }, "easyProbability"},
      {"treasure exit off the board", [](Data::Level& l) { l.treasureGoal = {1, 0, 9, 0, 4}; },
       [](const Data::Level& l) { return l.treasureGoal == std::vector<int>{1, 0}; }, "treasureGoal"},
      {"spawn column 9", [](Data::Level& l) { l.defaultSpawnColumn = {0, 9, 4}; },
       [](const Data::Level& l) { return l.defaultSpawnColumn == std::vector<int>{0, 4}; }, "defaultSpawnColumn"},
      {"one blocker record", [](Data::Level& l) { l.blockerInfos.resize(1); },
       [](const Data::Level& l) { return l.blockerInfos.size() == 2; }, "blockerInfos"},
      {"17 mystery weights", [](Data::Level& l) { l.mysteryPieceConvertProbability.assign(17, 1); },
       [](const Data::Level& l) { return l.mysteryPieceConvertProbability.size() == 16; },
       "mysteryPieceConvertProbability"},
      {"cave cell without its index", [](Data::Level& l) { l.panels[9] = 29; l.panelInfos[9] = "{\"Index\":"; },
       [](const Data::Level& l) { return l.panels[9] == 0 && l.panelInfos[9].empty(); }, "panelInfos"},
      {"conveyor with an unknown side", [](Data::Level& l) {
         l.panels[1] = 10;
         // "NORTH" is not among the known sides, so the conveyor cannot be built and its cell
         // falls back to the basic panel.
         l.panelInfos[1] = R"({"Type":"BEGIN","In":"NORTH","Out":"RIGHT","ImageType":"DEFAULT"})";
       },
       [](const Data::Level& l) { return l.panels[1] == 0; }, "panelInfos"},
      {"picture off the board", [](Data::Level& l) {
         // Cells run from 0 to 80, so 81 is the first one off the board. The valid picture between
         // two bad ones must survive: entries are dropped one by one.
         l.puzzleInfos = {R"({"ImageType":"PUZZLE2x1","CellIndex":81})", R"({"ImageType":"PUZZLE1x1","CellIndex":3})",
                          "nonsense"};
       },
       [](const Data::Level& l) { return l.puzzleInfos.size() == 1; }, "puzzleInfos"},
      {"conveyor text nested 50000 deep", [](Data::Level& l) {
         l.panels[2] = 10;
         // The brackets balance, so only the depth is extreme. The text must be turned down like
         // any unreadable one and not exhaust the stack of a recursive parser.
         l.panelInfos[2] = R"({"Type":)" + std::string(50000, '[') + std::string(50000, ']') + "}";
       },
       [](const Data::Level& l) { return l.panels[2] == 0 && l.panelInfos[2].empty(); }, "panelInfos"},
      {"picture text nested 50000 deep", [](Data::Level& l) {
         // These braces are also left open, and the whole picture entry is dropped, since unlike a
         // cell it has no plain form to fall back to.
         l.puzzleInfos = {R"({"ImageType":"PUZZLE1x1","CellIndex":3,"x":)" + std::string(50000, '{') + "}"};
       },
       [](const Data::Level& l) { return l.puzzleInfos.empty(); }, "puzzleInfos"},
      {"short colour goal", [](Data::Level& l) { l.numToGet = {5}; },
       [](const Data::Level& l) { return l.numToGet.size() == 6; }, "numToGet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto level = nibtest::MakeLevel("themes.0.levels.4");
    c.spoil(*level);
    rt::LogCapture log;
    auto problems = Data::LevelChecker::CheckAndRepair(*level);
    // Stops here when nothing was found, because the next line reads the first problem.
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].member, c.member);
    EXPECT_TRUE(c.repaired(*level));
    // Each problem is logged once under the level's key, so the log and the returned list have to
    // match in number.
    EXPECT_EQ(log.Count(rt::LogType::Error, "themes.0.levels.4"), static_cast<int>(problems.size()));
    // Repairing has to reach a stable state in one pass: no fix may leave behind something that a
    // second check reports.
    EXPECT_TRUE(Data::LevelChecker::CheckAndRepair(*level).empty()) << "a repaired level is sound";
  }
}

TEST_F(LevelChecks, SoundLevelAndOptionalArraysPass) {
  auto level = nibtest::MakeLevel("k");
  rt::LogCapture log;
  // The fixture sets no portal arrays and no startPieces, so this first pass shows that leaving
  // them out is allowed. They are filled in below, at full length, and must pass as well.
  EXPECT_TRUE(Data::LevelChecker::CheckAndRepair(*level).empty());
  level->startPieces.assign(81, true);
  level->portalTypes.assign(81, 0);
  level->portalIndices.assign(81, 0);
  level->panels[3] = static_cast<int>(Data::PanelCode::BossPanel);
  level->pieces[3] = static_cast<int>(Data::PieceCode::YetiBallPiece);
  // The highest colour used by these checks that passes; 9 is refused in the repair cases.
  level->colors[3] = 6;
  level->panelInfos[3] = R"({"Index":2})";
  level->panels[4] = static_cast<int>(Data::PanelCode::ConveyorPanel);
  level->panelInfos[4] = R"({"Type":"MIDDLE","In":"LEFT","Out":"UP","ImageType":"PLATE_CLOCKWISE"})";
  level->panelInfos[5] = "anything: a basic panel reads no information";
  // The last cell of the board, one below the index refused in the repair cases.
  level->puzzleInfos = {R"({"ImageType":"PUZZLE2x3","CellIndex":80})"};
  EXPECT_TRUE(Data::LevelChecker::CheckAndRepair(*level).empty());
  // The capture spans both checks, so neither may log an error.
  EXPECT_EQ(log.Count(rt::LogType::Error), 0);
}

}  // namespace
