#pragma once
// The engine log: every line has a type; callbacks receive (text, stack text, type); lines go to stderr.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

class Log {
 public:
  using Callback = std::function<void(const std::string& text, const std::string& stack, LogType type)>;

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  // A logged exception: the text is usually "<ExceptionType>: <message>".
  static void Exception(std::string_view text, std::string_view stack = {});
  static void Write(LogType type, std::string_view text, std::string_view stack = {});

  // Callbacks may be added and removed from any thread and from inside a callback.
  static int AddCallback(Callback callback);
  static void RemoveCallback(int id);

  // Standard error output is on by default; tests that provoke errors may turn it down.
  static void SetStderr(bool enabled);
  static bool StderrEnabled();
};

// Records every line while alive; handy in tests.
class LogCapture {
 public:
  struct Line {
    std::string text;
    std::string stack;
    LogType type;
  };
  explicit LogCapture(bool silenceStderr = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Lines may arrive from other threads; this returns a copy.
  std::vector<Line> Lines() const;
  // Number of lines of that type whose text contains the fragment.
  int Count(LogType type, std::string_view fragment = {}) const;
  int Count(std::string_view fragment) const;
  bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  int id_;
  bool restoreStderr_;
};

}  // namespace rt
