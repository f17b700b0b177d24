// What the desktop's remote configuration and cloud storage take from outside: the remote values
// document and the stored-file references.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "runtime/vendor/DesktopRemote.h"
#include "support/Mutate.h"

using namespace rt::vendor;

TEST(DesktopRemote, TheRemoteValuesAreOneObjectOfPlainValues) {
  auto values = ParseRemoteValues(R"({"ApkVersion":"1.2.0","DataVersion":7,"beta":true,"checksum":""})");
  ASSERT_TRUE(values) << values.error();
  // Numbers and booleans come back as text, 7 as "7" and true as "true", and an empty text stays
  // as a value.
  EXPECT_EQ(*values, (StringMap{{"ApkVersion", "1.2.0"}, {"DataVersion", "7"}, {"beta", "true"}, {"checksum", ""}}));

  // Each refused text is paired with a part of the error it must give. The texts are std::string
  // because the long ones are built at run time. The last is nothing but spaces, one byte over the
  // document bound, and is reported like broken JSON.
  const std::pair<std::string, const char*> refused[] = {
      {"", "not JSON"},
      {"{\"a\":", "not JSON"},
      {"[\"a\"]", "not one JSON object"},
      {R"({"a":{"b":"c"}})", "neither a text"},
      {R"({"a":null})", "neither a text"},
      {R"({"":"x"})", "empty or too long"},
      {"{\"" + std::string(200, 'k') + "\":\"x\"}", "empty or too long"},
      {"{\"a\":\"" + std::string(kMaxRemoteValueBytes + 1, 'v') + "\"}", "longer than the bound"},
      {std::string(kMaxRemoteConfigBytes + 1, ' '), "not JSON"},
  };
  for (auto& [text, why] : refused) {
    auto r = ParseRemoteValues(text);
    ASSERT_FALSE(r) << why;
    EXPECT_NE(r.error().find(why), std::string::npos) << r.error();
  }
  nlohmann::json many = nlohmann::json::object();
  // The loop runs up to and including the bound, so it makes one key too many, k0 onwards and all
  // different.
  for (size_t i = 0; i <= kMaxRemoteValues; ++i) {
    std::string key = std::to_string(i);
    key.insert(key.begin(), 'k');
    many[key] = "v";
  }
  EXPECT_FALSE(ParseRemoteValues(many.dump()));
}

TEST(DesktopRemote, AFileReferenceResolvesUnderTheStorageBaseOnly) {
  RemoteServicesSettings s;
  s.storageURL = "http://127.0.0.1:8000/files";
  // The bucket name is dropped and the rest of the path joined to the storage base.
  EXPECT_EQ(*ResolveStorageUrl("gs://nibbleton/levels/levelData.bin", s), "http://127.0.0.1:8000/files/levels/levelData.bin");
  EXPECT_EQ(*ResolveStorageUrl("/levelData.bin", s), "http://127.0.0.1:8000/files/levelData.bin");
  EXPECT_EQ(*ResolveStorageUrl("https://cdn.example.com/x.bin", s), "https://cdn.example.com/x.bin");
  // Refused are an empty text, a bucket with no path, dot or empty segments, schemes other than gs
  // and http(s), and a space.
  for (const char* bad : {"", "gs://bucket", "gs://bucket/", "gs://b/../../etc/passwd", "a/./b", "file:///etc/passwd",
                          "ftp://host/x", "a b", "levels//x"})
    EXPECT_FALSE(ResolveStorageUrl(bad, s)) << bad;
  EXPECT_FALSE(ResolveStorageUrl("gs://b/levelData.bin", RemoteServicesSettings{}));

  // The asset's URLs must be http(s).
  auto read = RemoteServicesSettings::FromJson(nlohmann::json{{"configURL", "file:///tmp/x"}, {"storageURL", "https://s/"}});
  EXPECT_EQ(read.configURL, "");
  EXPECT_EQ(read.storageURL, "https://s/");
}

TEST(DesktopRemote, SeededMutationsOfTheRemoteValuesGiveBoundedValuesOrARefusal) {
  const std::string seed =
      R"({"DataURL":"https://example.com/levels","ApkVersion":"1.0.0","DataVersion":"7","checksum":"0123456789abcdef0123456789abcdef","AndroidURL":"gs://b/levelData.bin","adconfig":"[{\"Name\":\"MainScene\"}]"})";
  // A fixed seed gives the same 3000 mutations on each run, so a failure can be repeated.
  nib::test::HarshMutator mutate(108);
  int kept = 0;
  for (int i = 0; i < 3000; ++i) {
    auto values = ParseRemoteValues(mutate.Mutate(seed));
    if (!values) continue;
    ++kept;
    EXPECT_LE(values->size(), kMaxRemoteValues);
    for (auto& [k, v] : *values) {
      EXPECT_LE(k.size(), kMaxRemoteKeyBytes);
      EXPECT_LE(v.size(), kMaxRemoteValueBytes);
    }
  }
  // Refusals are skipped above, so without this a parser that refused every mutation would pass
  // with no bound checked.
  EXPECT_GT(kept, 0);
}
