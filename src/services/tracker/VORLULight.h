#pragma once
// The tracker's static variant for the platform facade's consent and device-token events, which come
// before or outside the tracker component: the same forwarding, with its debug line straight to the
// engine log (identifiers masked), and a simpler endpoint sender without a queue.
#include <string>

#include "runtime/Routine.h"
#include "services/analytics/EventValue.h"

class VORLULight {
 public:
  static void logEvent(const std::string& eventName, const EventValues& ps = {});
  // Nothing without network; otherwise one GET, not waited for.
  static void SendLog(const std::string& URL, const std::string& param);
  static void SetPrefix(std::string prefix);
  // The part of the bundle id after its last dot (the whole id without a dot).
  static std::string AppID();
  static std::string CommonQuery(bool forLog);
  static std::string EncodeWithKey(const std::string& text, const std::string& key);
  static void Clear();
};
