/*
 * An abstract interface through which callers report typed events, with enums for the fixed
 * choices and string views for free text, so they depend on no particular implementation.
 */
#pragma once
// The game-analytics service's client.
#include <optional>
#include <string_view>

namespace rt::vendor {

// Undefined comes first in all four enums, so a value-initialised one reads as Undefined, not as a
// real choice.
enum class GAAdAction { Undefined, Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class GAAdType { Undefined, Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };
enum class GAProgressionStatus { Undefined, Start, Complete, Fail };
enum class GAResourceFlowType { Undefined, Source, Sink };
const char* Name(GAAdAction v);
const char* Name(GAAdType v);
const char* Name(GAProgressionStatus v);
const char* Name(GAResourceFlowType v);

class GameAnalytics {
 public:
  virtual ~GameAnalytics() = default;
  virtual void Initialize() = 0;
  // An omitted value arrives as nullopt, which stays distinct from a reported 0.
  virtual void NewDesignEvent(std::string_view eventId, std::optional<float> value = std::nullopt) = 0;
  virtual void NewProgressionEvent(GAProgressionStatus status, std::string_view progression1,
                                   std::string_view progression2) = 0;
  virtual void NewResourceEvent(GAResourceFlowType flow, std::string_view currency, float amount,
                                std::string_view itemType, std::string_view itemId) = 0;
  // amount in cents.
  virtual void NewBusinessEvent(std::string_view currency, int amount, std::string_view itemType,
                                std::string_view itemId, std::string_view cartType) = 0;
  // As in the other events, the views own no text, so an implementation that queues the event must
  // copy them before returning.
  virtual void NewAdEvent(GAAdAction action, GAAdType type, std::string_view sdkName, std::string_view placement) = 0;
};

}  // namespace rt::vendor
