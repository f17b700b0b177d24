#pragma once
// Named messages: a name with at most one argument, delivered to every component of an object (or of
// its active hierarchy) whose class table declares a handler of that name.
#include <any>
#include <string_view>

namespace rt {

enum class SendMessageOptions { RequireReceiver = 0, DontRequireReceiver = 1 };

namespace detail {
struct World;
}

}  // namespace rt
