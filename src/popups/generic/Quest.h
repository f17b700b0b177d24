#pragma once
// The abstract quest component (no quest is defined by the game): a state stored under "QV_QUEST_" +
// its id that only ever rises (tracking, achieved, rewarded), announced and paid by the QuestManager.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Behaviour.h"

namespace Pallomir::Quest {

enum class STATE { TRACKING = 0, ACHIEVED = 1, REWARDED = 2 };

class Quest : public rt::Behaviour {
  RT_COMPONENT(Quest, rt::Behaviour, "Pallomir.Quest.Quest")

 public:
  static constexpr const char* SAVE_KEY_PREFIX = "QV_QUEST_";
  using StateChanged = std::function<void(Quest* quest, STATE state)>;

  std::string Key() const { return std::string(SAVE_KEY_PREFIX) + ID(); }
  // The stored state (absent: TRACKING).
  STATE State() const;
  // A state not above the stored one changes nothing; a higher one is stored, saved and announced.
  void SetState(STATE state);

  // OnChangeState: handlers by id.
  int AddOnChangeState(StateChanged handler);
  void RemoveOnChangeState(int id);

  virtual int GroupIndex() const = 0;
  virtual int Index() const = 0;
  virtual std::string Title() const = 0;
  virtual std::string Description() const = 0;
  virtual std::string RewardItemName() const = 0;
  virtual int RewardCount() const = 0;
  virtual std::string ID() const = 0;
  virtual bool IsAchieved() const { return false; }
  virtual void BeginTracking() = 0;
  virtual void EndTracking() = 0;

  // Enabled: a quest already achieved is stored as such (without an announcement), then registered.
  void OnEnable() override;

 protected:
  Quest() = default;

 private:
  std::vector<std::pair<int, StateChanged>> onChangeState_;
  int nextHandler_ = 1;
};

}  // namespace Pallomir::Quest
