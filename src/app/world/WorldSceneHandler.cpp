/*
 * Runs the scrolling world map. Entering the scene builds one WorldMapTheme per theme through
 * MakeThemeItems, then UpdateUI loads the current theme's buttons and scrolls to the current
 * level. From then on OnScroll compares the camera's edges with the outermost loaded buttons and
 * lets UpdateWorldMapThemesWithNewIndex add a neighbour and drop distant themes. worldMapThemes
 * owns the maps; loadedWorldMapThemes, highestTheme and lowestTheme merely point into it. A button
 * click makes its level current and queues the ready popup, which can lead on to the play scene.
 */
#include "app/world/WorldSceneHandler.h"

#include <algorithm>
#include <cmath>

#include "app/records/DailyRewardState.h"
#include "app/records/PopupRecords.h"
#include "app/root/AppArt.h"
#include "app/root/Director.h"
#include "app/world/EpisodeTitle.h"
#include "app/world/LevelItem.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/util/SceneObjectExt2.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/Camera.h"
#include "runtime/tk/ScrollableArea.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tween/Tweens.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"

using Pallomir::Diagnostics::Debugger;

// The scroll area and the overlay call the last two by these strings, so a rename has to reach
// Build and WorldOverlayHandler too.
RT_MESSAGES(WorldSceneHandler, {"OnEscape", &WorldSceneHandler::OnEscape}, {"OnScroll", &WorldSceneHandler::OnScroll},
            {"ScrollMoveToCurrentLevel", &WorldSceneHandler::ScrollMoveToCurrentLevel});

namespace {

constexpr std::string_view kAtlas = "world";
constexpr float kOrthographicSize = 9.6f;  // 12.8 × 19.2 units on the design screen
// 19.2 units over 960 pixels make 0.02 units per pixel; Build uses it to turn the top bar into a
// pixel offset.
constexpr float kUnitsPerNativePixel = 2.f * kOrthographicSize / 960.f;
constexpr float kTopBar = 2.4f;  // the overlay's coin bar and buttons

}  // namespace

void WorldSceneHandler::Awake() {
  Debugger::Assert(scroll.get() != nullptr, "WorldSceneHandler : the map has no scroll area");
}

void WorldSceneHandler::OnEnterScene(const rt::Any& param) {
  rt::Ref<WorldSceneHandler> self(this);
  // onClickLevel is shared by the level buttons and outlives the scene, so the subscription id is
  // kept for OnLeaveScene. Left in place, it would make a second entry handle each click twice.
  clickSub_ = LevelItem::onClickLevel.Add([self](Data::Theme* t, Data::Level* l) {
    if (self) self->OnClickLevel(t, l);
  });
  Data::Root* root = ::Root::Data();
  if (root) {
    // A theme or level that is already current is kept, so the map comes back to where the player
    // was; only a missing one falls back to the last opened.
    if (!root->currentTheme) root->currentTheme = root->GetLastOpenedTheme();
    if (!root->currentLevel) root->currentLevel = root->GetLastOpenedLevel();
  }
  // The maps must exist before UpdateUI, which finds them by theme index and does nothing for an
  // index outside the list.
  MakeThemeItems();
  // A parameter that is not a string is treated like no task at all.
  const std::string* text = rt::AnyAs<std::string>(param);
  UpdateUI(text ? *text : std::string());
  Scene::ShowOverlay("WorldOverlay", {});
  if (QVSoundHelper::EnableBGM() && !QVSoundHelper::IsPlaying("intro_bgm")) QVSoundHelper::PlayBGM("intro_bgm", 0, true, true);
  // At most one of the two popups is opened here, and the seven-day reward goes first.
  if (Day7RewardState::IsDailyRewardChance())
    Scene::ShowPopup("Day7RewardPopup", {}, {});
  else if (DailySpinState::IsDailySpinChance())
    Scene::ShowPopup("DailySpinPopup", {}, {});
}

void WorldSceneHandler::OnLeaveScene() {
  LevelItem::onClickLevel.Remove(clickSub_);
  clickSub_ = 0;
  Scene::CloseOverlay("WorldOverlay");
  QVSoundHelper::StopBGM(0, false);
}

void WorldSceneHandler::OnEscape() { Scene::ShowPopup("ExitPopup", {}, {}); }

// Does its work once per handler: with maps already present it returns at once, and a later entry
// reuses them.
void WorldSceneHandler::MakeThemeItems() {
  if (!worldMapThemes.empty()) return;
  Data::Root* root = ::Root::Data();
  rt::tk::ScrollableArea* area = scroll.get();
  if (!root || !area) return;
  rt::Transform* content = area->contentContainer.get();
  int levels = 0;
  for (auto& theme : root->themes) {
    auto map = std::make_unique<WorldMapTheme>();
    // Setup of one theme may open the next one, and it does so before the loop reaches that next
    // theme, so the check below sees it as open.
    map->Setup(content, theme.get());
    levels += theme->LevelCount();
    // A record may claim more than the tree allows; the buttons show what they can and keep it.
    bool clearedInClosed = false;
    for (auto& level : theme->levels) {
      const auto& r = level->record();
      clearedInClosed = clearedInClosed || (r.Cleared && !theme->record().IsOpened);
      if (r.Grade < 0 || r.Grade > 3)
        Debugger::LogWarning("WorldSceneHandler : level ", level->GlobalIndex(), " holds the grade ", r.Grade);
    }
    if (clearedInClosed) Debugger::LogWarning("WorldSceneHandler : theme ", theme->Index(), " is not open but has cleared levels");
    // Themes without levels get an entry too, because the other methods use a theme's Index() as
    // the position in this list.
    worldMapThemes.push_back(std::move(map));
  }
  // At most three neighbouring themes hold buttons at once. The pool is filled for the largest three
  // now, so the drag that first crosses into a theme takes its buttons instead of making them (a
  // first crossing took about 4 ms, most of it making forty buttons).
  constexpr size_t kLoadedThemes = 3;
  int most = 0;
  for (size_t i = 0; i < root->themes.size(); ++i) {
    int sum = 0;
    // Sums each run of up to three neighbours, cut short at the end of the list. Level counts of
    // 40, 40, 20 and 40 give 100, 100, 60 and 40, so 100 buttons are made ready.
    for (size_t j = i; j < std::min(i + kLoadedThemes, root->themes.size()); ++j) sum += root->themes[j]->LevelCount();
    most = std::max(most, sum);
  }
  if (most > 0) QVPool::WarmUpItem(LevelItem::kPoolName, most);
  // The anchors have to be moved to the real screen edges now, since VisibleLength below measures
  // the distance between them.
  for (rt::GameObject* anchor : {scrollTop.get(), scrollBottom.get()})
    if (auto* a = anchor ? anchor->GetComponent<rt::tk::CameraAnchor>() : nullptr) a->UpdateTransform();
  const float contentLength = WorldMapTheme::ContentLength(levels);
  area->SetContentLength(contentLength);
  area->SetVisibleAreaLength(VisibleLength());
  // The marker stands 4 units above the end of the content: a length of 44.588 puts it at y =
  // -40.588.
  if (rt::GameObject* c = comingsoon.get()) c->transform()->SetLocalPosition({0.f, -(contentLength - 4.f), -5.f});
  CloseTheMap(contentLength);
}

void WorldSceneHandler::CloseTheMap(float contentLength) {
  rt::tk::TiledSprite* ground = mapEnd.get();
  Data::Root* root = ::Root::Data();
  if (!ground || !root) return;
  const Data::Theme* last = nullptr;
  // Takes the last theme that has episodes, so empty themes at the end of the list do not decide
  // the ground.
  for (auto& theme : root->themes)
    if (!theme->episodes.empty()) last = theme.get();
  if (!last) return;
  // From the last episode's ground down past the map's end (and the stretch a swipe may overshoot by),
  // so the end of the map is the last theme's ground with the marker on it, not the bare sky.
  const int t = last->Index();
  // Starts at the lower edge of the last episode's ground, raised by 0.5 so that the two overlap
  // and no seam shows.
  const float top = WorldMapTheme::TitlePosition(static_cast<int>(last->episodes.size()) - 1, t).y +
                    EpisodeTitle::kGroundTop - EpisodeTitle::kGroundHeight + 0.5f;
  const float bottom = -(contentLength + VisibleLength());
  // The double remainder keeps the number within 0 to kGrounds - 1 even for a negative index; with
  // three grounds, -1 would give 2.
  ground->SetSprite("map_bg_" + std::to_string(((t % EpisodeTitle::kGrounds) + EpisodeTitle::kGrounds) % EpisodeTitle::kGrounds));
  // The sprite is anchored at its lower left corner, so x is minus half the width to centre it and
  // y is the bottom edge.
  ground->transform()->SetLocalPosition({-EpisodeTitle::kGroundWidth / 2.f, bottom, 2.1f});
  // The size is given at 50 per unit with the object's scale of 2 already counted in, so a stretch
  // of 30 units is 1500 high.
  ground->SetDimensions({EpisodeTitle::kGroundWidth * 50.f, (top - bottom) * 50.f});
}

float WorldSceneHandler::ContentLength() const { return scroll ? scroll->ContentLength() : 0.f; }

// On the design screen the anchors stand at 7.2 and -9.6, which gives 16.8 units. With either one
// gone the length is 0.
float WorldSceneHandler::VisibleLength() const {
  if (!scrollTop || !scrollBottom) return 0.f;
  return scrollTop->transform()->position().y - scrollBottom->transform()->position().y;
}

void WorldSceneHandler::UpdateUI(const std::string& taskString) {
  Data::Root* root = ::Root::Data();
  const int index = root && root->currentTheme ? root->currentTheme->Index() : 0;
  // ScrollMoveToCharacter looks for a button that this routine lays out before its first yield, so
  // the order matters and the routine has to run up to that yield at once.
  StartCoroutine(CoUpdateWorld(index));
  ScrollMoveToCharacter();
  if (taskString == "NONE") {
    ScrollMoveToCharacter();
  } else if (taskString == "SHOW_READY" && root) {
    // Acts as if the player had clicked the last opened level, so that level also becomes the
    // current one.
    OnClickLevel(root->GetLastOpenedTheme(), root->GetLastOpenedLevel());
  }
}

rt::Routine WorldSceneHandler::CoUpdateWorld(int index) {
  UpdateWorldMapThemesWithNewIndex(index);
  // By the next frame the scroll position set in UpdateUI is in place, so OnScroll can tell
  // whether a neighbouring theme is needed as well.
  co_yield rt::NextFrame{};
  OnScroll();
}

// Adds the theme at index, drops those more than one away once over two are loaded, and lays the
// rest out again. With 4 and 5 loaded, index 6 drops 4 and leaves 5 and 6. An index out of range
// changes nothing.
void WorldSceneHandler::UpdateWorldMapThemesWithNewIndex(int index) {
  if (index < 0 || index >= static_cast<int>(worldMapThemes.size())) return;
  WorldMapTheme* added = worldMapThemes[static_cast<size_t>(index)].get();
  if (std::find(loadedWorldMapThemes.begin(), loadedWorldMapThemes.end(), added) == loadedWorldMapThemes.end()) {
    loadedWorldMapThemes.push_back(added);
    if (loadedWorldMapThemes.size() == 1) highestTheme = lowestTheme = added;
  }
  // One pass over the loaded themes: a set such as {4, 5, 6} around 5 keeps all three.
  if (loadedWorldMapThemes.size() > 2) {
    std::erase_if(loadedWorldMapThemes, [index](WorldMapTheme* m) {
      const int t = m->theme ? m->theme->Index() : -1;
      if (std::abs(t - index) <= 1) return false;
      // Buttons go back to the pool before the new theme takes its own, which keeps the number in
      // use within what MakeThemeItems prepared.
      m->AbandonLevelItems();
      return true;
    });
  }
  // Restores map order after push_back; the front is then the theme highest on the map, and
  // LoadedThemeIndices reports ascending numbers.
  std::sort(loadedWorldMapThemes.begin(), loadedWorldMapThemes.end(),
            [](const WorldMapTheme* a, const WorldMapTheme* b) { return a->theme->Index() < b->theme->Index(); });
  for (WorldMapTheme* m : loadedWorldMapThemes) {
    // Kept themes are emptied too, because Update only appends and would otherwise give them a
    // second set of buttons.
    m->AbandonLevelItems();
    m->Update();
  }
  highestTheme = loadedWorldMapThemes.front();
  lowestTheme = loadedWorldMapThemes.back();
}

void WorldSceneHandler::OnScroll() {
  rt::Camera* c = cam.get();
  if (!c || loadedWorldMapThemes.empty() || !highestTheme || !lowestTheme) return;
  const float top = c->ViewportToWorldPoint({0.5f, 1.f, 0.f}).y;
  const float bottom = c->ViewportToWorldPoint({0.5f, 0.f, 0.f}).y;
  const int high = highestTheme->theme->Index(), low = lowestTheme->theme->Index();
  // HasItems comes first because MaxY and MinY return 0 without buttons, which would pass for a
  // real height. One call adds one theme at most: with 4 and 5 loaded, passing the top of 4 loads
  // 3 and drops 5.
  if (highestTheme->HasItems() && top > highestTheme->MaxY() && high > 0) {
    UpdateWorldMapThemesWithNewIndex(high - 1);
  } else if (lowestTheme->HasItems() && bottom < lowestTheme->MinY() &&
             low + 1 < static_cast<int>(worldMapThemes.size())) {
    UpdateWorldMapThemesWithNewIndex(low + 1);
  }
}

// Jumps without animation to the current level's button. This works only while the current theme
// is loaded, since the button itself supplies the position.
void WorldSceneHandler::ScrollMoveToCharacter() {
  Data::Root* root = ::Root::Data();
  rt::tk::ScrollableArea* area = scroll.get();
  if (!root || !area || !root->currentTheme || !root->currentLevel) return;
  const int t = root->currentTheme->Index();
  if (t < 0 || t >= static_cast<int>(worldMapThemes.size())) return;
  const LevelItem* button = nullptr;
  for (const auto& item : worldMapThemes[static_cast<size_t>(t)]->levelItems)
    if (item && item->level == root->currentLevel) button = item.get();
  if (!button) {
    Debugger::LogWarning("WorldSceneHandler.ScrollMoveToCharacter : level ", root->currentLevel->GlobalIndex(),
                         " has no button on the map (the map ends at ", root->maxLevel, ")");
    return;
  }
  // A map no longer than the view does not scroll (and never divides by nothing).
  const float range = area->ContentLength() - area->VisibleAreaLength();
  if (!(range > 0.f)) {
    area->SetValue(0.f);
    return;
  }
  const float y = button->transform()->localPosition().y;
  // Puts the button 4 units below the top of the view. With y = -24.662, a content length of
  // 44.588 and 16.8 visible, the range is 27.788 and the value 20.662 / 27.788, about 0.744. The
  // first rows give a negative value, which the clamp turns into 0.
  area->SetValue(std::clamp(-((y + 4.f) / range), 0.f, 1.f));
}

void WorldSceneHandler::ScrollMoveToCurrentLevel() {
  if (isMoving) return;
  Data::Root* root = ::Root::Data();
  rt::tk::ScrollableArea* area = scroll.get();
  if (!root || !area || !root->currentLevel || root->maxLevel <= 0) return;
  // Stays set until OnComplete; meanwhile a second call returns at once and Update ignores the
  // wheel.
  isMoving = true;
  // The target is the level's share of all levels, not its button's place, so it needs no loaded
  // button: index 30 of 120 gives 0.25. The casts prevent an integer division, which would give 0.
  const float to = std::clamp(static_cast<float>(root->currentLevel->GlobalIndex()) / static_cast<float>(root->maxLevel), 0.f, 1.f);
  rt::Ref<rt::tk::ScrollableArea> target(area);
  rt::Ref<WorldSceneHandler> self(this);
  // The tween lasts a second and the scroll area may go away in that time, so both functions test
  // the Ref at every step.
  rt::tw::ToFloat([target] { return target ? target->Value() : 0.f; },
                  [target](float v) {
                    if (target) target->SetValue(v);
                  },
                  to, 1.f, area)
      ->SetEase(rt::tw::Ease::InOutQuart)
      ->OnComplete([self] {
        if (self) self->isMoving = false;
      });
}

// Gives back the loaded buttons before forgetting which themes held them, then loads afresh around
// the current theme. The maps themselves stay in worldMapThemes.
void WorldSceneHandler::ScrollToCurrentLevelWithReset() {
  for (WorldMapTheme* m : loadedWorldMapThemes) m->AbandonLevelItems();
  loadedWorldMapThemes.clear();
  highestTheme = lowestTheme = nullptr;
  UpdateUI("NONE");
}

void WorldSceneHandler::OnClickLevel(Data::Theme* theme, Data::Level* level) {
  QVSoundHelper::Play("button_click");
  Debugger::Assert(theme != nullptr, "WorldSceneHandler.OnClickLevel : theme is null");
  Debugger::Assert(level != nullptr, "WorldSceneHandler.OnClickLevel : level is null");
  if (Data::Root* root = ::Root::Data()) {
    // Set before the popup opens, so closing it without playing still leaves the clicked level
    // current for the next scroll or entry.
    root->currentTheme = theme;
    root->currentLevel = level;
  }
  ShowReadyPopup(level);
}

void WorldSceneHandler::ShowReadyPopup(Data::Level* level) {
  Debugger::Assert(level != nullptr, "WorldSceneHandler.ShowReadyPopup : level is null");
  if (!level) return;
  Scene::QueuePopup("PlayReadyPopup", rt::Any(level), [level](const rt::Any& result) {
    const READY_RESULT* r = rt::AnyAs<READY_RESULT>(result);
    // A result other than PLAY, or one of another type, leaves the player on the map.
    if (r && *r == READY_RESULT::PLAY) Scene::ChangeTo("PlayScene", rt::Any(level));
  });
}

// Replays the stars on a level's button. A level whose theme is not loaded has no button, and the
// routine then ends without showing anything.
rt::Routine WorldSceneHandler::CoAnimateGainStar(Data::Theme* theme, Data::Level* level) {
  const int t = theme ? theme->Index() : -1;
  WorldMapTheme* map = t >= 0 && t < static_cast<int>(worldMapThemes.size()) ? worldMapThemes[static_cast<size_t>(t)].get() : nullptr;
  Debugger::Assert(map != nullptr, "Theme is null");
  LevelItem* button = nullptr;
  if (map)
    for (auto& item : map->levelItems)
      if (item && item->level == level) button = item.get();
  Debugger::Assert(button != nullptr, "level is null");
  if (!button || !level) co_return;
  const bool cleared = level->record().Cleared;
  if (button->emptyStars) button->emptyStars->SetActive(cleared);
  // Stars already on the button are hidden first so that each can fade in on its own.
  if (cleared)
    for (auto& s : button->stars)
      if (s) s->gameObject()->SetActive(false);
  // The grade is used as an index into the stars and a record may hold a value outside 0 to 3, so
  // it is clamped. Grade 3 starts its fades after about 0.3, 0.6 and 0.9 seconds.
  const int grade = std::clamp(level->record().Grade, 0, 3);
  for (int i = 0; i < grade; ++i) {
    co_yield rt::WaitForSeconds{0.3f};
    if (button->stars[i]) QVCommon::SceneObjectExt2::PopupFadeIn(button->stars[i]->gameObject(), 0.3f);
  }
}

void WorldSceneHandler::Update() {
  const float notches = rt::Input::mouseScrollDelta().y;
  rt::tk::ScrollableArea* area = scroll.get();
  // The wheel is ignored while the map moves by itself, a popup is open or the scene is locked.
  if (notches == 0.f || !area || isMoving || Scene::CurrentPopup() || Scene::IsLocked()) return;
  const float range = area->ContentLength() - area->VisibleAreaLength();
  if (!(range > 0.f)) return;
  // Turning the wheel away from the player shows what lies above.
  area->SetValue(std::clamp(area->Value() - notches * kWheelStep / range, 0.f, 1.f));
}

std::vector<int> WorldSceneHandler::LoadedThemeIndices() const {
  std::vector<int> out;
  for (const WorldMapTheme* m : loadedWorldMapThemes) out.push_back(m->theme ? m->theme->Index() : -1);
  return out;
}

rt::GameObject* WorldSceneHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  SceneMember::Layout layout;
  layout.position = position;
  layout.toolkitCamera = true;
  layout.orthographicSize = kOrthographicSize;
  rt::GameObject* member = SceneMember::Build(root, name, layout);
  rt::Transform* t = member->transform();
  rt::Camera* camera = SceneMember::CameraOf(member);

  // The map's visible stretch starts under the overlay's top bar.
  rt::GameObject* top = AppArt::Child(t, "scrollTop", {0.f, kOrthographicSize - kTopBar, 0.f});
  rt::GameObject* bottom = AppArt::Child(t, "scrollBottom", {0.f, -kOrthographicSize, 0.f});
  for (auto [anchorObject, point] : {std::pair{top, rt::tk::Anchor::UpperCenter}, std::pair{bottom, rt::tk::Anchor::LowerCenter}}) {
    auto* anchor = anchorObject->AddComponent<rt::tk::CameraAnchor>();
    anchor->anchorPoint = point;
    anchor->anchorCamera = camera;
    // The pixel offset is -2.4 / 0.02 = -120, which keeps the strip under the top bar out of the
    // visible length. The lower anchor needs none.
    if (point == rt::tk::Anchor::UpperCenter) anchor->anchorOffsetPixels = {0.f, -kTopBar / kUnitsPerNativePixel};
  }

  // The scroll area: a background that takes the drags (behind the buttons) and the content container,
  // whose origin is the top of the view.
  rt::GameObject* scrollObject = AppArt::Child(t, "scroll", {0.f, 0.f, 0.f});
  auto* box = scrollObject->AddComponent<rt::BoxCollider>();
  box->center = {0.f, 0.f, 2.f};
  // Far larger than the 12.8 by 19.2 view, so a drag can begin anywhere on the screen.
  box->size = {40.f, 80.f, 0.2f};
  auto* background = scrollObject->AddComponent<rt::tk::UIItem>();
  // The content is a child of this object, so a press that lands on a level button can still start
  // a drag.
  background->registerPressFromChildren = true;
  // With the origin at the top of the view, everything on the map has a y that falls from about 0,
  // which is what the position functions of WorldMapTheme count on.
  rt::GameObject* content = AppArt::Child(scrollObject->transform(), "content", {0.f, kOrthographicSize - kTopBar, 0.f});
  auto* area = scrollObject->AddComponent<rt::tk::ScrollableArea>();
  area->scrollAxes = rt::tk::ScrollAxes::YAxis;
  area->contentContainer = content->transform();
  area->SetBackgroundUIItem(background);
  area->sendMessageTarget = member;
  area->SendMessageOnScrollMethodName = "OnScroll";
  area->allowSwipeScrollingBeyondEdge = true;
  area->swipeDecay = 0.08f;
  // This place and the one of mapEnd are provisional; MakeThemeItems and CloseTheMap move both
  // once the content length is known.
  rt::GameObject* soon = AppArt::AddSprite(content->transform(), "comingsoon", kAtlas, "comingsoon", {0.f, -10.f, -5.f})->gameObject();
  // The tiles are drawn at half size and shown twice as large, as the episodes' grounds are.
  rt::GameObject* endObject = AppArt::Child(content->transform(), "mapEnd", {0.f, -10.f, 2.1f});
  endObject->transform()->SetLocalScale({2.f, 2.f, 1.f});
  auto* endGround = endObject->AddComponent<rt::tk::TiledSprite>();
  endGround->SetSprite(rt::tk::SpriteCollection::Load(kAtlas), "map_bg_0");
  // CloseTheMap positions the ground by this corner, so another anchor would shift it.
  endGround->SetAnchor(rt::tk::Anchor::LowerLeft);

  auto* handler = member->AddComponent<WorldSceneHandler>();
  handler->cam = camera;
  handler->scroll = area;
  handler->scrollTop = top;
  handler->scrollBottom = bottom;
  handler->comingsoon = soon;
  handler->mapEnd = endGround;
  return member;
}
