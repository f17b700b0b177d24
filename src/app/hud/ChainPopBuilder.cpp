/*
 * Collects touch items by walking the transform tree, sorts them by world height and turns the
 * list into one tween sequence per enable. Awake fills items; the coroutine started by OnEnable
 * searches again only when the list is empty. The object's name serves as the sequence id, which
 * is how a new run finds and completes the previous one.
 */
#include "app/hud/ChainPopBuilder.h"

#include <algorithm>

#include "runtime/GameObject.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tween/Tweens.h"

void ChainPopBuilder::Awake() { Init(); }

void ChainPopBuilder::OnEnable() { StartCoroutine(AnimateChainPop()); }

void ChainPopBuilder::Init() {
  GetUIItem(transform());
  RemoveItemsByIgnoreList();
  ArrangeItems(IsAscending());
}

void ChainPopBuilder::GetUIItem(rt::Transform* item) {
  if (!item) return;
  // Init can run more than once on the same list, so an item already present is not added twice.
  if (item->gameObject()->GetComponent<rt::tk::UIItem>() &&
      std::none_of(items.begin(), items.end(), [item](const rt::Ref<rt::Transform>& t) { return t.get() == item; }))
    items.emplace_back(item);
  for (rt::Transform* child : item->children()) GetUIItem(child);
}

void ChainPopBuilder::RemoveItemsByIgnoreList() {
  if (ignoreList.empty()) return;
  std::erase_if(items, [this](const rt::Ref<rt::Transform>& t) {
    if (!t) return true;
    return std::any_of(ignoreList.begin(), ignoreList.end(), [&t](const rt::Ref<rt::Transform>& ignored) {
      return ignored && ignored->gameObject()->name() == t->gameObject()->name();
    });
  });
}

void ChainPopBuilder::ArrangeItems(bool isAscending) {
  // Null entries must go before the sort, because the comparison dereferences both sides.
  std::erase_if(items, [](const rt::Ref<rt::Transform>& t) { return !t; });
  std::sort(items.begin(), items.end(), [isAscending](const rt::Ref<rt::Transform>& a, const rt::Ref<rt::Transform>& b) {
    return isAscending ? a->position().y < b->position().y : a->position().y > b->position().y;
  });
}

bool ChainPopBuilder::IsSamePositionWithPrevItem(const rt::Transform* item) const {
  // The comparison is exact and looks one entry back, so it finds a row only while items is sorted
  // by height.
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == item) return i > 0 && items[i - 1] && items[i - 1]->position().y == item->position().y;
  return false;
}

rt::tw::Tween* ChainPopBuilder::MakeTweener(rt::Transform* item) {
  rt::Ref<rt::Transform> ref(item);
  const rt::Vector3 scale = item->localScale();
  return rt::tw::DOScale(item, rt::Vector3{0, 0, 0}, 0.2f)
      ->From()
      ->SetEase(rt::tw::Ease::InQuad)
      ->OnStart([ref] {
        if (rt::Transform* t = ref.get(); t && !t->gameObject()->activeSelf()) t->gameObject()->SetActive(true);
      })
      ->OnComplete([this, ref, scale] {
        if (rt::Transform* t = ref.get()) {
          t->SetLocalScale(scale);
          AnimateLikePudding(t);
        }
      });
}

rt::tw::Tween* ChainPopBuilder::AnimateLikePudding(rt::Transform* item) {
  const rt::Vector3 scale = item->localScale();
  item->SetLocalScale(scale * 0.95f);
  return rt::tw::DOScale(item, scale, 0.2f)->SetEase(rt::tw::Ease::InOutBack);
}

rt::Routine ChainPopBuilder::AnimateChainPop() {
  rt::tw::Complete(gameObject()->name());
  if (items.empty()) {
    co_yield rt::WaitForSeconds{0.01f};
    Init();
  }
  rt::tw::Sequence* seq = rt::tw::NewSequence();
  seq->SetId(gameObject()->name());
  int r = 0;
  for (auto& ref : items) {
    rt::Transform* item = ref.get();
    if (!item) continue;
    const int same = IsSamePositionWithPrevItem(item) ? 1 : 0;
    // Here r counts the rows begun so far. For heights 3, 3, 2 with no start delay and an interval
    // of 0.03, the items start at 0, 0 and 0.03: the second is in the first one's row and so
    // subtracts 1.
    seq->Insert(popIntervalSec * static_cast<float>(r - same) + delaySecOnStart, MakeTweener(item));
    r += 1 - same;
  }
  seq->Play();
}
