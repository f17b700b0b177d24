/*
 * Implements push messaging twice: over the service's client, and in memory for raising handlers
 * by hand. Both wrap or store the caller's handlers and give back an id for each. The service
 * version keeps its ids so that its destructor can take the handlers out of the client again.
 */
#include "services/push/FIRMImpl.h"

#include <algorithm>

#include "framework/diagnostics/Debugger.h"
#include "runtime/vendor/Services.h"
#include "services/push/FIRMDummyImpl.h"
#include "services/push/FIRMRuntimeImpl.h"

namespace QVCommon {

std::shared_ptr<FIRMImpl> FIRMImpl::Create() { return std::make_shared<FIRMRuntimeImpl>(); }

// ---- Over the service ------------------------------------------------------------------------------

FIRMRuntimeImpl::FIRMRuntimeImpl() : client_(rt::vendor::Services::messaging()) {}

// The lambdas given to the client hold a plain this, so they must be gone before the object is.
FIRMRuntimeImpl::~FIRMRuntimeImpl() {
  for (int id : messageHandlers_) client_->MessageReceived.Remove(id);
  for (int id : tokenHandlers_) client_->TokenReceived.Remove(id);
}

void FIRMRuntimeImpl::Subscribe(const std::string& topic) { client_->Subscribe(topic); }
void FIRMRuntimeImpl::UnSubscribe(const std::string& topic) { client_->Unsubscribe(topic); }

void FIRMRuntimeImpl::RemoveMessageHandler(int handlerId) {
  client_->MessageReceived.Remove(handlerId);
  // Forgotten here too, so the destructor does not remove it a second time.
  std::erase(messageHandlers_, handlerId);
}

int FIRMRuntimeImpl::AddTokenReceivedEvent(FIRTokenHandler handler) {
  int id = client_->TokenReceived.Add([this, handler = std::move(handler)](const std::string& token) {
    if (handler) handler(this, token);
  });
  tokenHandlers_.push_back(id);
  return id;
}

int FIRMRuntimeImpl::AddMessageHandler(FIRMessageHandler handler) {
  int id = client_->MessageReceived.Add([this, handler = std::move(handler)](const rt::vendor::PushMessage& message) {
    if (handler) handler(this, message);
  });
  messageHandlers_.push_back(id);
  return id;
}

// ---- In memory -------------------------------------------------------------------------------------

void FIRMDummyImpl::RemoveMessageHandler(int handlerId) {
  std::erase_if(chain_, [handlerId](const auto& h) { return h.first == handlerId; });
}

int FIRMDummyImpl::AddTokenReceivedEvent(FIRTokenHandler handler) {
  // Replaces the earlier token handler, while message handlers add up. Both draw ids from one
  // counter.
  tokenHandler_ = std::move(handler);
  return ++lastId_;
}

int FIRMDummyImpl::AddMessageHandler(FIRMessageHandler handler) {
  chain_.emplace_back(++lastId_, std::move(handler));
  return lastId_;
}

void FIRMDummyImpl::DoAction() {
  if (chain_.empty()) return;
  rt::vendor::PushMessage empty;
  // Loops over a copy, so a handler may add or remove handlers; one removed during the run is
  // still called this time.
  auto chain = chain_;
  for (auto& [id, handler] : chain)
    if (handler) handler(this, empty);
  Pallomir::Diagnostics::Debugger::Log("call event handler");
}

}  // namespace QVCommon
