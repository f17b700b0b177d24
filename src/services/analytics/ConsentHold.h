#pragma once
// What waits for consent: actions that may only run once reporting is allowed (outside the EU, or once
// the terms are accepted), such as the social client's app-activation event, and the release of the
// events held by FirebaseEvent and attribution when consent arrives. The consent gate's flag writes
// reach it through the platform's consent hook (Install).
#include <functional>

class ConsentHold {
 public:
  // Runs the action now when reporting is allowed, else when it becomes allowed in this run.
  static void WhenReportingAllowed(std::function<void()> action);
  // Called after every consent change: runs what waited and releases the held events.
  static void OnConsentChanged();
  // Makes the platform's consent hook tell the advertising partners and then this.
  static void Install();
  static void Clear();
};
