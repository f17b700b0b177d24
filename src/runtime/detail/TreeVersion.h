#pragma once
// A number that moves on whenever the object tree changes shape: an object made, re-parented,
// re-ordered among its siblings, switched on or off, destroyed; a component added, destroyed, enabled
// or disabled. Movement, rotation and scale do not move it. Code that caches something read from
// the tree's shape (a canvas's drawing order) keeps the number it read it at and reads again once the
// number differs. It only ever grows, so no cache can match after a reset either.
#include <cstdint>

namespace rt::detail {

inline std::uint64_t treeVersion = 1;
inline void TreeChanged() { ++treeVersion; }

}  // namespace rt::detail
