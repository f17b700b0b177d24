// The ad configuration and the interstitial zone list: where the list comes from, the zone look-up,
// and configurations that are not what is expected.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "framework/platform/Platform.h"
#include "runtime/Prefs.h"
#include "runtime/Resources.h"
#include "runtime/vendor/ServiceThread.h"
#include "services/ads/Configuration.h"
#include "support/Mutate.h"
#include "support/TempDir.h"

namespace {

using Pallomir::Promotion::Configuration;
using Pallomir::Promotion::InterstitialZone;
using WHEN = InterstitialZone::WHEN;

// The smallest usable ad configuration for these tests: one order with a placement and one with an
// empty placementID list, which is still a usable entry. It is also the text that the mutation
// test at the end starts from.
const char kAdConfig[] =
    R"({"order":[{"adNetwork":"admob","adType":"VIDEO","placementID":["p"],"primaryKey":"video-key"},)"
    R"({"adNetwork":"admob","adType":"INTERSTITIAL","placementID":[],"primaryKey":"inter-key"}]})";

class AdConfigurationTest : public AdsTest {
 protected:
  // A resource folder with these two assets (the zone list optional).
  void Assets(const std::string& adconfig, const std::string& zones) {
    dir = std::make_unique<nib::test::TempDir>();
    dir->Write("adconfig.android.json", adconfig);
    // An empty zones text writes no file, so it stands for a missing asset and not for an asset
    // that is empty.
    if (!zones.empty()) dir->Write("InterstitialZone.json", zones);
    rt::Resources::SetRoot(dir->Path());
  }
  static std::vector<std::string> Names(const Configuration& c) {
    std::vector<std::string> out;
    // A configuration without a list and one with an empty list both give an empty vector here, so
    // a test that must tell them apart has to look at zoneList itself.
    if (c.zoneList)
      for (const auto& z : *c.zoneList) out.push_back(z.ToString());
    return out;
  }
  std::unique_ptr<nib::test::TempDir> dir;
};

TEST_F(AdConfigurationTest, TheZoneListComesFromTheAssetThePreferenceOrAnUpdateInThatOrder) {
  const std::string asset = R"([{"Name":"ClearPopup","When":"OUT","Interval":120}])";
  // The direction is given as a number here: 2 reads as OUT, just as the text "OUT" does in the
  // asset, and the second case expects it printed that way.
  const std::string stored = R"([{"Name":"FailPopup","When":2,"Interval":60}])";
  const std::string remote = R"([{"Name":"resume","When":"IN","Interval":300}])";
  Assets(kAdConfig, asset);
  struct Case {
    const char* what;
    std::optional<std::string> pref;
    std::string currentVersion;  // the stored "CurrentVersion" (the bundle's is 2.3.4)
    std::string used;
  } cases[] = {
      {"first start: the asset, then stored", std::nullopt, "2.3.4", "Zone (ClearPopup) When (OUT) Interval (120)"},
      {"a later start: the stored list", stored, "2.3.4", "Zone (FailPopup) When (OUT) Interval (60)"},
      {"the first start after an update: the asset again", stored, "2.3.3", "Zone (ClearPopup) When (OUT) Interval (120)"},
      {"no version stored yet reads as 1.0.0", stored, "", "Zone (ClearPopup) When (OUT) Interval (120)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from cleared preferences, because a case that uses the asset also stores
    // it, and the next one would otherwise find that list and version.
    rt::Prefs::DeleteAll();
    if (c.pref) rt::Prefs::SetString("InterstitialZone", *c.pref);
    // An empty string leaves the key unset. The version then reads as 1.0.0, which differs from
    // the bundle's 2.3.4, so the stored FailPopup list gives way to the asset.
    if (!c.currentVersion.empty()) rt::Prefs::SetString("CurrentVersion", c.currentVersion);
    auto config = Configuration::GetConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(Names(*config), std::vector<std::string>{c.used});
    // Whenever the asset was used, its text must now be in the preference unchanged, also where
    // FailPopup was stored before, as in the last two cases.
    if (c.used.find("ClearPopup") != std::string::npos) {
      EXPECT_EQ(rt::Prefs::GetString("InterstitialZone"), asset);
    }
  }

  // A remote list is stored for the next start; this run's list does not change.
  rt::Prefs::DeleteAll();
  // With the version equal to the bundle's, the second GetConfig below reads the preference. Any
  // other version would bring back the asset and hide the stored remote list.
  rt::Prefs::SetString("CurrentVersion", "2.3.4");
  auto remoteConfig = std::make_shared<rt::vendor::FakeRemoteConfig>();
  remoteConfig->fetchedValues = {{"adconfig", remote}};
  rt::vendor::Services::Install(remoteConfig);
  Pallomir::Platform::SetCheckAndFixedFirebase(true);
  Pallomir::Platform::SetFinishedCheckFirebase(true);
  auto config = Configuration::GetConfig();
  // GetConfig returns before the remote value has arrived. A frame, a drain of the service thread
  // and two more frames carry the fetch through to the stored preference.
  Frame();
  rt::vendor::ServiceThread::Drain();
  Frames(2);
  EXPECT_EQ(Names(*config), std::vector<std::string>{"Zone (ClearPopup) When (OUT) Interval (120)"});
  EXPECT_EQ(rt::Prefs::GetString("InterstitialZone"), remote);
  auto next = Configuration::GetConfig();
  EXPECT_EQ(Names(*next), std::vector<std::string>{"Zone (resume) When (IN) Interval (300)"});

  // An unusable remote value is logged and the stored list stays.
  remoteConfig->fetchedValues = {{"adconfig", "[{oops"}};
  Configuration::GetConfig();
  Frame();
  rt::vendor::ServiceThread::Drain();
  Frames(2);
  EXPECT_EQ(rt::Prefs::GetString("InterstitialZone"), remote);
  EXPECT_TRUE(log->Contains("Configuration JsonDeserializationException : "));
}

TEST_F(AdConfigurationTest, AZoneIsFoundByItsNameAndDirectionTheFirstOneWinning) {
  Configuration config;
  // The two OUT entries differ in their interval, so a result of 120 and not 5 shows that the
  // earlier one was taken. The IN entry of the same name must not be hidden by them.
  config.SetZoneList({{"ClearPopup", WHEN::OUT, 120}, {"ClearPopup", WHEN::OUT, 5}, {"ClearPopup", WHEN::IN, 30},
                      {"Quiet", WHEN::NONE, 0}});
  struct Case {
    const char* name;
    bool isEnter;
    // No zone in the list has an interval of -1, so it can mark a failed look-up. Names match by
    // exact case, and a zone with NONE is found in neither direction.
    int interval;  // -1: no zone
  } cases[] = {{"ClearPopup", false, 120}, {"ClearPopup", true, 30}, {"clearpopup", false, -1},
               {"Quiet", true, -1},        {"Quiet", false, -1},     {"Missing", true, -1}};
  for (const Case& c : cases) {
    const InterstitialZone* z = config.GetZoneByCondition(c.name, c.isEnter);
    EXPECT_EQ(z ? z->Interval : -1, c.interval) << c.name << " " << c.isEnter;
    // Both methods must agree: a match means that a zone exists for that name and direction, and
    // says nothing about whether its interval has passed.
    EXPECT_EQ(config.IsMatchCondition(c.name, c.isEnter), c.interval >= 0);
  }
  EXPECT_EQ(Configuration().GetZoneByCondition("ClearPopup", false), nullptr);  // no list at all
}

TEST_F(AdConfigurationTest, ValidateNamesTheFirstProblem) {
  Configuration config;
  // The missing zone list is reported before the orders are looked at. Once there is a list, a
  // configuration without any orders passes.
  EXPECT_EQ(config.Validate(), "Error: zoneList is null");
  config.SetZoneList({{"A", WHEN::IN, 1}});
  EXPECT_EQ(config.Validate(), "success");
  config.order.push_back({"admob", AdManager::AdType::VIDEO, "k", {}, ""});
  EXPECT_EQ(config.Validate(), "success");
  config.order.push_back({"unity", AdManager::AdType::VIDEO, "k", {}, ""});
  EXPECT_EQ(config.Validate(), "Error: admob is not exist!");
  // The network filter is passed by pointer, so it needs a named string; a null pointer means any
  // network. Of the two VIDEO orders, "admob" leaves one and null leaves both, while a type
  // without orders gives no result instead of an empty list.
  const std::string network = "admob";
  auto videos = config.GetOrdersByFilter(AdManager::AdType::VIDEO, &network);
  ASSERT_TRUE(videos);
  EXPECT_EQ(videos->size(), 1u);
  EXPECT_EQ(config.GetOrdersByFilter(AdManager::AdType::VIDEO, nullptr)->size(), 2u);
  EXPECT_FALSE(config.GetOrdersByFilter(AdManager::AdType::BANNER, nullptr));
}

TEST_F(AdConfigurationTest, AConfigurationThatIsNotWhatIsExpectedLeavesTheBadEntriesOut) {
  // Text that breaks off still gives a configuration object, with no orders in it, so callers can
  // read order without a null check. The log entry carries the position of the error.
  auto none = Configuration::LoadFromJson("{\"order\": [");
  EXPECT_TRUE(none->order.empty());
  EXPECT_TRUE(log->Contains("AdManager.LoadFromJson JsonDeserializationException : "));
  EXPECT_TRUE(log->Contains(" on Line:1  Col:"));

  // Seven entries, of which two are kept. The five left out have a type in the wrong case, a
  // network name that is not plain, a key of 10000 bytes, no placementID at all, and a number in
  // place of an object.
  std::string mixed = R"({"order":[)"
                      R"({"adNetwork":"admob","adType":"VIDEO","placementID":["a"],"primaryKey":"good-video"},)"
                      R"({"adNetwork":"admob","adType":"Video","placementID":[],"primaryKey":"wrong-case"},)"
                      R"({"adNetwork":"ad mob;rm -rf","adType":"BANNER","placementID":[],"primaryKey":"k"},)"
                      R"({"adNetwork":"admob","adType":"BANNER","placementID":[],"primaryKey":")" +
                      std::string(10000, 'k') + R"("},)"
                      R"({"adNetwork":"admob","adType":"INTERSTITIAL","primaryKey":"no-placements"},)"
                      R"({"adNetwork":"unity","adType":"INTERSTITIAL","placementID":[],"primaryKey":"other-network"},)"
                      R"(42]})";
  auto config = Configuration::LoadFromJson(mixed);
  ASSERT_EQ(config->order.size(), 2u);
  EXPECT_EQ(config->order[0].primaryKey, "good-video");
  EXPECT_EQ(config->order[1].adNetwork, "unity");  // a plain name is kept; only "admob" is spoken
  EXPECT_EQ(log->Count(rt::LogType::Warning, "left out"), 5);
  // The log tells that an entry was left out but must not repeat the rejected network name.
  EXPECT_FALSE(log->Contains("rm -rf"));
}

TEST_F(AdConfigurationTest, AZoneListWithBadEntriesKeepsTheGoodOnesAndAtMostItsBound) {
  std::string list = "[";
  for (int i = 0; i < 10000; ++i) list += R"({"Name":"Z)" + std::to_string(i) + R"(","When":"IN","Interval":10},)";
  // Five unusable entries follow the good ones: a negative interval, a fraction, an unknown
  // direction, an interval too large for a 32-bit int, and a string in place of an object.
  list += R"({"Name":"neg","When":"IN","Interval":-5},{"Name":"frac","When":"OUT","Interval":1.5},)"
          R"({"Name":"side","When":"SIDEWAYS","Interval":1},{"Name":"big","When":1,"Interval":99999999999},"text"])";
  auto parsed = Configuration::ParseZoneList(list);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->zones.size(), Configuration::kMaxZones);
  // leftOut counts good zones beyond the bound together with bad entries, so it is the 10005
  // entries minus those kept. The cast keeps the subtraction in int.
  EXPECT_EQ(parsed->leftOut, 10000 - static_cast<int>(Configuration::kMaxZones) + 5);
  // An array without a usable entry still gives a result, with no zones in it; text that is not an
  // array gives no result.
  auto bad = Configuration::ParseZoneList(R"([{"Name":"neg","When":"IN","Interval":-5}])");
  ASSERT_TRUE(bad);
  EXPECT_TRUE(bad->zones.empty());
  EXPECT_FALSE(Configuration::ParseZoneList(R"({"Name":"x"})"));  // not an array

  // As the asset: an empty usable list is no list, and the game plays on without interstitials.
  Assets(kAdConfig, R"([{"Name":"neg","When":"IN","Interval":-5}])");
  auto config = Configuration::GetConfig();
  ASSERT_NE(config, nullptr);
  EXPECT_FALSE(config->zoneList);
  EXPECT_TRUE(log->Contains("Configuration.LoadZoneList_zone_is_null_or_empty!!"));
}

TEST_F(AdConfigurationTest, SeededMutationsOfBothTextsNeverThrowAndKeepOnlyPlainEntries) {
  std::string zones = R"([{"Name":"ClearPopup","When":"OUT","Interval":120},{"Name":"resume","When":1,"Interval":300}])";
  // The fixed seed makes the mutations repeatable, so a failing case number can be run again. An
  // exception that escapes either parser fails the test without an explicit check.
  nib::test::Mutator mutate(34);
  for (int i = 0; i < 3000; ++i) {
    auto config = Configuration::LoadFromJson(mutate.Mutate(kAdConfig));
    for (const auto& o : config->order) {
      EXPECT_LE(o.primaryKey.size(), Configuration::kMaxKeyBytes);
      EXPECT_FALSE(o.adNetwork.empty());
    }
    auto list = Configuration::ParseZoneList(mutate.Mutate(zones));
    // A mutation can leave text that is no longer a readable array. Having no result is a valid
    // answer then, and there are no zones to check.
    if (!list) continue;
    for (const auto& z : list->zones) {
      EXPECT_GE(z.Interval, 0) << "case " << i;
      EXPECT_LE(z.Name.size(), Configuration::kMaxNameBytes);
    }
  }
}

}  // namespace
