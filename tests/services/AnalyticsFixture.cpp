/*
 * Puts recording fakes of the analytics and attribution services in place of the installed ones
 * and turns what reached them back into lines of text. SetUp marks the platform's Firebase check
 * as both fixed and finished, so events pass from a test's first line. TearDown drains the service
 * thread before the reset, and puts the desktop services back before the base fixture is torn
 * down.
 */
#include "AnalyticsFixture.h"

#include "framework/platform/Platform.h"
#include "framework/tasks/TaskRunner.h"
#include "runtime/vendor/ServiceThread.h"
#include "runtime/vendor/Services.h"

void AnalyticsTest::SetUp() {
  ServicesTest::SetUp();
  analytics = std::make_shared<rt::vendor::FakeAnalytics>();
  analytics->autoAnswer = rt::vendor::DependencyStatus::Available;
  attribution = std::make_shared<rt::vendor::FakeAttribution>();
  rt::vendor::Services::Install(analytics);
  rt::vendor::Services::Install(attribution);
  Pallomir::Platform::SetCheckAndFixedFirebase(true);
  Pallomir::Platform::SetFinishedCheckFirebase(true);
  Pallomir::TaskRunner::Instance();
}

void AnalyticsTest::TearDown() {
  rt::vendor::ServiceThread::Drain();
  rt::ResetAll();
  rt::vendor::Services::ResetToDesktop();
  ServicesTest::TearDown();
}

std::vector<std::string> AnalyticsTest::Sent() const {
  std::vector<std::string> out;
  for (const auto& call : analytics->CallsTo("LogEvent")) {
    std::string line = call.args.empty() ? "" : call.args[0];
    for (std::size_t i = 1; i < call.args.size(); ++i) line += " " + call.args[i];
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> AnalyticsTest::Sent(const std::string& name) const {
  std::vector<std::string> out;
  // The space after the name keeps "Score" from also matching "ScoreBoard v1=1"; an event without
  // values has no space and matches by equality.
  for (const std::string& line : Sent())
    if (line == name || line.rfind(name + " ", 0) == 0) out.push_back(line);
  return out;
}
