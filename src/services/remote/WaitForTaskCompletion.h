#pragma once
// A wait condition for routines over several frames: keeps waiting while its task runs; once the task
// has ended it clears `operationInProgress` and, when the task faulted, logs the fault.
//
//   WaitForTaskCompletion wait(model.FetchDataAsync());
//   rt::WaitWhile until = wait.Until();
//   co_yield until;
#include <memory>

#include "runtime/Routine.h"
#include "services/remote/RemoteTask.h"

class WaitForTaskCompletion {
 public:
  explicit WaitForTaskCompletion(std::shared_ptr<RemoteTask> task);

  bool operationInProgress = true;

  // The keep-waiting test: true while the task runs.
  bool keepWaiting();
  // The same as a routine's wait instruction. The condition must outlive the wait.
  rt::WaitWhile Until();

 private:
  std::shared_ptr<RemoteTask> task_;
};
