#include "services/remote/WaitForTaskCompletion.h"

#include "framework/diagnostics/Debugger.h"

using Pallomir::Diagnostics::Debugger;

WaitForTaskCompletion::WaitForTaskCompletion(std::shared_ptr<RemoteTask> task) : task_(std::move(task)) {}

bool WaitForTaskCompletion::keepWaiting() {
  if (task_ && !task_->IsCompleted()) return true;
  if (operationInProgress) {
    operationInProgress = false;
    // The storage client reports a fault as a text (its error codes do not reach the game).
    if (task_ && task_->IsFaulted()) Debugger::LogWarning(task_->error().empty() ? "The task faulted" : task_->error());
  }
  return false;
}

rt::WaitWhile WaitForTaskCompletion::Until() {
  return rt::WaitWhile{[this] { return keepWaiting(); }};
}
