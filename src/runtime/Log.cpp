#include "runtime/Log.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace rt {
namespace {

// Removing a callback waits for its calls under way on other threads (a capture destroyed while a worker
// thread logs into it); no lock is held during a call, so a callback may log or remove itself.
struct Slot {
  explicit Slot(Log::Callback c) : callback(std::move(c)) {}
  Log::Callback callback;
  std::mutex mutex;
  std::condition_variable idle;
  int calls = 0;  // under way, on any thread
  bool removed = false;
};

thread_local std::vector<const Slot*> t_calling;  // the slots this thread is inside of

struct Call {
  explicit Call(Slot& s) : slot(s) { t_calling.push_back(&slot); }
  ~Call() {
    t_calling.pop_back();
    {
      std::lock_guard lock(slot.mutex);
      --slot.calls;
    }
    slot.idle.notify_all();
  }
  Slot& slot;
};

struct Entry {
  int id;
  std::shared_ptr<Slot> slot;
};

// The list is never changed in place: adding or removing a callback publishes a new one, so a line
// takes the current list by its pointer and logging allocates nothing for it.
using Entries = std::vector<Entry>;

struct LogState {
  std::mutex mutex;
  std::shared_ptr<const Entries> callbacks = std::make_shared<const Entries>();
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
  std::shared_ptr<const Entries> callbacks;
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
  if (callbacks->empty()) return;
  std::string t(text), st(stack);
  for (const Entry& e : *callbacks) {
    {
      std::lock_guard lock(e.slot->mutex);
      if (e.slot->removed) continue;
      ++e.slot->calls;
    }
    Call call(*e.slot);
    e.slot->callback(t, st, type);
  }
}

int Log::AddCallback(Callback callback) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  auto next = std::make_shared<Entries>(*s.callbacks);
  next->push_back({id, std::make_shared<Slot>(std::move(callback))});
  s.callbacks = std::move(next);
  return id;
}

void Log::RemoveCallback(int id) {
  LogState& s = State();
  std::shared_ptr<Slot> slot;
  {
    std::lock_guard lock(s.mutex);
    const Entries& now = *s.callbacks;
    auto it = std::find_if(now.begin(), now.end(), [id](const Entry& e) { return e.id == id; });
    if (it == now.end()) return;
    slot = it->slot;
    auto next = std::make_shared<Entries>();
    next->reserve(now.size() - 1);
    for (const Entry& e : now)
      if (e.id != id) next->push_back(e);
    s.callbacks = std::move(next);
  }
  // A callback removing itself is under way on this thread too: only the others' calls are waited for.
  const int mine = static_cast<int>(std::count(t_calling.begin(), t_calling.end(), slot.get()));
  std::unique_lock lock(slot->mutex);
  slot->removed = true;
  slot->idle.wait(lock, [&] { return slot->calls <= mine; });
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
