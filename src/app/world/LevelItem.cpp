/*
 * Shows one level's state on a pooled button and passes its taps on. UpdateItem looks up the theme
 * and level by number, keeps both pointers for OnClick, and sets every changing part from the
 * level's record and goals. ActiveEffect then turns the button into the current-level highlight,
 * so it has to run after UpdateItem, which switches the highlight off. BuildTemplate creates the
 * parts these methods show and hide.
 */
#include "app/world/LevelItem.h"

#include <string>

#include "app/root/AppArt.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Profile.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "runtime/GameObject.h"
#include "runtime/Reset.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"

rt::tk::UIEvent<Data::Theme*, Data::Level*> LevelItem::onClickLevel;

RT_MESSAGES(LevelItem, {"OnClick", &LevelItem::OnClick});

namespace {

constexpr std::string_view kAtlas = "world";

// The event is static and outlives the buttons, so a reset has to drop its listeners. The constant
// exists to run the registration at static initialisation.
const bool kReset = rt::RegisterReset(rt::Layer::App, "LevelItem", [] { LevelItem::onClickLevel.Clear(); });

// Both overloads ignore a missing part, so callers need not test each reference.
void Show(const rt::Ref<rt::tk::Sprite>& s, bool on) {
  if (s) s->gameObject()->SetActive(on);
}
void Show(const rt::Ref<rt::GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}

// The goal of a level as its icon shows it; a two-goal level names both.
struct GoalIcons {
  const char* one = nullptr;
  const char* two[2] = {nullptr, nullptr};
};

// The order of the tests decides the single icon: package, then puzzle, then treasure. A bonus
// level with none of these leaves it null.
GoalIcons IconsOf(const Data::Level& l) {
  GoalIcons g;
  const bool puzzle = !l.puzzleInfos.empty();
  if (l.isPackageGame)
    g.one = "icon_level_pack";
  else if (puzzle)
    g.one = "icon_level_choco";
  else if (l.isTreasureGame)
    g.one = "icon_level_marsh";
  else if (!l.isBonusGame)
    g.one = "icon_level_quelb";
  // At most two goals are named: a level with all three shows package and puzzle, because that
  // pair is tested first.
  if (l.isPackageGame && puzzle) {
    g.two[0] = "icon_level_pack";
    g.two[1] = "icon_level_choco";
  } else if (l.isPackageGame && l.isTreasureGame) {
    g.two[0] = "icon_level_pack";
    g.two[1] = "icon_level_marsh";
  } else if (puzzle && l.isTreasureGame) {
    g.two[0] = "icon_level_choco";
    g.two[1] = "icon_level_marsh";
  }
  return g;
}

}  // namespace

void LevelItem::Awake() { boxCollider = gameObject()->GetComponent<rt::BoxCollider>(); }

void LevelItem::UpdateItem(int themeNum, int levelNum) {
  Data::Root* root = ::Root::Data();
  theme = root ? root->ThemeAt(themeNum) : nullptr;
  level = theme ? theme->LevelAt(levelNum) : nullptr;
  // An earlier use of this pooled object may have left these on, so they are switched off before
  // the level is even checked.
  Show(curEffect, false);
  Show(startButton, false);
  Show(bonusMissionIcon, false);
  if (!level) return;

  // A record may say more than the tree allows (a cleared level in a closed theme, a grade out of
  // range): the button shows what it can, and nothing is written back.
  const bool opened = level->Opened();
  const auto& record = level->record();
  const bool cleared = record.Cleared;
  // The clamp keeps the grade within the three stars: a recorded 5 counts as 3.
  const int grade = std::clamp(record.Grade, 0, 3);
  Show(emptyStars, true);
  // Grade 2 lights stars 0 and 1, and the third place shows its empty slot. A closed or uncleared
  // level lights none.
  for (int i = 0; i < 3; ++i) Show(stars[i], opened && cleared && i < grade);

  GoalIcons icons = IconsOf(*level);
  if (icons.one && mission) mission->SetSprite(icons.one);
  if (level->isBonusGame) Show(bonusMissionIcon, true);
  const bool two = icons.two[0] != nullptr;
  for (int i = 0; i < 2; ++i) {
    if (two && missions[i]) missions[i]->SetSprite(icons.two[i]);
    Show(missions[i], two);
  }
  // The single icon and the pair exclude each other; the pair wins when both are set.
  Show(mission, !two);

  Show(bgCoverForLocked, !opened);
  if (!opened && level->isBonusGame) Show(bonusMissionIcon, true);

  // Only the alpha depends on the lock; the colour stays the same. It is set on each update
  // because a reused button may last have shown a locked level.
  const rt::Color tint(kMissionR, kMissionG, kMissionB, opened ? 1.f : kLockedAlpha);
  if (mission) mission->SetColor(tint);
  for (auto& m : missions)
    if (m) m->SetColor(tint);

  if (number) {
    const int n = level->GlobalIndex();
    number->SetText(std::to_string(n));
    number->Commit();
    // Three-digit numbers are drawn smaller: 99 gets 0.65 and 100 gets 0.55.
    const float s = n >= 100 ? 0.55f : 0.65f;
    number->transform()->SetLocalScale({s, s, 1.f});
    number->gameObject()->SetActive(true);
  }

  // This has to come after the icon code above, since the ribbon of a cleared bonus level replaces
  // the icons just shown.
  const bool clearedBonus = level->isBonusGame && cleared;
  Show(ribbon, clearedBonus);
  if (clearedBonus) {
    Show(bonusMissionIcon, false);
    Show(mission, false);
    for (auto& m : missions) Show(m, false);
  }

  // The cheat profile makes locked levels tappable as well, but a cleared bonus level stays
  // untappable even then.
  if (boxCollider) boxCollider->SetEnabled((opened || Pallomir::Profile::IsEnableCheat()) && !clearedBonus);
}

void LevelItem::OnClick(rt::tk::UIItem*) {
  // Sends the pointers stored by the last UpdateItem, so the listener gets the level the button
  // currently shows.
  if (onClickLevel.count() > 0) onClickLevel.Invoke(theme, level);
}

// The start button and highlight take the place of the goal icons. The next UpdateItem brings the
// icons back.
void LevelItem::ActiveEffect() {
  Show(curEffect, true);
  Show(startButton, true);
  Show(mission, false);
  for (auto& m : missions) Show(m, false);
  Show(bonusMissionIcon, false);
}

void LevelItem::BuildTemplate(rt::GameObject& root) {
  rt::Transform* t = root.transform();
  auto* item = root.AddComponent<LevelItem>();
  item->curEffect = AppArt::AddSprite(t, "curEffect", kAtlas, "level_current", {0.f, 0.f, 0.3f})->gameObject();
  item->background = AppArt::AddSprite(t, "background", kAtlas, "level_bg", {0.f, 0.f, 0.2f});
  item->number = AppArt::AddText(t, "number", "1", {0.f, 0.22f, 0.f}, 1.25f, rt::Color::white());
  rt::GameObject* empty = AppArt::Child(t, "emptyStars", {0.f, -0.95f, -0.05f});
  for (int i = 0; i < 3; ++i) {
    // The three slots sit at x -0.62, 0 and 0.62, with the middle one 0.12 lower.
    const float x = (static_cast<float>(i) - 1.f) * 0.62f;
    const float y = i == 1 ? -0.12f : 0.f;
    AppArt::AddSprite(empty->transform(), "slot" + std::to_string(i), kAtlas, "level_star_empty", {x, y, 0.f});
    // The star hangs on the root, not on emptyStars, so it repeats that object's -0.95 to land on
    // its slot. Its smaller z draws it in front.
    item->stars[i] = AppArt::AddSprite(t, "star" + std::to_string(i), kAtlas, "level_star", {x, -0.95f + y, -0.1f});
  }
  item->emptyStars = empty;
  item->mission = AppArt::AddSprite(t, "mission", kAtlas, "icon_level_quelb", {0.86f, 0.9f, -0.1f});
  item->missions[0] = AppArt::AddSprite(t, "missions0", kAtlas, "icon_level_pack", {0.55f, 0.95f, -0.1f}, 0.8f);
  item->missions[1] = AppArt::AddSprite(t, "missions1", kAtlas, "icon_level_choco", {1.05f, 0.8f, -0.12f}, 0.8f);
  item->bonusMissionIcon = AppArt::AddSprite(t, "bonusMissionIcon", kAtlas, "icon_bonus", {-0.86f, 0.9f, -0.1f})->gameObject();
  item->bgCoverForLocked = AppArt::AddSprite(t, "bgCoverForLocked", kAtlas, "level_lock", {0.f, 0.f, -0.2f});
  item->ribbon = AppArt::AddSprite(t, "ribbon", kAtlas, "level_ribbon", {0.f, -0.2f, -0.3f});
  item->startButton = AppArt::AddSprite(t, "startButton", kAtlas, "level_start", {0.f, 1.45f, -0.3f})->gameObject();
  // The button is the whole object: its collider takes the taps; its presses also reach the map's
  // scroll area above it, so a drag that starts on a button scrolls the map.
  AppArt::MakeButton(&root, &root, "OnClick", {2.4f, 2.4f})->isChildOfAnotherUIItem = true;
}
