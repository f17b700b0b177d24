// In the EU nothing leaves before the terms are accepted, the once-per-installation events and the
// app activation included; they wait, stored, and go out once on acceptance.
#include <gtest/gtest.h>

#include "AnalyticsFixture.h"
#include "framework/platform/Platform.h"
#include "runtime/Prefs.h"
#include "services/analytics/ConsentHold.h"
#include "services/analytics/FirebaseEvent.h"

namespace {

class ConsentHoldTest : public AnalyticsTest {
 protected:
  void Listen() {
    FirebaseEvent::AddOnLogEvent([this](const std::string& name) { raised.push_back(name); });
  }
  std::vector<std::string> raised;
};

TEST_F(ConsentHoldTest, OncePerInstallEventsWaitForTheTermsAndAreRaisedOnceOnAcceptance) {
  UseCountry("DE");
  Listen();
  FirebaseEvent::LogOncePerInstall("fb_d2_returned");
  FirebaseEvent::LogOncePerInstall("fb_d2_returned");  // the second entry of the day
  FirebaseEvent::LogOncePerInstall("fb_lv11_played");
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(rt::Prefs::GetInt("fb_d2_returned"), 1);
  EXPECT_EQ(FirebaseEvent::Held(), (std::vector<std::string>{"fb_d2_returned", "fb_lv11_played"}));

  int activations = 0;
  ConsentHold::WhenReportingAllowed([&activations] { ++activations; });
  EXPECT_EQ(activations, 0);

  Pallomir::Platform::SetTOSAgreed(true);  // the consent gate's EU panel
  EXPECT_EQ(raised, (std::vector<std::string>{"fb_d2_returned", "fb_lv11_played"}));
  EXPECT_EQ(activations, 1);
  Pallomir::Platform::SetTargetingAdsAgreed(false);  // a later consent change raises nothing again
  EXPECT_EQ(raised.size(), 2u);
  EXPECT_EQ(activations, 1);
  EXPECT_TRUE(FirebaseEvent::Held().empty());
}

TEST_F(ConsentHoldTest, HeldEventsSurviveARestartAndWaitForSomeoneToListen) {
  UseCountry("DE");
  FirebaseEvent::LogOncePerInstall("fb_d3_returned");
  rt::Prefs::Save();
  // The next run: accepted in the loading screen, before the application root listens.
  FirebaseEvent::Clear();
  Pallomir::Platform::SetTOSAgreed(true);
  EXPECT_EQ(FirebaseEvent::Held(), std::vector<std::string>{"fb_d3_returned"});
  Listen();  // the root subscribes in the main scene
  EXPECT_EQ(raised, std::vector<std::string>{"fb_d3_returned"});
  Listen();
  EXPECT_EQ(raised.size(), 1u);
}

TEST_F(ConsentHoldTest, OutsideTheEUAnEventIsRaisedAtOnce) {
  Listen();
  FirebaseEvent::LogOncePerInstall("fb_lv11_played");
  FirebaseEvent::LogOncePerInstall("fb_lv11_played");
  EXPECT_EQ(raised, std::vector<std::string>{"fb_lv11_played"});
  int activations = 0;
  ConsentHold::WhenReportingAllowed([&activations] { ++activations; });
  EXPECT_EQ(activations, 1);
}

}  // namespace
