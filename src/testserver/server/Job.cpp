#include "testserver/server/Job.h"

#include <chrono>
#include <exception>

#include "runtime/Log.h"

namespace QXH {

Job::EState Job::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}

bool Job::IsComplete() const {
  EState s = State();
  return s == EState::COMPLETE || s == EState::ERROR;
}

void Job::Finish(EState state, JobResponse reply) {
  {
    std::lock_guard lock(mutex_);
    if (state_ == EState::COMPLETE || state_ == EState::ERROR) return;
    state_ = state;
    response_ = std::move(reply);
  }
  done_.notify_all();
}

void Job::Process() {
  if (IsComplete()) return;
  if (!request_) {
    rt::Log::Error("Server: a job without a command cannot run (the action was not registered)");
    Finish(EState::ERROR, Responses::ErrorResponse());
    return;
  }
  {
    std::lock_guard lock(mutex_);
    state_ = EState::RUNNING;
  }
  JobRequest::Outcome outcome = JobRequest::NotYet();
  try {
    outcome = request_->Process();
  } catch (const std::exception& e) {
    outcome = JobRequest::Failure(e.what());
  } catch (...) {
    outcome = JobRequest::Failure("unknown failure");
  }
  if (!outcome) {
    rt::Log::Error("Server: " + request_->FullName() + " failed: " + outcome.error());
    Finish(EState::ERROR, Responses::ErrorResponse(outcome.error()));
  } else if (outcome->has_value()) {
    Finish(EState::COMPLETE, std::move(**outcome));
  }
}

void Job::Abandon(const std::string& message) { Finish(EState::ERROR, Responses::ErrorResponse(message)); }

bool Job::Await(double seconds) const {
  std::unique_lock lock(mutex_);
  return done_.wait_for(lock, std::chrono::duration<double>(seconds),
                        [&] { return state_ == EState::COMPLETE || state_ == EState::ERROR; });
}

std::optional<JobResponse> Job::Response() const {
  std::lock_guard lock(mutex_);
  return response_;
}

}  // namespace QXH
