/*
 * Holds two separate widgets that share no state. ThemeArea picks between coming soon, locked and
 * open from the theme's level counts, and is redrawn by Invalidate, which UpdateArea calls after
 * storing the theme. AreaTitle centres an icon and a text as one row and reports the height it
 * takes up. Its layout depends on the text's measured width, so SetTitle recomputes it for each
 * new text.
 */
#include "app/world/ThemeArea.h"

#include <algorithm>
#include <cctype>

#include "app/root/AppArt.h"
#include "leveldata/LevelTree.h"
#include "runtime/GameObject.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/tk/TextMesh.h"
#include "screens/scene/Scene.h"

namespace {
constexpr std::string_view kAtlas = "world";
constexpr float kGap = 0.2f;
}  // namespace

// Area 1 starts at index 30; a negative index, or one above 3, gives 9999.
int ThemeArea::AreaStartLevelIndex(int a) {
  constexpr int start[] = {0, 30, 60, 100};
  return a >= 0 && a < 4 ? start[a] : 9999;
}

int ThemeArea::GetRequireLevelCount(THEME_AREA a) {
  constexpr int need[] = {30, 60, 100};
  const int i = static_cast<int>(a);
  return i >= 0 && i < 3 ? need[i] : 9999;
}

void ThemeArea::Awake() {
  // References already set are kept; only empty ones are looked up on this object.
  if (!boxCollider) boxCollider = gameObject()->GetComponent<rt::BoxCollider>();
  if (!buttonImage) buttonImage = gameObject()->GetComponent<rt::tk::Sprite>();
}

void ThemeArea::UpdateArea(Data::Theme* t) {
  theme = t;
  Invalidate();
}

void ThemeArea::Invalidate() {
  // Without a theme the button keeps its present look. Call this again after the theme's progress
  // changes.
  if (!theme) return;
  auto show = [](auto& ref, bool on) {
    if (ref) ref->gameObject()->SetActive(on);
  };
  auto look = [this](bool open, int n) {
    // The locked picture has no number, so n matters only when open. Picture and collider change
    // together, so a locked area takes no taps.
    if (buttonImage) buttonImage->SetSprite(open ? "btn_episode_open" + std::to_string(n) : std::string("btn_episode_locked"));
    if (boxCollider) boxCollider->SetEnabled(open);
  };
  // Tested before progress: area TWO needs 60 levels to exist, however many are cleared.
  if (theme->LevelCount() < GetRequireLevelCount(area)) {
    look(false, 0);
    show(areaNumber, false);
    if (comingSoon) comingSoon->SetActive(true);
    return;
  }
  const int n = static_cast<int>(area) + 1;
  // Area ONE needs no cleared levels, TWO needs 30 and THREE needs 60.
  const bool open = area == THEME_AREA::ONE || theme->ClearedLevelCount() >= (area == THEME_AREA::TWO ? 30 : 60);
  look(open, n);
  show(areaNumber, true);
  if (comingSoon) comingSoon->SetActive(false);
}

// Dimensions are in pixels, 100 to a unit: the template's 64 becomes 0.64.
float AreaTitle::IconWidth() const { return icon ? icon->dimensions().x * 0.01f : 0.f; }
float AreaTitle::IconHeight() const { return icon ? icon->dimensions().y * 0.01f : 0.f; }

void AreaTitle::Awake() {
  if (rt::GameObject* soon = comingSoon.get()) {
    soon->transform()->SetLocalPosition({0.f, -0.5f - IconHeight(), 0.f});
    // Measured after placing the marker and kept, so Height need not measure again.
    comingSoonHeight = Scene::GetRenderBound(soon).size().y;
  }
}

const std::string& AreaTitle::Title() const {
  // A static empty text gives the returned reference something lasting to point at when there is
  // no title.
  static const std::string none;
  return title ? title->text() : none;
}

void AreaTitle::SetTitle(const std::string& text) {
  if (!title) return;
  title->SetText(text);
  // Committed before measuring, so the bounds below are those of the new text.
  title->Commit();
  const float titleWidth = title->GetBounds().size().x * title->transform()->localScale().x;
  // With an icon of 0.64 and a text 2 wide, w is 2.84: the icon starts at -1.42, the text at
  // -0.58, and the row ends at 1.42.
  const float w = IconWidth() + titleWidth + kGap;
  if (mask) mask->size = {w + 1.5f, 1.f, 0.2f};
  if (icon) icon->transform()->SetLocalPosition({-w / 2.f, 0.f, 0.f});
  title->transform()->SetLocalPosition({-w / 2.f + IconWidth() + kGap, 0.f, 0.f});
}

float AreaTitle::Height() const {
  const bool soon = comingSoon && comingSoon->activeSelf();
  // The 0.5 is the gap that Awake leaves between icon and marker; keep the two equal.
  return IconHeight() + (soon ? comingSoonHeight + 0.5f : 0.f);
}

void AreaTitle::EnableComingSoon(bool on) {
  if (comingSoon) comingSoon->SetActive(on);
}

void AreaTitle::UpdateTitle(const Data::Theme& theme, int areaIndex) {
  std::string key;
  // Lower-cased with spaces dropped, "Two Words" gives "icon_twowords". The shown title keeps the
  // name as it is and counts from 1.
  for (char c : theme.name)
    if (c != ' ') key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (icon) icon->SetSprite("icon_" + key);
  SetTitle(theme.name + " " + std::to_string(areaIndex + 1));
}

void AreaTitle::BuildTemplate(rt::GameObject& root) {
  auto* t = root.AddComponent<AreaTitle>();
  auto* icon = AppArt::Child(root.transform(), "icon")->AddComponent<rt::tk::SlicedSprite>();
  icon->SetSprite(rt::tk::SpriteCollection::Load(kAtlas), "icon_theme_0");
  // SetTitle positions icon and text by their left edges, so both need this left anchor.
  icon->SetAnchor(rt::tk::Anchor::MiddleLeft);
  icon->SetDimensions({64.f, 64.f});
  t->icon = icon;
  t->title = AppArt::AddText(root.transform(), "title", "", {0.f, 0.f, 0.f}, 0.6f, rt::Color::white());
  t->title->SetAnchor(rt::tk::Anchor::MiddleLeft);
  t->mask = root.AddComponent<rt::BoxCollider>();
  t->comingSoon = AppArt::AddSprite(root.transform(), "comingSoon", kAtlas, "comingsoon", {}, 0.5f)->gameObject();
}
