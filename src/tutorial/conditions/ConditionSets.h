#pragma once
// The four condition sets, as tables of (lesson id, stage) in priority order. Only set A is ever built by
// the game; B, C and D have builders that nothing calls (TutorialOverlayHandler::MakeConditionsB..D).
#include <span>

struct ConditionRow {
  const char* id;
  int stage;
};

namespace ConditionSets {
std::span<const ConditionRow> A();
std::span<const ConditionRow> B();
std::span<const ConditionRow> C();
std::span<const ConditionRow> D();
}  // namespace ConditionSets
