/*
 * Copies the goal bar's icons into a popup: Show empties the row, lays out one slot per source
 * icon and fills each with a pooled icon set by CopyFrom. The copies are held as references that
 * are tested before use.
 */
#include "app/hud/MissionRow.h"

#include "app/hud/GoalTable.h"
#include "app/hud/Mission.h"
#include "app/hud/MissionManager.h"
#include "framework/pool/QVPool.h"
#include "runtime/GameObject.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"

void MissionRow::Show(rt::Transform* container, float pitch, float y, float z, float scale) {
  static const std::vector<Mission*> kNone;
  const std::vector<Mission*>* bar = MissionManager::CurrentMissions();
  Show(container, bar ? *bar : kNone, pitch, y, z, scale);
}

void MissionRow::Show(rt::Transform* container, const std::vector<Mission*>& source, float pitch, float y, float z,
                      float scale) {
  Clear();
  std::vector<const Mission*> live;
  // Nulls are dropped before the layout, so the slots are centred on the icons that exist.
  for (const Mission* m : source)
    if (m) live.push_back(m);
  const auto slots = GoalTable::Layout(static_cast<int>(live.size()), pitch, y, z);
  for (size_t k = 0; k < live.size(); ++k) {
    Mission* copy = QVPool::GetItem<Mission>("Mission", container);
    // This slot stays empty, and later copies sit one place lower in At than in the source.
    if (!copy) continue;
    copy->CopyFrom(*live[k]);
    const float s = slots[k].scale * scale;
    copy->transform()->SetLocalPosition(slots[k].position);
    copy->transform()->SetLocalScale({s, s, 1.f});
    copy->SetIconScale(1.1f);
    copies_.emplace_back(copy);
  }
}

void MissionRow::CheckAll() {
  for (auto& ref : copies_)
    if (Mission* m = ref.get()) {
      if (m->label) m->label->gameObject()->SetActive(false);
      if (m->completeIcon) m->completeIcon->gameObject()->SetActive(true);
    }
}

void MissionRow::Clear() {
  // A copy already back in the pool is not given back again.
  for (auto& ref : copies_)
    if (Mission* m = ref.get(); m && QVPool::IsOccupied(m->gameObject())) QVPool::Abandon(m->gameObject());
  copies_.clear();
}

Mission* MissionRow::At(int k) const {
  return k >= 0 && k < Count() ? copies_[static_cast<size_t>(k)].get() : nullptr;
}
