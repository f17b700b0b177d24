#pragma once
// The push-messaging service's client: the device token and incoming messages, both reported on the
// service's own thread.
#include <optional>
#include <string>
#include <string_view>

#include "runtime/vendor/Event.h"

namespace rt::vendor {

struct PushNotification {
  std::string title;
  std::string body;
};

struct PushMessage {
  std::string from;
  std::string messageId;
  std::optional<StringMap> data;  // absent when the message carries no data map
  std::optional<PushNotification> notification;
};

class Messaging {
 public:
  virtual ~Messaging() = default;
  Event<const std::string&> TokenReceived;
  Event<const PushMessage&> MessageReceived;
  virtual void Subscribe(std::string_view topic) = 0;
  virtual void Unsubscribe(std::string_view topic) = 0;
};

}  // namespace rt::vendor
