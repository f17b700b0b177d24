/*
 * Links quests to the wallet and the achievement banner. Register subscribes to a quest's state
 * changes; OnChangeState then either queues an achieved quest for CoDisplay or pays a rewarded
 * one. The static methods work on the singleton and fall back to doing nothing, null, zero or an
 * empty list when there is none.
 */
#include "popups/generic/QuestManager.h"

#include <algorithm>

#include "framework/store/Wallet.h"
#include "runtime/GameObject.h"
#include "runtime/Reset.h"

namespace Pallomir::Quest {

namespace {
const bool kReset = rt::RegisterReset(rt::Layer::Popups, "QuestManager", [] { QuestManager::OnAchievedQuest = nullptr; });

bool Contains(const std::vector<rt::Ref<Quest>>& list, const Quest* q) {
  return std::any_of(list.begin(), list.end(), [q](const rt::Ref<Quest>& r) { return r.get() == q; });
}
}  // namespace

void QuestManager::Register(Quest* quest) {
  QuestManager* m = Instance();
  // A quest already in the list is skipped, so it has one subscription and its reward is paid
  // once.
  if (!m || !quest || Contains(m->quests, quest)) return;
  rt::Ref<QuestManager> self(m);
  m->subscriptions_[quest] = quest->AddOnChangeState([self](Quest* q, STATE s) {
    if (QuestManager* mm = self.get()) mm->OnChangeState(q, s);
  });
  // A quest stored as achieved or rewarded is listed without being tracked again.
  if (quest->State() == STATE::TRACKING) quest->BeginTracking();
  m->quests.emplace_back(quest);
}

void QuestManager::Unregister(Quest* quest) {
  QuestManager* m = Instance();
  if (!m || !quest || !Contains(m->quests, quest)) return;
  if (auto it = m->subscriptions_.find(quest); it != m->subscriptions_.end()) {
    quest->RemoveOnChangeState(it->second);
    m->subscriptions_.erase(it);
  }
  if (quest->State() == STATE::TRACKING) quest->EndTracking();
}

Quest* QuestManager::GetQuestWithID(const std::string& id) {
  // The list can hold references whose quest is gone, hence the null test here and in the counts.
  for (const rt::Ref<Quest>& q : Quests())
    if (q && q->ID() == id) return q.get();
  return nullptr;
}

const std::vector<rt::Ref<Quest>>& QuestManager::Quests() {
  static const std::vector<rt::Ref<Quest>> none;
  QuestManager* m = Instance();
  return m ? m->quests : none;
}

int QuestManager::AchievedCount() {
  int n = 0;
  for (const rt::Ref<Quest>& q : Quests())
    if (q && q->State() == STATE::ACHIEVED) ++n;
  return n;
}

int QuestManager::RewardedCount() {
  int n = 0;
  for (const rt::Ref<Quest>& q : Quests())
    if (q && q->State() == STATE::REWARDED) ++n;
  return n;
}

void QuestManager::ResetQuest() {
  if (rt::GameObject* old = questObj.get()) rt::DestroyImmediate(old);
  questObj = rt::GameObject::Create("Quest", transform());
}

void QuestManager::OnChangeState(Quest* quest, STATE state) {
  if (state == STATE::ACHIEVED) {
    // Tracking stops on the rise to ACHIEVED; Unregister ends it only for quests still in
    // TRACKING, so it is not ended twice.
    quest->EndTracking();
    Announce(quest);
  } else if (state == STATE::REWARDED) {
    Pallomir::Wallet::Gain(quest->RewardItemName(), quest->RewardCount(), "", 0.f);
  }
}

void QuestManager::Announce(Quest* quest) {
  displayQueue.emplace_back(quest);
  // While the routine runs, a new quest only joins the queue, and the loop in CoDisplay picks it
  // up in turn.
  if (!isDisplayingBanner) display_ = StartCoroutine(CoDisplay());
}

rt::Routine QuestManager::CoDisplay() {
  isDisplayingBanner = true;
  while (!displayQueue.empty()) {
    rt::Ref<Quest> quest = displayQueue.front();
    // Taken off before the banner is awaited, so quests added meanwhile line up behind it.
    displayQueue.pop_front();
    if (OnAchievedQuest && quest) co_yield OnAchievedQuest(quest.get());
  }
  isDisplayingBanner = false;
}

}  // namespace Pallomir::Quest
