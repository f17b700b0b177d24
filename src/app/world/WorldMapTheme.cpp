/*
 * Places one theme's titles and level buttons on the map and reports where they stand. Setup
 * stores the theme and its container, Update takes objects from the pool and appends them to
 * levelItems and episodeTitles, and AbandonLevelItems hands them back and empties both lists.
 * Update does not clear the lists itself, so AbandonLevelItems has to run before Update is called
 * again.
 */
#include "app/world/WorldMapTheme.h"

#include <cmath>
#include <string>

#include "app/world/EpisodeTitle.h"
#include "app/world/LevelItem.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Locale.h"
#include "framework/pool/QVPool.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "runtime/GameObject.h"
#include "runtime/tk/TextMesh.h"

using Pallomir::Diagnostics::Debugger;

rt::Vector3 WorldMapTheme::TitlePosition(int episode, int themeIndex) {
  // The pitch of 6.2 rows is five button rows plus the 1.2 rows ButtonPosition adds per episode;
  // change one and the other must follow. Episode 1 of theme 1 is the fourth title: 3 * -20.956 -
  // 0.345 = -63.213.
  return {0.f, static_cast<float>(episode + 2 * themeIndex) * (-GAP_Y) * 6.2f - 0.845f + 0.5f, -1.f};
}

rt::Vector3 WorldMapTheme::ButtonPosition(int g, int episode, int themeIndex) {
  const float x = static_cast<float>((g % W) - 2) * GAP_X + 1.5f;
  // g counts over all themes, so g / W is the row from the top of the map. For g = 20 in episode 1
  // of theme 0: 5 * -3.38 + 2 * -4.056 + 0.35 = -24.662.
  const float y = static_cast<float>(g / W) * (-GAP_Y) + static_cast<float>(episode + 1 + 2 * themeIndex) * (-GAP_Y) * 1.2f -
                  0.15f + 0.5f;
  return {x, y, -1.f};
}

float WorldMapTheme::ContentLength(int levels) {
  // Both counts round up: 41 levels make 3 episodes and 11 rows, so the length is 3.38 * (3.9 +
  // 11) + 2 = 52.362.
  const int episodes = (levels + 19) / 20, rows = (levels + 3) / 4;
  return std::fabs(GAP_Y * (static_cast<float>(episodes) * 1.3f + static_cast<float>(rows))) + 2.f;
}

void WorldMapTheme::Setup(rt::Transform* container, Data::Theme* t) {
  if (HasItems()) return;
  levelContainer = container;
  theme = t;
  if (!theme || theme->episodes.empty()) return;
  Data::Theme* next = theme->Next();
  const Data::Episode& last = *theme->episodes.back();
  if (next && !next->record().IsOpened && !last.levels.empty() && last.levels.back()->record().Cleared) {
    next->record().IsOpened = true;
    next->SaveContext();
  }
}

void WorldMapTheme::Update() {
  Debugger::Assert(theme != nullptr, "WorldMapTheme.Update : theme is null");
  if (!theme) return;
  Data::Root* root = ::Root::Data();
  const int maxLevel = root ? root->maxLevel : 0;
  Data::Level* lastOpened = root ? root->GetLastOpenedLevel() : nullptr;
  const int t = theme->Index();
  rt::Transform* container = levelContainer.get();
  for (size_t e = 0; e < theme->episodes.size(); ++e) {
    const Data::Episode& episode = *theme->episodes[e];
    const int ep = static_cast<int>(e);
    auto* title = QVPool::GetItem<EpisodeTitle>(kTitlePool, container);
    if (title) {
      title->transform()->SetLocalPosition(TitlePosition(ep, t));
      title->SetGround(t);
      title->SetThemeBackground(theme->id);
      episodeTitles.emplace_back(title->gameObject());
    }
    bool named = false;
    for (Data::Level* level : episode.levels) {
      const int g = theme->baseIndex + level->Index();
      // g starts at 0 while maxLevel is a count, hence the + 1. The first level past it ends the
      // whole layout, so later episodes get no title either.
      if (g + 1 > maxLevel) return;
      if (!named && title && title->text) {
        // The episode's name in the player's language (the name itself when the table has none).
        title->text->SetText(Locale::GetString(episode.name).value_or(episode.name));
        title->text->Commit();
        named = true;
      }
      auto* item = QVPool::GetItem<LevelItem>(LevelItem::kPoolName, container);
      Debugger::Assert(item != nullptr, "WorldMapTheme.Update : no level button");
      if (!item) continue;
      item->transform()->SetLocalPosition(ButtonPosition(g, ep, t));
      item->UpdateItem(t, level->Index());
      levelItems.emplace_back(item);
      if (level == lastOpened) item->ActiveEffect();
    }
  }
}

void WorldMapTheme::AbandonLevelItems() {
  for (auto& item : levelItems)
    if (LevelItem* i = item.get()) QVPool::Abandon(i->gameObject());
  for (auto& title : episodeTitles)
    if (rt::GameObject* g = title.get()) QVPool::Abandon(g);
  levelItems.clear();
  episodeTitles.clear();
}

float WorldMapTheme::MaxY() const {
  const LevelItem* first = levelItems.empty() ? nullptr : levelItems.front().get();
  return first ? first->transform()->position().y : 0.f;
}

// Relies on Update appending buttons from the top down, and moves with the scroll because the
// height is in world space.
float WorldMapTheme::MinY() const {
  const LevelItem* last = levelItems.empty() ? nullptr : levelItems.back().get();
  return last ? last->transform()->position().y : 0.f;
}

bool WorldMapTheme::IsViewTheme(float scrollY) const {
  if (levelItems.empty()) return false;
  return scrollY <= MaxY() && scrollY >= MinY();
}
