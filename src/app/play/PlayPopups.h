#pragma once
// A popup's result as the play screen reads it: the value when it is of the expected type, else the
// caller's "otherwise" value, with an error naming the popup (a popup of another layer that closes with
// the wrong type must not stall the level).
#include <string>

#include "runtime/Any.h"
#include "runtime/Log.h"

namespace PlayPopups {

template <class T>
T Result(const rt::Any& result, const char* popup, T otherwise) {
  if (const T* value = rt::AnyAs<T>(result)) return *value;
  rt::Log::Error(std::string("PlaySceneHandler : the result of ") + popup +
                 (result.has_value() ? " is of another type" : " is missing") + "; the other branch is taken.");
  return otherwise;
}

}  // namespace PlayPopups
