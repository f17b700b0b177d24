/*
 * Checks how objects become text in the preference store and come back, along with the small
 * reflection and text helpers around that. A type describes itself through a Members template that
 * hands each member's name, reference and kind to a visitor, and serializer, fallback and by-name
 * access all work through it. A type marked serializable is encoded directly. An unmarked one is
 * refused unless the static fallback switch is on, in which case its fields are written and read
 * by name. Data that doesn't fit gives an empty result and a logged error, not an exception.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>

#include "FrameworkFixture.h"
#include "framework/util/EngineExtension.h"
#include "framework/util/ObjectExt.h"
#include "framework/util/PreferenceSerializer.h"
#include "framework/util/StringExt.h"

using Pallomir::MemberKind;
using Pallomir::ObjectExt;
using Pallomir::PreferenceSerializer;
using Pallomir::StringExt;

namespace {

// A nested type with an optional field, so that a value inside a value and a missing number both
// pass through the serializer.
struct Inner {
  static constexpr bool serializable = true;
  std::string label = "in";
  std::optional<int> extra;
  template <class V>
  void Members(V& v) {
    v("label", label, MemberKind::PublicField);
    v("extra", extra, MemberKind::Field);
  }
};

// Mixes number, flag, text and nested object, so that each needs its own handling on the way out
// and back.
struct Record {
  static constexpr bool serializable = true;
  int coins = 0;
  double ratio = 0;
  bool seen = false;
  std::string name;
  Inner inner;
  template <class V>
  void Members(V& v) {
    v("coins", coins, MemberKind::PublicField);
    v("ratio", ratio, MemberKind::Field);
    v("seen", seen, MemberKind::Field);
    v("name", name, MemberKind::PublicField);
    v("inner", inner, MemberKind::Field);
    // The property shares its storage with the field coins. Only its name, with a capital, and its
    // kind tell the two apart.
    v("Coins", coins, MemberKind::Property);
  }
};

// Has no serializable marker, which is what sends it to the fallback.
struct Unmarked {
  int level = 1;
  template <class V>
  void Members(V& v) {
    v("level", level, MemberKind::Field);
  }
};

class SerializerTest : public FrameworkTest {
 protected:
  // The switch is static, so a test that leaves it on would let later tests encode types they
  // expect to be refused.
  void TearDown() override {
    PreferenceSerializer::SetHandleNonSerializable(false);
    FrameworkTest::TearDown();
  }
};

TEST_F(SerializerTest, ObjectsRoundTripThroughThePreferenceStore) {
  Record r;
  r.coins = 350;
  r.ratio = 0.25;
  r.seen = true;
  r.name = "Nibble \xE2\x98\x85";
  r.inner.extra = 7;
  PreferenceSerializer::Save("record", r);
  EXPECT_TRUE(StringExt::IsBase64String(rt::Prefs::GetString("record")));
  auto back = PreferenceSerializer::Load<Record>("record");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->coins, 350);
  EXPECT_EQ(back->ratio, 0.25);
  EXPECT_TRUE(back->seen);
  EXPECT_EQ(back->name, r.name);
  EXPECT_EQ(back->inner.extra, 7);
  // Encoding the same values again gives the same text, so stored texts can be compared directly.
  EXPECT_EQ(PreferenceSerializer::Encode(r), rt::Prefs::GetString("record"));
  EXPECT_FALSE(PreferenceSerializer::Load<Record>("absent"));
  EXPECT_EQ(*PreferenceSerializer::Decode<int>(PreferenceSerializer::Encode(42)), 42);
}

TEST_F(SerializerTest, TextsThatDoNotFitTheTypeGiveNone) {
  rt::LogCapture log;
  std::string text = PreferenceSerializer::Encode(Record{});
  EXPECT_FALSE(PreferenceSerializer::Decode<Inner>(text));  // another type
  EXPECT_FALSE(PreferenceSerializer::Decode<Record>("not base64!"));
  // Eight characters are two whole Base64 groups. The rest is still valid Base64, and it is the
  // decoded data, six bytes or so shorter, that ends too early.
  EXPECT_FALSE(PreferenceSerializer::Decode<Record>(text.substr(0, text.size() - 8)));  // cut short
  std::string bytes = *rt::data::Base64Decode(text);
  bytes[bytes.size() / 2] ^= 0x5A;
  PreferenceSerializer::Decode<Record>(rt::data::Base64Encode(bytes));  // damaged: none or a value, never a crash
  // The three misfits above must each log an error. The damaged text may add a fourth or may still
  // decode, so only a lower bound is checked.
  EXPECT_GE(log.Count(rt::LogType::Error, "PreferenceSerializer.Decode"), 3);
}

TEST_F(SerializerTest, UnmarkedClassesNeedTheMemberWiseFallback) {
  rt::LogCapture log;
  Unmarked u;
  u.level = 12;
  // A refused object gives an empty text, which callers have to tell from a real encoding.
  EXPECT_EQ(PreferenceSerializer::Encode(u), "");
  EXPECT_EQ(log.Count(rt::LogType::Error, "PreferenceSerializer.Encode : not serializable"), 1);
  PreferenceSerializer::SetHandleNonSerializable(true);
  std::string text = PreferenceSerializer::Encode(u);
  ASSERT_NE(text, "");
  EXPECT_EQ(PreferenceSerializer::Decode<Unmarked>(text)->level, 12);
  PreferenceSerializer::SetHandleNonSerializable(false);
  // The switch counts for reading as well: a text written with the fallback can't be read once it
  // is off.
  EXPECT_FALSE(PreferenceSerializer::Decode<Unmarked>(text));

  using Selector = CloningExtension::NonSerialiazableTypeSurrogateSelector;
  Selector s;
  EXPECT_TRUE(Selector::IsKnownType<std::string>());
  EXPECT_TRUE(Selector::IsKnownType<Record>());
  EXPECT_FALSE(Selector::IsKnownType<Unmarked>());
  EXPECT_TRUE(Selector::IsNullableType<std::optional<int>>());
  // The selector is its own surrogate for a type it doesn't know, and null means that the normal
  // way will do.
  EXPECT_EQ(s.GetSurrogate<Unmarked>(), &s);
  EXPECT_EQ(s.GetSurrogate<int>(), nullptr);
}

// The fallback itself: every field by name (properties are not state), read back by name.
TEST_F(SerializerTest, TheFallbackWritesAndReadsFieldsByName) {
  using Selector = CloningExtension::NonSerialiazableTypeSurrogateSelector;
  using Pallomir::Serialization::Info;
  Selector s;
  Record r;
  r.coins = 12;
  r.name = "n";
  r.inner.extra = 5;
  Info info;
  bool ok = true;
  s.GetObjectData(r, info, &ok);
  EXPECT_TRUE(ok);
  std::vector<std::string> names;
  for (const auto& [name, value] : info) names.push_back(name);
  // The names come in the order in which Members visits them. Coins is left out, since a property
  // would only repeat a field already written.
  EXPECT_EQ(names, (std::vector<std::string>{"coins", "ratio", "seen", "name", "inner"}));

  // Read back in another order: by name, the nullable field through the type it wraps.
  std::reverse(info.begin(), info.end());
  Record back;
  // The object passed in is filled in place, and its own address is returned.
  EXPECT_EQ(&s.SetObjectData(back, info, &ok), &back);
  EXPECT_TRUE(ok);
  EXPECT_EQ(back.coins, 12);
  EXPECT_EQ(back.name, "n");
  EXPECT_EQ(back.inner.extra, 5);

  // A missing name or a value of another type leaves that field and says so.
  Info partial = {{"coins", {std::string("many")}}, {"name", {std::string("kept")}}};
  Record other;
  other.coins = 3;
  // The flag is set again so that a false afterwards can only come from this call. One bad field
  // doesn't stop the others: coins keeps its 3 while name is still read.
  ok = true;
  s.SetObjectData(other, partial, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(other.coins, 3);
  EXPECT_EQ(other.name, "kept");
}

TEST_F(SerializerTest, BooleansInTheStoreAreExactlyOne) {
  EngineExtension::SetBool("flag", true);
  EXPECT_EQ(rt::Prefs::GetInt("flag"), 1);
  EXPECT_TRUE(EngineExtension::GetBool("flag"));
  // Only the number 1 means true, so a stored 2 reads as false. The default applies only when the
  // key is absent.
  rt::Prefs::SetInt("flag", 2);
  EXPECT_FALSE(EngineExtension::GetBool("flag"));
  EXPECT_FALSE(EngineExtension::GetBool("absent"));
  EXPECT_TRUE(EngineExtension::GetBool("absent", true));
}

TEST_F(SerializerTest, PropertiesAndFieldsByName) {
  Record r;
  r.coins = 5;
  EXPECT_EQ(ObjectExt::GetPropValue<int>(&r, "Coins"), 5);
  EXPECT_TRUE(ObjectExt::HasProperty(&r, "Coins"));
  EXPECT_FALSE(ObjectExt::HasProperty(&r, "coins"));  // a field, not a property
  EXPECT_TRUE(ObjectExt::SetPropValue(&r, "Coins", 9));
  EXPECT_EQ(r.coins, 9);
  EXPECT_TRUE(ObjectExt::SetFieldValue(&r, "ratio", 0.5));
  EXPECT_EQ(r.ratio, 0.5);
  // The cast keeps the type, which the template needs to find the members, while the object itself
  // is null; the result is simply no value.
  EXPECT_FALSE(ObjectExt::GetPropValue<int>(static_cast<Record*>(nullptr), "Coins"));
  rt::LogCapture log;
  // Asking for text where the member is a number isn't converted but refused with an error, and so
  // is an unknown name.
  EXPECT_FALSE(ObjectExt::GetPropValue<std::string>(&r, "Coins"));
  EXPECT_FALSE(ObjectExt::SetFieldValue(&r, "missing", 1));
  EXPECT_EQ(log.Count(rt::LogType::Error, "ObjectExt.GetPropValue : wrong type for Coins"), 1);
  EXPECT_EQ(log.Count(rt::LogType::Error, "ObjectExt.SetFieldValue : no member named missing"), 1);

  std::list<int> items{1, 2, 3};
  long sum = 0;
  // The elements are int and the action takes long, so each is converted on the way. The null list
  // adds nothing, and the sum stays 1 + 2 + 3 = 6.
  Pallomir::AotSafe::ForEach<long>(&items, [&sum](long v) { sum += v; });
  Pallomir::AotSafe::ForEach<long>(static_cast<std::list<int>*>(nullptr), [&sum](long v) { sum += v; });
  EXPECT_EQ(sum, 6);
}

TEST_F(SerializerTest, TextHelpers) {
  EXPECT_EQ(StringExt::Base64Encode("Nibbleton"), "TmliYmxldG9u");
  EXPECT_EQ(StringExt::Base64Decode("TmliYmxldG9u"), "Nibbleton");
  std::string star = "\xE2\x98\x85";
  // Both directions must name the same encoding, or the bytes would be read as other characters.
  EXPECT_EQ(StringExt::Base64Decode(StringExt::Base64Encode(star, Pallomir::TextEncoding::Unicode),
                                    Pallomir::TextEncoding::Unicode),
            star);
  // ASCII has no star, so the whole character, three bytes in UTF-8, becomes a single question
  // mark.
  EXPECT_EQ(StringExt::Base64Decode(StringExt::Base64Encode(star, Pallomir::TextEncoding::ASCII)), "?");
  rt::LogCapture log;
  EXPECT_EQ(StringExt::Base64Decode("***"), "");
  EXPECT_EQ(log.Count(rt::LogType::Error), 1);

  const std::pair<const char*, bool> base64[] = {
      {"", true}, {"abcde", false}, {"  TQ==  ", true}, {"TQ===", false}, {"T===", true}, {"T-Q=", false}, {"=TQ=", false}};
  // Outer spaces are ignored and the length must be a multiple of four, with padding only at the
  // end. So "T===" passes with four characters, while "TQ===" fails with five.
  for (auto& [text, ok] : base64) EXPECT_EQ(StringExt::IsBase64String(text), ok) << text;

  // Names and values alternate between the separators. The later a replaces the earlier one, and
  // last has no partner and gets an empty value.
  auto q = StringExt::parseQueryString("a&1&b&2&a&3&last");
  EXPECT_EQ(q, (std::map<std::string, std::string>{{"a", "3"}, {"b", "2"}, {"last", ""}}));

  // A letter, "*", a second letter and "?": begins with the first, the second is last but one.
  const std::pair<const char*, bool> like[] = {
      {"abx", true}, {"ABX", true}, {"a\nb\n", true}, {"azzzbq", true}, {"ab", false}, {"azzb", false}, {"xabq", false}};
  // Matching ignores case, and the wildcards also accept line breaks. "ab" fails because the
  // question mark needs one more character after the b.
  for (auto& [text, ok] : like) EXPECT_EQ(StringExt::Like(text, "a*b?"), ok) << text;
  EXPECT_TRUE(StringExt::Like("", "*"));
  EXPECT_TRUE(StringExt::Like("a.b", "a.b"));
  EXPECT_FALSE(StringExt::Like("axb", "a.b"));  // "." is a plain character
}

}  // namespace
