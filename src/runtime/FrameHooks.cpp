/*
 * Keeps one list of callbacks sorted by phase and then order, and runs those of a phase on
 * request.
 */
#include "runtime/FrameHooks.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace rt {

namespace {
struct Hook {
  int id;
  FramePhase phase;
  int order;
  std::function<void()> fn;
};
std::vector<std::shared_ptr<Hook>>& Hooks() {
  static std::vector<std::shared_ptr<Hook>> hooks;
  return hooks;
}
int g_nextHookId = 1;
int g_runDepth = 0;
}  // namespace

int FrameHooks::Add(FramePhase phase, std::function<void()> hook, int order) {
  auto& hooks = Hooks();
  int id = g_nextHookId++;
  auto h = std::make_shared<Hook>(Hook{id, phase, order, std::move(hook)});
  // The position after the last equal entry keeps hooks of the same phase and order running in the
  // order they were added.
  auto it = std::upper_bound(hooks.begin(), hooks.end(), h, [](const auto& a, const auto& b) {
    return a->phase != b->phase ? a->phase < b->phase : a->order < b->order;
  });
  hooks.insert(it, std::move(h));
  return id;
}

void FrameHooks::Remove(int id) { std::erase_if(Hooks(), [id](const auto& h) { return h->id == id; }); }

void FrameHooks::Run(FramePhase phase) {
  // A snapshot, since a hook may add or remove hooks; the buffers are kept so a frame allocates nothing.
  static std::vector<std::shared_ptr<Hook>> buffers[4];
  if (g_runDepth >= 4) return;
  // A hook that calls Run gets the next buffer, so the list being walked stays intact; beyond four
  // levels the call does nothing.
  auto& run = buffers[g_runDepth++];
  run.clear();
  for (auto& h : Hooks())
    if (h->phase == phase) run.push_back(h);
  for (auto& h : run) h->fn();
  run.clear();
  --g_runDepth;
}

}  // namespace rt
