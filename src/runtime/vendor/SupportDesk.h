/*
 * Sets out, as pure virtual calls, what a support-desk client must implement; text arrives as
 * string views, so an implementation that keeps any of it must make its own copy.
 */
#pragma once
// The support-desk service's client.
#include <string_view>

#include "runtime/vendor/Event.h"

namespace rt::vendor {

class SupportDesk {
 public:
  virtual ~SupportDesk() = default;
  virtual void Install(std::string_view apiKey, std::string_view domain, std::string_view appId,
                       const StringMap& config) = 0;
  virtual void UpdateMetadata(const StringMap& metadata) = 0;
  virtual void ShowFAQs(const StringMap& options) = 0;
  virtual void ShowConversation(const StringMap& options) = 0;
  virtual void RegisterDeviceToken(std::string_view token) = 0;
};

}  // namespace rt::vendor
