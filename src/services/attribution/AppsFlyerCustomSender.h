#pragma once
// Cross-promotion postbacks to the attribution service (impressions and clicks of the maker's other
// games), over HTTP. Present for the service; nothing in the game calls it. A postback is sent only
// with the network reachable and, in the EU, once the terms are accepted.
#include <string>
#include <utility>
#include <vector>

#include "runtime/Routine.h"

class AppsFlyerCustomSender {
 public:
  // Keys in the order they were first added; setting a key again replaces its value in place.
  using Params = std::vector<std::pair<std::string, std::string>>;
  static void Set(Params& ps, const std::string& key, const std::string& value);

  static const char* const pubid;
  static const char* const cost_model;
  static const char* const cost_currency;
  static const std::vector<std::string>& keys();
  // The device's advertising identifier, read when first needed.
  static const std::string& adid();

  static void SendCPImpressionEvent(Params& ps);
  static void SendCPClickEvent(Params& ps);
  static bool ValidateParameters(const Params& param);
  // The query an impression or click postback sends ("" when the parameters are invalid).
  static std::string ImpressionQuery(Params& ps);
  static std::string ClickQuery(Params& ps);
  static rt::Routine SendEventLog(std::string URL, std::string param);
};
