#pragma once
// Push messages through the messaging service's client (the one installed when this was made). The
// handlers it added leave the client with it.
#include <memory>
#include <vector>

#include "services/push/FIRMImpl.h"

namespace QVCommon {

class FIRMRuntimeImpl : public FIRMImpl {
 public:
  FIRMRuntimeImpl();
  ~FIRMRuntimeImpl() override;
  void Subscribe(const std::string& topic) override;
  void UnSubscribe(const std::string& topic) override;
  void RemoveMessageHandler(int handlerId) override;
  int AddTokenReceivedEvent(FIRTokenHandler handler) override;
  int AddMessageHandler(FIRMessageHandler handler) override;

 private:
  std::shared_ptr<rt::vendor::Messaging> client_;
  std::vector<int> messageHandlers_, tokenHandlers_;
};

}  // namespace QVCommon
