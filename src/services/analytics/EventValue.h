#pragma once
// One positional value of an analytics event, in the text the analytics service receives: text as it
// is, integers in decimal, floating-point numbers in the general format with up to seven significant
// digits (36.36, 145.44), booleans as "True" / "False", and null as empty text.
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class EventValue {
 public:
  EventValue() = default;
  EventValue(std::nullptr_t) {}
  EventValue(const char* text) : text_(text ? text : ""), null_(text == nullptr) {}
  EventValue(std::string text) : text_(std::move(text)), null_(false) {}
  EventValue(std::string_view text) : text_(text), null_(false) {}
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  EventValue(T value) : text_(std::to_string(value)), null_(false) {}
  EventValue(bool value) : text_(value ? "True" : "False"), null_(false) {}
  EventValue(float value);
  EventValue(double value);

  const std::string& text() const { return text_; }
  bool isNull() const { return null_; }

 private:
  std::string text_;
  bool null_ = true;
};

using EventValues = std::vector<EventValue>;
