#include "runtime/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace rt {
namespace {

struct Entry {
  int id;
  std::shared_ptr<Log::Callback> callback;
};

struct LogState {
  std::mutex mutex;
  std::vector<Entry> callbacks;
  int nextId = 1;
  bool toStderr = true;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

void Log::Info(std::string_view text) { Write(LogType::Log, text); }
void Log::Warning(std::string_view text) { Write(LogType::Warning, text); }
void Log::Error(std::string_view text) { Write(LogType::Error, text); }
void Log::Exception(std::string_view text, std::string_view stack) { Write(LogType::Exception, text, stack); }

void Log::Write(LogType type, std::string_view text, std::string_view stack) {
  LogState& s = State();
  std::vector<Entry> callbacks;
  bool toStderr;
  {
    std::lock_guard lock(s.mutex);
    callbacks = s.callbacks;  // called outside the lock: a callback may log or unsubscribe
    toStderr = s.toStderr;
  }
  if (toStderr) {
    std::fprintf(stderr, "[%s] %.*s\n", LogTypeName(type), static_cast<int>(text.size()), text.data());
    if (!stack.empty()) std::fprintf(stderr, "%.*s\n", static_cast<int>(stack.size()), stack.data());
  }
  if (callbacks.empty()) return;
  std::string t(text), st(stack);
  for (auto& e : callbacks) (*e.callback)(t, st, type);
}

int Log::AddCallback(Callback callback) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.callbacks.push_back({id, std::make_shared<Callback>(std::move(callback))});
  return id;
}

void Log::RemoveCallback(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.callbacks, [id](const Entry& e) { return e.id == id; });
}

void Log::SetStderr(bool enabled) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.toStderr = enabled;
}

bool Log::StderrEnabled() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.toStderr;
}

LogCapture::LogCapture(bool silenceStderr) : restoreStderr_(false) {
  if (silenceStderr && Log::StderrEnabled()) {
    Log::SetStderr(false);
    restoreStderr_ = true;
  }
  id_ = Log::AddCallback([this](const std::string& text, const std::string& stack, LogType type) {
    std::lock_guard lock(mutex_);
    lines_.push_back({text, stack, type});
  });
}

LogCapture::~LogCapture() {
  Log::RemoveCallback(id_);
  if (restoreStderr_) Log::SetStderr(true);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

int LogCapture::Count(LogType type, std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& l : lines_)
    if (l.type == type && (fragment.empty() || l.text.find(fragment) != std::string::npos)) ++n;
  return n;
}

int LogCapture::Count(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace rt
