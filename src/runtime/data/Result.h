#pragma once
// A value or a readable error: what every parser of outside input answers (level resources, stored
// records, settings assets, string tables, sound clips, server replies, the command line).
//
// The convention:
// - A parser of outside input returns Result<T>. It never throws to its caller, never reports through an
//   out-parameter, and bounds what it reads (sizes, counts, nesting depth, arithmetic that cannot
//   overflow): input past a bound is refused like any other bad input.
// - The error text says what was wrong, in words a tester can act on ("Base64: invalid character at
//   offset 12"); it never quotes the input itself, which may be a player's data or a secret.
// - A parser does not log; the caller that decides what a refusal means logs it, once:
//   - runtime code (src/runtime) logs through rt::Log, the engine log;
//   - game code (src/framework and above) logs through Pallomir::Diagnostics::Debugger, whose lines also
//     reach the crash reporter and obey the local-log switch; only a line that must reach the engine
//     log whatever the switches (SingletonComponent's "No instance of ..." warning, say) uses rt::Log.
// - An error with more than a text (a JSON position, say) uses E: Result<nlohmann::json, JsonError>.
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace rt::data {

template <class T, class E = std::string>
class Result {
 public:
  static Result Ok(T value) {
    Result r;
    r.value_ = std::move(value);
    return r;
  }
  static Result Fail(E error) {
    Result r;
    r.error_ = std::move(error);
    if constexpr (std::is_same_v<E, std::string>) {
      if (r.error_.empty()) r.error_ = "failed";
    }
    return r;
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Default (empty) when ok.
  const E& error() const { return error_; }

  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  T value_or(T fallback) const { return value_ ? *value_ : std::move(fallback); }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return &*value_; }
  T* operator->() { return &*value_; }

 private:
  Result() = default;
  std::optional<T> value_;
  E error_{};
};

}  // namespace rt::data
