#pragma once
// A value or a readable error, for helpers whose input comes from outside (files, peers, settings).
#include <optional>
#include <string>
#include <utility>

namespace rt::data {

template <class T>
class Result {
 public:
  static Result Ok(T value) {
    Result r;
    r.value_ = std::move(value);
    return r;
  }
  static Result Fail(std::string error) {
    Result r;
    r.error_ = std::move(error);
    if (r.error_.empty()) r.error_ = "failed";
    return r;
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Empty when ok.
  const std::string& error() const { return error_; }

  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T value_or(T fallback) const { return value_ ? *value_ : std::move(fallback); }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return &*value_; }

 private:
  Result() = default;
  std::optional<T> value_;
  std::string error_;
};

}  // namespace rt::data
