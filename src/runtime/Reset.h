#pragma once
// One reset for every layer's global state. Each static that outlives a test registers, next to its
// definition, a function that puts it back to its defaults:
//
//   static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "QKVRelay", &QKVRelay::Clear);
//
// and tests call rt::ResetAll() so each starts clean. Registering in the same file as the state keeps
// the two together: a static library links that file only when the state is used, and then its reset
// comes with it.
#include <string_view>

namespace rt {

// The layers in build order.
enum class Layer : int { Runtime, Framework, LevelData, Puzzle, Screens, Services, App, Popups, Tutorial, TestServer, Editor };

using ResetFn = void (*)();

// Always returns true, so it can initialise a static. A second registration under the same layer and
// name replaces the first.
bool RegisterReset(Layer layer, std::string_view name, ResetFn fn);

// Destroys every object first (OnDisable and OnDestroy run while every service still stands), then
// runs the registered resets from the highest layer down, each layer's in name order, so a layer's
// reset may still rely on the layers below it. Ends with the runtime's own world, time and clock.
void ResetAll();

// Runs one registered reset alone: a test that restarts one subsystem mid-way (reading its stored
// record back, say) without touching the rest. False, with an error logged, when none is registered.
bool ResetOne(Layer layer, std::string_view name);

// The registered names, "Layer/Name", in the order ResetAll runs them (for tests and diagnostics).
std::string ResetOrderForTests();

}  // namespace rt
