#pragma once
// The hook for events that carry no values, which the application root logs straight to the analytics
// service (the play screen's once-per-installation events "fb_d2_returned", "fb_d3_returned",
// "fb_lv11_played"). An event is raised to the subscribers only while reporting is allowed (outside the
// EU, or once the terms are accepted) and someone listens; otherwise it waits, stored, and is raised
// when both hold: none is lost and none is raised twice.
#include <functional>
#include <string>
#include <vector>

class FirebaseEvent {
 public:
  static constexpr const char* kHeldKey = "FirebaseEvent.Held";
  static constexpr std::size_t kMaxHeld = 32;

  // Returns an id for RemoveOnLogEvent. A first subscriber receives the waiting events.
  static int AddOnLogEvent(std::function<void(const std::string& eventName)> handler);
  static void RemoveOnLogEvent(int id);
  static void FireOnLogEvent(const std::string& eventName);
  // When the integer preference named eventName is 0: sets it to 1 and fires the event.
  static void LogOncePerInstall(const std::string& eventName);
  // Raises the waiting events when reporting is allowed and someone listens (consent changes call it).
  static void ReleaseHeld();
  static std::vector<std::string> Held();

  static void Clear();
};
