#pragma once
// The registry of quests: it starts and ends their tracking, announces achieved quests one after the
// other (each with the routine the hook OnAchievedQuest gives; none: the quest is dropped unseen) and
// pays a rewarded quest's reward into the wallet (not saved here).
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/tasks/SingletonComponent.h"
#include "popups/generic/Quest.h"
#include "runtime/Routine.h"

namespace Pallomir::Quest {

class QuestManager : public SingletonComponent<QuestManager> {
  RT_COMPONENT(QuestManager, SingletonComponent<QuestManager>, "Pallomir.Quest.QuestManager")

 public:
  QuestManager() = default;

  std::vector<rt::Ref<Quest>> quests;
  std::deque<rt::Ref<Quest>> displayQueue;
  bool isDisplayingBanner = false;
  rt::Ref<rt::GameObject> questObj;

  // The announcement of one achieved quest, a routine over several frames (cleared by the reset).
  inline static std::function<rt::Routine(Quest*)> OnAchievedQuest;

  static void Register(Quest* quest);
  // Ends the tracking; the quest stays in `quests`, so registering it again is ignored and the counts
  // still include it.
  static void Unregister(Quest* quest);
  static Quest* GetQuestWithID(const std::string& id);
  static const std::vector<rt::Ref<Quest>>& Quests();
  static int AchievedCount();
  static int RewardedCount();
  // Replaces the container of quest objects with a new empty "Quest".
  void ResetQuest();

 private:
  void OnChangeState(Quest* quest, STATE state);
  void Announce(Quest* quest);
  rt::Routine CoDisplay();
  std::map<const Quest*, int> subscriptions_;
  rt::Coroutine display_;
};

}  // namespace Pallomir::Quest
