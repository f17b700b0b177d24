/*
 * Keeps a quest's progress as one stored number and tells the subscribers when SetState raises it.
 * OnEnable catches up with a goal already met, then hands the quest to the QuestManager.
 */
#include "popups/generic/Quest.h"

#include <algorithm>

#include "popups/generic/QuestManager.h"
#include "runtime/Prefs.h"

namespace Pallomir::Quest {

STATE Quest::State() const {
  int stored = rt::Prefs::GetInt(Key(), 0);
  return stored >= 2 ? STATE::REWARDED : stored == 1 ? STATE::ACHIEVED : STATE::TRACKING;
}

void Quest::SetState(STATE state) {
  // A repeated REWARDED ends here, so the handler that pays the reward does not run twice.
  if (static_cast<int>(state) <= static_cast<int>(State())) return;
  rt::Prefs::SetInt(Key(), static_cast<int>(state));
  rt::Prefs::Save();
  // A copy: a handler may remove itself.
  auto handlers = onChangeState_;
  for (auto& [id, handler] : handlers)
    if (handler) handler(this, state);
}

int Quest::AddOnChangeState(StateChanged handler) {
  int id = nextHandler_++;
  onChangeState_.emplace_back(id, std::move(handler));
  return id;
}

void Quest::RemoveOnChangeState(int id) {
  std::erase_if(onChangeState_, [id](const auto& h) { return h.first == id; });
}

void Quest::OnEnable() {
  // Stored before Register, which begins tracking only for a quest still in TRACKING.
  if (State() == STATE::TRACKING && IsAchieved()) {
    rt::Prefs::SetInt(Key(), static_cast<int>(STATE::ACHIEVED));
    rt::Prefs::Save();
  }
  QuestManager::Register(this);
}

}  // namespace Pallomir::Quest
