#pragma once
// The consent gate the loading screen runs before anything loads: calls `done` once the player has
// agreed (at once when the terms were agreed before). The services layer's gate answers here once it is
// wired in; until then every start counts as agreed.
#include <functional>
#include <utility>

inline void BeginConsent(std::function<void()> done) { done(); }
