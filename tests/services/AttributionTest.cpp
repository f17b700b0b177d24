// Attribution: started after consent, the campaign as the user property "c", tracking that follows
// the stored decision at every start and every change, once-per-install rich events, the support desk
// and the postbacks.
#include <gtest/gtest.h>

#include "AnalyticsFixture.h"
#include "framework/platform/Context.h"
#include "framework/platform/Platform.h"
#include "framework/platform/Profile.h"
#include "runtime/GameObject.h"
#include "runtime/Prefs.h"
#include "runtime/vendor/ServiceThread.h"
#include "runtime/vendor/Services.h"
#include "services/attribution/AppsFlyerCustomSender.h"
#include "services/attribution/AppsFlyerManager.h"
#include "services/attribution/AppsFlyerTrackerCallbacks.h"
#include "services/attribution/HelpShiftManager.h"
#include "services/attribution/ServiceKeys.h"

namespace {

class AttributionTest : public AnalyticsTest {
 protected:
  // Adds the manager and runs one frame so that it can wake. The manager is returned even when
  // consent is missing and the library was not started; AppsFlyerManager::Get() is null in that
  // case.
  AppsFlyerManager* Start() {
    auto* m = rt::GameObject::Create("__PallomirPlatform__")->AddComponent<AppsFlyerManager>();
    Frame();
    return m;
  }
  // Counts the StopTracking calls made with this argument: "true" stops tracking, "false" resumes
  // it. The count runs over the whole recording, so later checks in a test include the earlier
  // calls.
  int StopCalls(const std::string& value) {
    int n = 0;
    for (const auto& c : attribution->CallsTo("StopTracking"))
      if (c.args[0] == value) ++n;
    return n;
  }
};

TEST_F(AttributionTest, TheLibraryStartsWithTheKeysOfTheSettingsAndOnlyAfterConsentInTheEU) {
  UseCountry("DE");
  Start();
  EXPECT_EQ(attribution->Count("Start"), 0);
  EXPECT_EQ(AppsFlyerManager::Get(), nullptr);

  rt::ResetAll();
  SetUp();
  UseCountry("DE");
  // Both answers are written straight into the store, as an earlier run would have left them, so
  // that the manager meets them when it wakes and no change is announced beforehand.
  rt::Prefs::SetString("TOS_Agreed", "yes");
  rt::Prefs::SetString("Targeting_Ads_Agreed", "yes");
  AppsFlyerManager* m = Start();
  EXPECT_EQ(AppsFlyerManager::Get(), m);
  EXPECT_EQ(attribution->CallsTo("SetDevKey").at(0).args[0], ServiceKeys::Current().appsFlyerAppKey);
  EXPECT_FALSE(ServiceKeys::Current().appsFlyerAppKey.empty());
  EXPECT_EQ(attribution->CallsTo("Start").at(0).args[1], "AppsFlyerTrackerCallbacks");
  EXPECT_EQ(StopCalls("true"), 0);
  // The key must reach the library but not the log. That it is not empty was checked above, so
  // this search looks for a real text.
  EXPECT_FALSE(log->Contains(ServiceKeys::Current().appsFlyerAppKey));
}

TEST_F(AttributionTest, AnEUPlayerWhoDeclinedTargetedAdsIsNotTrackedOnALaterStart) {
  UseCountry("DE");
  rt::Prefs::SetString("TOS_Agreed", "yes");
  rt::Prefs::SetString("Targeting_Ads_Agreed", "no");  // the first start's EU panel, in an earlier run
  Start();
  EXPECT_EQ(StopCalls("true"), 1);
  // Stopped before the library starts.
  auto calls = attribution->Texts();
  // If no stop was recorded, this is the end of the list and the comparison below fails.
  auto stop = std::find(calls.begin(), calls.end(), "StopTracking(true)");
  auto start = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("Start(", 0) == 0; });
  EXPECT_LT(stop, start);
  EXPECT_FALSE(AppsFlyerManager::IsTracking());
  AppsFlyerManager::TrackRichEvent("impression", {{"ad_status", "chance"}});
  // With tracking stopped the event is dropped before it gets to the library.
  EXPECT_EQ(attribution->Count("TrackRichEvent"), 0);

  // Opting in from the settings resumes; opting out again stops at once.
  Pallomir::Platform::SetTargetingAdsAgreed(true);
  // A change of the stored decision reaches the library within the setter itself; no frame is
  // needed.
  EXPECT_EQ(StopCalls("false"), 1);
  EXPECT_TRUE(AppsFlyerManager::IsTracking());
  Pallomir::Platform::SetTargetingAdsAgreed(false);
  // Two in all: one from the start and one from this opt-out.
  EXPECT_EQ(StopCalls("true"), 2);
}

// Without a stored decision a player outside the EU is tracked. An explicit "no" is stored, and
// the next start has to read it and stop again.
TEST_F(AttributionTest, OutsideTheEUAnOptOutInTheSettingsAlsoHoldsOnTheNextStart) {
  Start();
  EXPECT_EQ(StopCalls("true"), 0);  // never asked: tracked
  Pallomir::Platform::SetTargetingAdsAgreed(false);
  EXPECT_EQ(StopCalls("true"), 1);
  rt::Prefs::Save();
  // Stands for closing the app: the manager's state is reset and its object destroyed, while the
  // saved decision remains. The recorded calls are cleared as well, so the single stop counted at
  // the end comes from the second start.
  rt::ResetOne(rt::Layer::Services, "AppsFlyerManager");
  rt::DestroyImmediate(AppsFlyerManager::Get()->gameObject());
  attribution->ClearCalls();
  Start();
  EXPECT_EQ(StopCalls("true"), 1);
}

TEST_F(AttributionTest, TrackingOnWithoutARegisteredManagerStartsTheLibraryFirst) {
  UseCountry("DE");  // not started at wake: the terms are missing
  auto* m = Start();
  // The wake skipped both the start and the registration. This call makes up for them: the library
  // starts once and Get() returns this manager.
  m->TrackingONOFF(false);
  EXPECT_EQ(attribution->Count("Start"), 1);
  EXPECT_EQ(AppsFlyerManager::Get(), m);
}

TEST_F(AttributionTest, TheCampaignBecomesTheUserPropertyCAndTheConversionDataIsNeverLogged) {
  Start();
  EnableLocalLog();  // every line reaches the log (after the profile's start)
  // Found by the same object name that the manager hands to the library in Start.
  auto* callbacks = rt::GameObject::Find("AppsFlyerTrackerCallbacks")->GetComponent<AppsFlyerTrackerCallbacks>();
  const std::string data = R"({"af_status":"Non-organic","campaign":"spring_sale","media_source":"x","af_adset":"secret-adset"})";
  callbacks->didReceiveConversionData(data);
  EXPECT_EQ(AppsFlyerManager::CampaignName(), "spring_sale");
  // The campaign name can be read at once; the user property is checked after a frame has run.
  Frame();
  auto props = analytics->CallsTo("SetUserProperty");
  ASSERT_FALSE(props.empty());
  EXPECT_EQ(props.back().args, (std::vector<std::string>{"c", "spring_sale"}));
  EXPECT_FALSE(log->Contains("secret-adset"));
  EXPECT_TRUE(log->Contains("didReceiveConversionData: ***("));

  // An organic install carries no campaign, so the fixed word "organic" takes its place.
  callbacks->didReceiveConversionData(R"({"af_status":"Organic"})");
  EXPECT_EQ(AppsFlyerManager::CampaignName(), "organic");
  // Bad answers change nothing and are logged.
  for (const char* bad : {"not json", R"(["a"])", R"({"af_status":"Non-organic"})", R"({"campaign":7})"})
    callbacks->didReceiveConversionData(bad);
  EXPECT_EQ(AppsFlyerManager::CampaignName(), "organic");
  // One line for each bad answer: text that is no JSON, an array, a non-organic install without a
  // campaign, and a campaign that is a number. The two good answers above add none.
  EXPECT_EQ(log->Count("didReceiveConversionData Exception"), 4);
}

TEST_F(AttributionTest, OncePerInstallRichEventsAreSentOnceAndWaitForTracking) {
  UseCountry("DE");
  // Asked before consent, the event is not sent and must not be marked as sent either; otherwise
  // the same call after the start would be swallowed.
  AppsFlyerManager::TrackRichEventOncePerInstall("af_d2_returned", "1");
  EXPECT_EQ(attribution->Count("TrackRichEvent"), 0);
  rt::Prefs::SetString("TOS_Agreed", "yes");
  rt::Prefs::SetString("Targeting_Ads_Agreed", "yes");
  Start();
  AppsFlyerManager::TrackRichEventOncePerInstall("af_d2_returned", "1");
  AppsFlyerManager::TrackRichEventOncePerInstall("af_lv11_played", "1");
  auto sent = attribution->CallsTo("TrackRichEvent");
  // Each event name has its own mark, so the second name goes out although the first has just been
  // used.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].args, (std::vector<std::string>{"af_d2_returned", "{af_d2_returned=1}"}));
  EXPECT_EQ(sent[1].args[0], "af_lv11_played");
}

TEST_F(AttributionTest, TheSupportDeskIsInstalledWithoutVerboseLoggingAndItsScreensAreATripOut) {
  EnableLocalLog();
  auto fake = std::make_shared<rt::vendor::FakeSupportDesk>();
  rt::vendor::Services::Install(fake);
  auto* m = rt::GameObject::Create("__PallomirPlatform__")->AddComponent<HelpShiftManager>();
  // No frame runs between adding the component and this check: the desk is installed while the
  // component is being added.
  auto install = fake->CallsTo("Install");
  ASSERT_EQ(install.size(), 1u);
  EXPECT_EQ(install[0].args[0], ServiceKeys::Current().helpShiftApiKey);
  // The fourth argument is the configuration; verbose logging is switched off there even though
  // the local log is enabled.
  EXPECT_EQ(install[0].args[3], "{enableLogging=NO}");
  EXPECT_EQ(fake->Count("UpdateMetadata"), 1);
  m->ShowHelp();
  m->ShowContact();
  EXPECT_EQ(fake->Count("ShowFAQs"), 1);
  EXPECT_EQ(fake->Count("ShowConversation"), 1);
  m->RegisterToken("token-1");
  EXPECT_EQ(fake->CallsTo("RegisterDeviceToken").at(0).args[0], "token-1");
  // As with the attribution key, the desk's key goes to the library and stays out of the log.
  EXPECT_FALSE(log->Contains(ServiceKeys::Current().helpShiftApiKey));
}

TEST_F(AttributionTest, PostbacksNeedEveryKeyAndNameTheAppByItsStoreId) {
  // Builds a full set of parameters. The query lists them in the order they were set, and setting
  // "appid" a second time replaces its empty value instead of adding another entry.
  auto params = [](std::string appid) {
    AppsFlyerCustomSender::Params ps;
    for (auto [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
             {"appid", ""}, {"af_siteid", "nibbleton"}, {"af_ad", "banner_a"}, {"af_cost_value", "0.1"}, {"c", "cross"}})
      AppsFlyerCustomSender::Set(ps, k, v);
    AppsFlyerCustomSender::Set(ps, "appid", appid);
    return ps;
  };
  auto numeric = params("123456789");
  std::string q = AppsFlyerCustomSender::ImpressionQuery(numeric);
  // An app id made of digits gets "id" in front and the device is named by advertising_id; the
  // package name below stays as it is and goes with idfa.
  EXPECT_EQ(q.rfind("id123456789?&advertising_id=", 0), 0u) << q;
  // The given parameters come first, in their order; the partner, cost model and currency are
  // fixed and follow at the end.
  EXPECT_NE(q.find("&af_siteid=nibbleton&af_ad=banner_a&af_cost_value=0.1&c=cross&pid=pallomir&af_cost_model=CPI&af_cost_currency=USD"),
            std::string::npos)
      << q;
  auto named = params("com.pallomir.other");
  EXPECT_EQ(AppsFlyerCustomSender::ImpressionQuery(named).rfind("com.pallomir.other?&idfa=", 0), 0u);
  auto click = params("com.pallomir.other");
  // The click query has no device identifier: af_siteid follows the app directly.
  EXPECT_EQ(AppsFlyerCustomSender::ClickQuery(click).rfind("com.pallomir.other?&af_siteid=", 0), 0u);

  EnableLocalLog();
  AppsFlyerCustomSender::Params missing{{"appid", "1"}, {"af_siteid", "s"}};
  // Three keys are absent here (af_ad, af_cost_value and c); the message names the first of them
  // and the event is given up.
  AppsFlyerCustomSender::SendCPImpressionEvent(missing);
  EXPECT_TRUE(log->Contains("AppsFlyerCustomSender.ValidateParameters::paramters are invalid!!! (af_ad)"));
  EXPECT_TRUE(log->Contains("AppsFlyerCustomSender.SendCPImpressionEvent::paramters are invalid!!!"));
}

}  // namespace

namespace {

TEST_F(AttributionTest, NoIdentifierOfThePlayerReachesTheLogOnTheDesktopClients) {
  rt::vendor::Services::Install(std::shared_ptr<rt::vendor::Attribution>());  // the desktop clients log what they are told
  rt::vendor::Services::Install(std::shared_ptr<rt::vendor::SupportDesk>());
  EnableLocalLog();
  Start();
  rt::GameObject::Create("desk")->AddComponent<HelpShiftManager>();
  std::string adid = Pallomir::Profile::ADID();
  // An empty id would make the search in the log below meaningless.
  ASSERT_FALSE(adid.empty());
  // The masked line shows that the desktop client did log the call, so the absence of the id is
  // due to the masking and not to silence.
  EXPECT_TRUE(log->Contains("SetCustomerUserId ***("));
  EXPECT_FALSE(log->Contains(adid));
  EXPECT_FALSE(log->Contains(ServiceKeys::Current().appsFlyerAppKey));
  EXPECT_FALSE(log->Contains(ServiceKeys::Current().helpShiftApiKey));
}

}  // namespace
