#pragma once
// The messaging service as push messages reach it: topics, the token event and message handlers. The
// base does nothing; FIRMRuntimeImpl forwards to the service's client, FIRMDummyImpl keeps everything
// in memory and raises its handlers on demand.
#include <functional>
#include <memory>
#include <string>

#include "runtime/vendor/Messaging.h"

namespace QVCommon {

class FIRMImpl;

// The handlers get the implementation that raised them; ids remove them again.
using FIRMessageHandler = std::function<void(FIRMImpl* sender, const rt::vendor::PushMessage& message)>;
using FIRTokenHandler = std::function<void(FIRMImpl* sender, const std::string& token)>;

class FIRMImpl {
 public:
  virtual ~FIRMImpl() = default;
  virtual void Subscribe(const std::string& /*topic*/) {}
  virtual void UnSubscribe(const std::string& /*topic*/) {}
  virtual void RemoveMessageHandler(int /*handlerId*/) {}
  virtual int AddTokenReceivedEvent(FIRTokenHandler /*handler*/) { return 0; }
  virtual int AddMessageHandler(FIRMessageHandler /*handler*/) { return 0; }
  virtual void DoAction() {}

  // Always the implementation over the service.
  static std::shared_ptr<FIRMImpl> Create();
};

}  // namespace QVCommon
