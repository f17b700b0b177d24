#pragma once
// Text forms for the inspection tables the test-automation server reads (properties by name).
#include <string>

#include "runtime/Math.h"
#include "runtime/TypeRegistry.h"
#include "runtime/data/NumberFormat.h"

namespace rt::ui::detail {

inline std::string BoolText(bool b) { return b ? "True" : "False"; }
inline std::string FloatText(float f) { return data::FormatShortest(f); }
inline std::string ColorText(const Color& c) {
  return "RGBA(" + FloatText(c.r) + ", " + FloatText(c.g) + ", " + FloatText(c.b) + ", " + FloatText(c.a) + ")";
}

// A property of T read through a member: Prop<Text>("text", [](const Text& t) { return t.text(); }).
template <class T, class F>
PropertyEntry Prop(const char* name, F f) {
  return {name, [f](const Component* c) { return f(*static_cast<const T*>(c)); }};
}

}  // namespace rt::ui::detail
