/*
 * Formats floating-point values; seven digits let 36.36f read "36.36", where nine would show
 * "36.3600006".
 */
#include "services/analytics/EventValue.h"

#include <cstdio>

namespace {
std::string General(double v, int digits) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  return buf;
}
}  // namespace

EventValue::EventValue(float value) : text_(General(value, 7)), null_(false) {}
EventValue::EventValue(double value) : text_(General(value, 15)), null_(false) {}
