#pragma once
// One queued command and its reply. The listener's thread makes it and waits on it; the main thread
// runs it (Process), a step per frame, and signals it once it has finished.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "testserver/server/JobRequest.h"
#include "testserver/server/JobResponse.h"

namespace QXH {

class Job {
 public:
  enum class EState { IDLE = 0, RUNNING = 1, COMPLETE = 2, ERROR = 3 };

  // No request: the command was not registered; the job then ends as ERROR when it runs.
  explicit Job(std::unique_ptr<JobRequest> request) : request_(std::move(request)) {}

  const JobRequest* Request() const { return request_.get(); }
  EState State() const;
  bool IsComplete() const;

  // Main thread: one step. A reply ends the job COMPLETE with the reply's own status (a command that
  // answers an error says so); a failure ends it ERROR with status 13 and the failure's message.
  void Process();
  // Ends a job that will not run (the server stops): ERROR with the message. Any thread.
  void Abandon(const std::string& message);

  // Blocks until the job has finished or the time is up (seconds); true when it has finished.
  bool Await(double seconds) const;
  // The reply once finished (empty before).
  std::optional<JobResponse> Response() const;

 private:
  void Finish(EState state, JobResponse reply);

  std::unique_ptr<JobRequest> request_;
  mutable std::mutex mutex_;
  mutable std::condition_variable done_;
  EState state_ = EState::IDLE;
  std::optional<JobResponse> response_;
};

}  // namespace QXH
