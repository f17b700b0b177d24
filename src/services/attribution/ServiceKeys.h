#pragma once
// The keys and endpoints of the outside services, read from the settings asset "ServiceKeys" at start
// rather than written into the code: the attribution service's developer key and app id, the support
// desk's API key, domain and app id, the attribution postback endpoints and the tracker's endpoints.
// None of them is ever written to the log.
#include <string>

#include <nlohmann/json_fwd.hpp>

struct ServiceKeys {
  std::string appsFlyerAppKey;
  std::string appsFlyerAppID;
  std::string helpShiftApiKey;
  std::string helpShiftDomainName;
  std::string helpShiftAppID;
  std::string appsFlyerClickURL;
  std::string appsFlyerImpressionURL;
  std::string analyticsLogURL;
  std::string analytics2LogURL;

  // The loaded keys (read once; empty fields when the asset is missing or bad, which is logged).
  static const ServiceKeys& Current();
  // Replaces the loaded keys (tests).
  static void Set(ServiceKeys keys);
  // Texts longer than this are refused like missing ones.
  static constexpr std::size_t kMaxBytes = 512;
  static ServiceKeys FromJson(const nlohmann::json& json);
};
