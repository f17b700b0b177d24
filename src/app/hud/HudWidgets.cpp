/*
 * Assembles the play overlay's widgets from HudKit pieces and wires the parts into the fields of
 * their components. BuildTopPanel is the entry that places the counter, goal bar, score bar and
 * settings button and returns pointers to them. The goal icon and the goal-met burst are
 * registered as templates instead, to be built when they are instantiated. Positions are local to
 * each parent, and a smaller z lies nearer the viewer. The texts, numbers and sprites given here
 * are starting values.
 */
#include "app/hud/HudWidgets.h"

#include "app/hud/HudKit.h"
#include "app/hud/Mission.h"
#include "app/hud/MissionManager.h"
#include "app/hud/ScoreProgress.h"
#include "app/hud/SettingButton.h"
#include "app/hud/TimeOrMove.h"
#include "app/hud/ToggleButton.h"
#include "pieces/effects/ParticlePlayer.h"
#include "runtime/GameObject.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"

using HudKit::kHudAtlas;

namespace HudWidgets {

namespace {

const rt::Color kInk{0.29f, 0.16f, 0.09f, 1.f};
const rt::Color kGold{1.f, 0.85f, 0.3f, 1.f};

// Drawing orders within the overlay: panels, then icons, then numbers, then effects.
constexpr int kPlateOrder = 2;
constexpr int kIconOrder = 5;
constexpr int kTextOrder = 10;
constexpr int kEffectOrder = 20;

void BuildMission(rt::GameObject& root) {
  auto* m = root.AddComponent<Mission>();
  m->icon = HudKit::Sprite(root.transform(), "icon", kHudAtlas, "block_red", {0.f, 0.15f, 0.f}, kIconOrder);
  // The check mark overlaps the icon's lower right corner, so it is drawn one order higher and a
  // little nearer.
  m->completeIcon = HudKit::Sprite(root.transform(), "check", kHudAtlas, "mission_check", {0.5f, -0.3f, -0.1f}, kIconOrder + 1);
  m->completeIcon->gameObject()->SetActive(false);
  m->label = HudKit::Text(root.transform(), "label", "0", 0.5f, kInk, {0.f, -0.78f, -0.1f}, kTextOrder);
}

void BuildGoalMetBurst(rt::GameObject& root) {
  auto* player = root.AddComponent<ParticlePlayer>();
  // Burst creates systems that do not play on their own, so both are listed with the
  // ParticlePlayer.
  player->particleSystems.push_back(HudKit::Burst(root.transform(), "Sparkles", kGold, 18, 3.f, kEffectOrder));
  player->particleSystems.push_back(HudKit::Burst(root.transform(), "Glints", rt::Color::white(), 8, 1.5f, kEffectOrder));
}

// A toggle of the settings strip: its "on" and "off" pictures, a touch item, the message to the fan.
ToggleButton* StripToggle(rt::Transform* parent, const char* name, const char* on, const char* off, rt::Vector3 at,
                          rt::GameObject* fan, const char* method) {
  rt::GameObject& go = HudKit::Child(parent, name, at);
  auto* onSprite = HudKit::Sprite(go.transform(), "on", kHudAtlas, on, {}, kIconOrder + 20);
  auto* offSprite = HudKit::Sprite(go.transform(), "off", kHudAtlas, off, {}, kIconOrder + 20);
  // The touch item gets no target or method here; the ToggleButton added next holds where the
  // message goes.
  HudKit::MakeButton(go, {0.96f, 0.96f}, nullptr, "");
  auto* toggle = go.AddComponent<ToggleButton>();
  toggle->onObject = onSprite->gameObject();
  toggle->offObject = offSprite->gameObject();
  toggle->target = fan;
  toggle->method = method;
  // Set after both pictures are assigned, so the starting state has objects to act on.
  toggle->SetIsOn(true);
  return toggle;
}

}  // namespace

void RegisterTemplates() {
  // Template lower-cases these names before registering them, so the second is stored as
  // "converttospecial_02".
  HudKit::Template("Mission", &BuildMission);
  HudKit::Template("ConvertToSpecial_02", &BuildGoalMetBurst);
}

MissionManager* BuildGoalBar(rt::Transform* parent, rt::Vector3 at) {
  // The lessons find the goal display by this name.
  rt::GameObject& bar = HudKit::Child(parent, "MissionTarget", at);
  // The plate's z of 0.5 puts it behind the icons added to the bar later.
  HudKit::Sliced(bar.transform(), "Plate", kHudAtlas, "hud_plate", {800.f, 230.f}, {0.f, -0.2f, 0.5f}, kPlateOrder);
  return bar.AddComponent<MissionManager>();
}

TimeOrMove* BuildTimeOrMove(rt::Transform* parent, rt::Vector3 at) {
  rt::GameObject& root = HudKit::Child(parent, "TimeOrMove", at);
  HudKit::Sliced(root.transform(), "Plate", kHudAtlas, "hud_plate", {240.f, 250.f}, {0.f, 0.f, 0.5f}, kPlateOrder);
  auto* counter = root.AddComponent<TimeOrMove>();
  counter->title = HudKit::Text(root.transform(), "title", "Moves", 0.42f, kInk, {0.f, 0.75f, 0.f}, kTextOrder);
  counter->textMesh = HudKit::Text(root.transform(), "number", "0", 1.0f, kInk, {0.f, -0.3f, 0.f}, kTextOrder);
  // The glow is drawn one order below the digits, so it shines behind them. Its pointer is not
  // stored in the counter; it stays reachable as a child of the number.
  HudKit::Glow(counter->textMesh->transform(), "Warning", rt::Color{1.f, 0.3f, 0.2f, 0.9f}, 0.5f, kTextOrder - 1);
  return counter;
}

ScoreProgress* BuildScoreProgress(rt::Transform* parent, rt::Vector3 at, float scale) {
  rt::GameObject& root = HudKit::Child(parent, "ScoreProgress", at);
  root.transform()->SetLocalScale({scale, scale, 1.f});
  auto* score = root.AddComponent<ScoreProgress>();
  // The bar: its 117 toolkit pixels span the stars' 2.8 local units.
  rt::GameObject& bar = HudKit::Child(root.transform(), "Bar", {0.f, 0.f, 0.2f});
  // At 0.01 units per pixel the bar is 1.17 units wide, so k is 2.8 / 1.17, about 2.39.
  const float k = ScoreProgress::kTrackLength / (ScoreProgress::kBarWidth * 0.01f);
  bar.transform()->SetLocalScale({k, k, 1.f});
  // The back is 8 pixels wider than the track and starts 0.04 units, or 4 pixels, further left,
  // which leaves a 4 pixel rim at both ends of a full bar.
  auto* back = HudKit::Sliced(bar.transform(), "Back", kHudAtlas, "progress_bar_back", {ScoreProgress::kBarWidth + 8.f, 28.f},
                              {-0.04f, 0.f, 0.1f}, kPlateOrder);
  // Sliced anchors in the middle; this makes the given position the left edge, in line with the
  // fill.
  back->SetAnchor(rt::tk::Anchor::MiddleLeft);
  // The fill starts with no size, so the bar is empty until the score component gives it
  // dimensions.
  score->progressFg = HudKit::Tiled(bar.transform(), "Fill", kHudAtlas, "progress_bar_o", {0.f, 0.f}, {}, kPlateOrder + 1);
  score->extraArrow = HudKit::Sprite(root.transform(), "ExtraArrow", kHudAtlas, "extra_arrow", {-0.35f, 0.f, -0.1f}, kIconOrder);
  score->extraArrow->SetScale({0.6f, 0.6f, 1.f});
  score->extraArrow->gameObject()->SetActive(false);
  for (int i = 0; i < 3; ++i) {
    // The stars stand at 0.9, 1.8 and 2.7 along the 2.8 unit track. They hang under root rather
    // than the bar, so the bar's stretching does not affect them.
    auto* star = HudKit::Sprite(root.transform(), "Star" + std::to_string(i), kHudAtlas, "obj_star_progress_off",
                                {0.9f * static_cast<float>(i + 1), 0.f, -1.f}, kIconOrder + 1);
    star->SetScale({0.7f, 0.7f, 1.f});
    HudKit::Burst(star->transform(), "Shine", kGold, 12, 1.2f, kEffectOrder);
    score->stars[static_cast<size_t>(i)] = star;
  }
  score->scoreText = HudKit::Text(root.transform(), "Score", "0", 0.3f, kInk, {ScoreProgress::kTrackLength + 0.25f, 0.f, 0.f},
                                  kTextOrder);
  // The text starts just past the end of the track at 3.05, and the left anchor lets longer scores
  // grow to the right, away from the bar.
  score->scoreText->SetAnchor(rt::tk::Anchor::MiddleLeft);
  score->scoreText->SetAlignment(rt::tk::TextAlignment::Left);
  return score;
}

SettingButton* BuildSettingButton(rt::Transform* parent, rt::Vector3 at) {
  rt::GameObject& root = HudKit::Child(parent, "SettingButton", at);
  auto* fan = root.AddComponent<SettingButton>();
  HudKit::Sprite(root.transform(), "PauseIcon", kHudAtlas, "btn_pause", {0.f, 0.f, -0.5f}, kIconOrder + 25);
  rt::GameObject& expansions = HudKit::Child(root.transform(), "Expansions", {0.f, 0.f, 0.1f});
  fan->settingExpansions = expansions.transform();
  // The strip grows to the left from the pause button's right edge.
  fan->bg = HudKit::Sliced(expansions.transform(), "Strip", kHudAtlas, "setting_strip", SettingButton::kFoldedSize,
                           {0.6f, 0.f, 0.f}, kIconOrder + 15);
  // With the right edge fixed at 0.6, a wider strip extends only to the left, over the place of
  // the toggles.
  fan->bg->SetAnchor(rt::tk::Anchor::MiddleRight);
  rt::GameObject& buttons = HudKit::Child(expansions.transform(), "Buttons", {0.f, 0.f, -0.2f});
  fan->buttons = &buttons;
  // The buttons stand 1.1 units apart, at -1.2, -2.3 and -3.4. Their messages go to root because
  // the SettingButton component sits there.
  fan->bgm = StripToggle(buttons.transform(), "BGM", "btn_bgm_on", "btn_bgm_off", {-1.2f, 0.f, 0.f}, &root, "OnToggleBGM");
  fan->sfx = StripToggle(buttons.transform(), "SFX", "btn_sfx_on", "btn_sfx_off", {-2.3f, 0.f, 0.f}, &root, "OnToggleSFX");
  rt::GameObject& exit = HudKit::Child(buttons.transform(), "Exit", {-3.4f, 0.f, 0.f});
  HudKit::Sprite(exit.transform(), "icon", kHudAtlas, "btn_exit", {}, kIconOrder + 20);
  fan->exit = HudKit::MakeButton(exit, {0.96f, 0.96f}, &root, "OnClickExit");
  // The catcher: in front of everything of the overlay but the open strip, which moves 10 units forward.
  rt::GameObject& curtain = HudKit::Child(parent, "SettingCurtain", {0.f, 0.f, -5.f});
  // The curtain is a child of parent, not of the settings button, so it does not move with the
  // button. Its 60 by 60 unit collider reaches far past the panel, and clicks on it still go to
  // root.
  fan->touchCurtain = HudKit::MakeButton(curtain, {60.f, 60.f}, &root, "OnClickSettingCurtain");
  // Init comes last, when every part assigned above is in place.
  fan->Init();
  return fan;
}

TopPanel BuildTopPanel(rt::Transform* parent, float top) {
  TopPanel panel;
  // For top = 10 the centre is at 7.55 and the upper edge at 7.55 + 2.25 = 9.8, a gap of 0.2.
  const float y = top - 2.45f;  // the panel's centre: 4.5 units tall, a little below the edge
  rt::GameObject& root = HudKit::Child(parent, "TopPanel", {0.f, y, 0.f});
  panel.root = &root;
  HudKit::Sliced(root.transform(), "Panel", kHudAtlas, "hud_panel", {1480.f, 450.f}, {0.f, 0.f, 1.f}, 0);
  panel.counter = BuildTimeOrMove(root.transform(), {-5.55f, 0.55f, 0.f});
  panel.levelNumber = HudKit::Text(root.transform(), "LevelNumber", "Lv.1", 0.42f, kInk, {-5.55f, -1.45f, 0.f}, kTextOrder);
  panel.goals = BuildGoalBar(root.transform(), {0.9f, 0.75f, 0.f});
  // Scaled by 2.1, the 2.8 unit track covers 5.88 units, from -3.2 to 2.68 within the panel.
  panel.score = BuildScoreProgress(root.transform(), {-3.2f, -1.45f, 0.f}, 2.1f);
  // This one hangs under parent, not root, so the panel's y has to be added by hand and moving or
  // hiding root leaves it alone.
  panel.settings = BuildSettingButton(parent, {6.3f, y + 0.95f, -1.f});
  return panel;
}

}  // namespace HudWidgets
