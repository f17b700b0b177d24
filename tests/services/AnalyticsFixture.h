#pragma once
// The analytics services over a recording analytics client whose readiness check has succeeded, with
// the platform's readiness flags set as the start would leave them.
#include <memory>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "runtime/testing/Fakes.h"

class AnalyticsTest : public ServicesTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Each event the service received, as "name v1=a v2=b".
  std::vector<std::string> Sent() const;
  // Only those with this name.
  std::vector<std::string> Sent(const std::string& name) const;

  std::shared_ptr<rt::vendor::FakeAnalytics> analytics;
  std::shared_ptr<rt::vendor::FakeAttribution> attribution;
};
