#pragma once
// Push messaging without a service: topics and handlers in memory. DoAction raises the message handlers
// with an empty message (no data map); the token handler is never raised.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "services/push/FIRMImpl.h"

namespace QVCommon {

class FIRMDummyImpl : public FIRMImpl {
 public:
  void Subscribe(const std::string& topic) override { topics[topic] = true; }
  void UnSubscribe(const std::string& topic) override { topics[topic] = false; }
  void RemoveMessageHandler(int handlerId) override;
  int AddTokenReceivedEvent(FIRTokenHandler handler) override;
  int AddMessageHandler(FIRMessageHandler handler) override;
  void DoAction() override;

  std::map<std::string, bool> topics;

 private:
  std::vector<std::pair<int, FIRMessageHandler>> chain_;
  FIRTokenHandler tokenHandler_;
  int lastId_ = 0;
};

}  // namespace QVCommon
