/*
 * Checks what reaches the crash reporting client by putting a recording fake in its place and
 * counting the calls it receives. Failed assertions and logged exceptions pass only if the country
 * permits reporting and the reporter is ready. Identity and log lines are forwarded by the
 * reporter that Install puts in place.
 */
#include "FrameworkFixture.h"
#include "framework/diagnostics/VendorCrashReporter.h"
#include "runtime/testing/Fakes.h"
#include "runtime/vendor/Services.h"

namespace {

using Pallomir::Diagnostics::Debugger;
using Pallomir::Diagnostics::VendorCrashReporter;

class VendorCrashReporterTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    fake = std::make_shared<rt::vendor::FakeCrashReporter>();
    rt::vendor::Services::Install(fake);
    VendorCrashReporter::Install();
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the reporter goes before the client it was installed over.
    VendorCrashReporter::Uninstall();
    rt::vendor::Services::ResetToDesktop();
    FrameworkTest::TearDown();
  }
  std::shared_ptr<rt::vendor::FakeCrashReporter> fake;
};

TEST_F(VendorCrashReporterTest, AFailedAssertionReachesTheClientOnlyWhenReportingIsAllowedAndReady) {
  rt::LogCapture quiet;
  UseCountry("KR");
  Debugger::Assert(false, "not ready");
  EXPECT_EQ(fake->Count("ReportNonFatal"), 0) << "the reporter is not ready yet";
  Pallomir::Platform::SetCheckAndFixedFirebase(true);
  Debugger::Assert(false, "board broken");
  // Still 1, so the assertion made before readiness was dropped and not sent later. Asserting the
  // count also guards back() below against an empty list.
  ASSERT_EQ(fake->Count("ReportNonFatal"), 1);
  EXPECT_NE(fake->Texts().back().find("[ASSERT]_board_broken"), std::string::npos);

  UseCountry("DE");  // EU, terms not agreed: nothing at all
  Debugger::Assert(false, "eu");
  // A logged exception is a second route to the client, and it is blocked in the same way.
  rt::Log::Exception("a routine failed");
  EXPECT_EQ(fake->Count("ReportNonFatal"), 1);
}

TEST_F(VendorCrashReporterTest, IdentityAndLinesGoThroughToTheClient) {
  Pallomir::Diagnostics::CrashReporter::Get().SetUserId("adid-1");
  Pallomir::Diagnostics::CrashReporter::Get().SetCustomKey("iv", "1.0.0");
  Pallomir::Diagnostics::CrashReporter::Get().Log("hello");
  // Only the number of calls is compared, not the values passed.
  EXPECT_EQ(fake->Count("SetUserId"), 1);
  EXPECT_EQ(fake->Count("SetCustomKey"), 1);
  EXPECT_EQ(fake->Count("AddLog"), 1);
}

}  // namespace
