/*
 * Builds a centred row of goal icons under a container and keeps references to them in icons_.
 * Show clears the old row first, then gives each goal a picture, a number and a check mark, of
 * which the number or the mark is active. CheckAll later finds those two children by name and
 * switches them, so the names used in both places must agree.
 */
#include "popups/common/GoalRow.h"

#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "popups/common/GoalSlots.h"
#include "popups/common/PopupKit.h"
#include "runtime/GameObject.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"

std::vector<MissionGoal> GoalRow::CurrentGoals() {
  GameManager* gm = QKVUtils::GM;
  return gm ? gm->PlayOverlay()->CurrentMissions() : std::vector<MissionGoal>{};
}

// The index matters only for ingredients, blockers and jewels. Blocker indices outside 0 to 2 fall
// back to blocker_0, and unknown jewel colours to the coin block.
std::string GoalRow::SpriteName(GAME_MODE mode, int index) {
  switch (mode) {
    case GAME_MODE::SNOW: return "obstacle_wood_01";
    case GAME_MODE::CUPCAKE: return "cupcake_04";
    case GAME_MODE::CANDYJAR: return "icon_goal_candyjar";
    case GAME_MODE::PUZZLE: return "mission_choco_01";
    case GAME_MODE::SNOWMAN: return "obstacle_monster_01";
    case GAME_MODE::PENGUIN: return "butterfly";
    case GAME_MODE::PACKAGE: return "mission_pack";
    case GAME_MODE::INGREDIENT: return index == 0 ? "collect_01_re" : "collect_02_re";
    case GAME_MODE::BLOCKER: return index >= 0 && index <= 2 ? "blocker_" + std::to_string(index) : "blocker_0";
    case GAME_MODE::CAGE: return "wire_cage";
    case GAME_MODE::DOUGHNUT: return "blocker_0";
    case GAME_MODE::GETTIMEBOMB: return "timebomb_mission";
    case GAME_MODE::JEWEL: {
      std::string name = GoalSlots::GetBlockName(index);
      return name.empty() ? "block_coin" : name;
    }
    case GAME_MODE::BONUS: return "coins";
    default: return "";
  }
}

void GoalRow::Show(rt::Transform* container, float pitch, float scale) { Show(container, CurrentGoals(), pitch, scale); }

void GoalRow::Show(rt::Transform* container, const std::vector<MissionGoal>& goals, float pitch, float scale) {
  Clear();
  if (!container) return;
  const int n = static_cast<int>(goals.size());
  for (int k = 0; k < n; ++k) {
    const MissionGoal& g = goals[static_cast<size_t>(k)];
    rt::GameObject* icon = rt::GameObject::Create("Mission", container);
    // Centres the row on the container: three icons at pitch 2 stand at x = -2, 0 and 2.
    icon->transform()->SetLocalPosition({pitch * static_cast<float>(k) - pitch * static_cast<float>(n - 1) * 0.5f, 0.f, -1.f});
    icon->transform()->SetLocalScale({scale, scale, 1.f});
    std::string sprite = SpriteName(g.mode, g.index);
    // A kind without a picture shows coins, so its number still has an icon.
    PopupKit::Sprite(icon->transform(), "icon", sprite.empty() ? "coins" : sprite, {0.f, 0.08f, 0.f}, 0.62f);
    bool met = g.count <= 0;
    rt::tk::TextMesh* label = PopupKit::Text(icon->transform(), "label", std::to_string(g.count), {0.f, -0.45f, -0.05f}, 0.38f,
                                             PopupKit::kInk, true);
    label->gameObject()->SetActive(!met);
    rt::tk::Sprite* check = PopupKit::Sprite(icon->transform(), "completeIcon", "check_mark", {0.32f, -0.3f, -0.06f}, 0.6f);
    check->gameObject()->SetActive(met);
    icons_.emplace_back(icon);
  }
}

void GoalRow::CheckAll() {
  // An icon may already be gone with its container; its reference then yields null and is skipped.
  for (auto& ref : icons_)
    if (rt::GameObject* icon = ref.get()) {
      if (rt::Transform* l = icon->transform()->Find("label")) l->gameObject()->SetActive(false);
      if (rt::Transform* c = icon->transform()->Find("completeIcon")) c->gameObject()->SetActive(true);
    }
}

void GoalRow::Clear() {
  for (auto& ref : icons_)
    if (rt::GameObject* icon = ref.get()) {
      // Hidden before it is destroyed, so the old icon is out of sight whenever the destruction
      // takes effect.
      icon->SetActive(false);
      rt::Destroy(icon);
    }
  icons_.clear();
}

// The range is checked before the cast, as a negative k would become a huge index.
rt::GameObject* GoalRow::At(int k) const { return k >= 0 && k < Count() ? icons_[static_cast<size_t>(k)].get() : nullptr; }
