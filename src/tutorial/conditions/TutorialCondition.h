#pragma once
// One lesson of a condition set (`TutorialOverlayHandler::Condition`): its id (the name of its script and
// the preference key of its done flag), the stage it is offered on, and whether it is offered only once.
//
// A stage is a level's global index (1-based over all themes), or -1 and -2 for the score- and
// bomb-booster lessons of the ready popup.
#include <functional>
#include <string>

struct TutorialCondition {
  std::string id;
  std::function<bool(int stage)> func;
  bool once = true;

  TutorialCondition(std::string id, std::function<bool(int)> func, bool once)
      : id(std::move(id)), func(std::move(func)), once(once) {}

  // False when offered once and the done flag is stored; otherwise the stage test.
  bool Check(int stage) const;
  // Stores the done flag (the int 1 under the id).
  void Done() const;
};
