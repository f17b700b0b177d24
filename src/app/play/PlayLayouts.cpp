/*
 * Assembles in code the object trees of the play screen and its overlay, and the templates of the
 * pooled effects. BuildPlayScene and BuildPlayOverlay each build a scene member, add its handler
 * and store the parts in the handler's fields. LayOutBoard is a separate, later step because it
 * takes its measures from the GameManager's cell size. RegisterTemplates ties the Build functions
 * to the names by which the pool is asked for them. Animation curves address a child by its name,
 * so the string in SetCurve and the name given to the child must stay the same.
 */
#include "app/play/PlayLayouts.h"

#include <algorithm>
#include <memory>

#include "app/hud/HudKit.h"
#include "app/hud/HudWidgets.h"
#include "app/hud/MissionManager.h"
#include "app/hud/SettingButton.h"
#include "app/hud/ToggleButton.h"
#include "app/play/CancelArea.h"
#include "app/play/ItemButton.h"
#include "app/play/PlayOverlayHandler.h"
#include "app/play/PlaySceneHandler.h"
#include "app/play/UIMask.h"
#include "engine/DashBound.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "framework/pool/QVRecycler.h"
#include "pieces/effects/ParticlePlayer.h"
#include "pieces/rockets/Boss.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/draw/Animator.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "screens/scene/SceneMember.h"

using HudKit::kHudAtlas;
using rt::Vector3;

namespace PlayLayouts {

namespace {

const rt::Color kInk{0.29f, 0.16f, 0.09f, 1.f};
// The sorting orders leave gaps for the offsets added below: the bar uses 0, the buttons 5 to 9,
// the mask 40 to 43 and the effects 58 to 61. An offset that outgrows its gap would mix two
// layers.
constexpr int kBarOrder = 0;
constexpr int kButtonOrder = 5;
constexpr int kMaskOrder = 40;
constexpr int kEffectOrder = 60;

// ---- Animations of the pooled effects ----

std::shared_ptr<rt::AnimationClip> Clip(const char* name, bool loop, float length) {
  auto clip = std::make_shared<rt::AnimationClip>();
  clip->name = name;
  clip->loop = loop;
  // The length is set by hand, so a clip without curves, such as the jelly's "idle", still has a
  // duration.
  clip->SetLength(length);
  return clip;
}

rt::Animator* Animate(rt::GameObject& go, std::initializer_list<std::pair<const char*, std::shared_ptr<rt::AnimationClip>>> states) {
  auto controller = std::make_shared<rt::AnimatorController>();
  // The name given here is the one a caller must use to play the state; it need not equal the
  // clip's own name, though all the callers below keep the two alike.
  for (const auto& [name, clip] : states) controller->AddState(name, clip);
  auto* animator = go.AddComponent<rt::Animator>();
  animator->runtimeAnimatorController = controller;
  return animator;
}

// The caramel reaching one cell over in a direction, and settling.
std::shared_ptr<rt::AnimationClip> Reach(const char* name, float dx, float dy) {
  auto clip = Clip(name, false, 0.5f);
  // Both axes get a curve even when one does not travel: "up" writes x from 0 to 0, which clears
  // the sideways offset that an earlier "left" or "right" left on a reused object.
  clip->SetCurve("Jelly", "localPosition.x", rt::AnimationCurve::EaseInOut(0.f, 0.f, 0.5f, dx));
  clip->SetCurve("Jelly", "localPosition.y", rt::AnimationCurve::EaseInOut(0.f, 0.f, 0.5f, dy));
  rt::AnimationCurve wobble;
  // The jelly starts at 0.6 of its size, overshoots to 1.15 at 0.3 s while still moving, and is
  // back at 1 as it arrives at 0.5 s.
  wobble.AddKey(0.f, 0.6f);
  wobble.AddKey(0.3f, 1.15f);
  wobble.AddKey(0.5f, 1.f);
  clip->SetCurve("Jelly", "localScale", wobble);
  return clip;
}

// ---- Templates ----

void BuildMask2(rt::GameObject& root) { root.AddComponent<UIMask>(); }

void BuildHammer(rt::GameObject& root) {
  root.AddComponent<QVRecycler>();
  // The sprite stands 0.9 right of and above the root. CoHammer puts the root on the cell and
  // makes its x scale negative from column 6 on, which mirrors this offset too, so the hammer then
  // stands to the left of the cell.
  HudKit::Sprite(root.transform(), "Hammer", kPlayAtlas, "item_hammer", {0.9f, 0.9f, 0.f}, kEffectOrder);
}

void BuildBomb(rt::GameObject& root) {
  root.AddComponent<QVRecycler>();
  // Centred on the root, which CoPlaceBomb sets on the target cell. It has no clip of its own and
  // stays until the overlay hands it back to the pool.
  HudKit::Sprite(root.transform(), "Bomb", kPlayAtlas, "item_bomb", {}, kEffectOrder);
}

void BuildHoneyBrush(rt::GameObject& root) {
  root.AddComponent<QVRecycler>();
  HudKit::Sprite(root.transform(), "Sweep", kPlayAtlas, "honeybrush_fx", {}, kEffectOrder);
  auto sweep = Clip("sweep", true, 1.2f);
  // UseHoneyBrush scales the root by 2 under the effects' 0.5, so the sweep from 3 to -3 covers
  // the same 6 units in the overlay. It loops until that method's sequence ends and gives the
  // object back.
  sweep->SetCurve("Sweep", "localPosition.y", rt::AnimationCurve::Linear(0.f, 3.f, 1.2f, -3.f));
  sweep->SetCurve("Sweep", "color.a", rt::AnimationCurve::EaseInOut(0.f, 1.f, 1.2f, 0.2f));
  Animate(root, {{"sweep", sweep}});
}

void BuildExplosion(rt::GameObject& root) {
  // ExplodeBomb fetches this template from the pool as a ParticlePlayer and plays it through that
  // component, so it belongs on the root. The smoke is ordered one behind the fire and the sparks
  // one in front.
  auto* player = root.AddComponent<ParticlePlayer>();
  player->particleSystems.push_back(HudKit::Burst(root.transform(), "Fire", rt::Color{1.f, 0.55f, 0.15f, 1.f}, 40, 6.f, kEffectOrder));
  player->particleSystems.push_back(HudKit::Burst(root.transform(), "Smoke", rt::Color{0.4f, 0.35f, 0.35f, 0.8f}, 20, 3.f, kEffectOrder - 1));
  player->particleSystems.push_back(HudKit::Burst(root.transform(), "Sparks", rt::Color::white(), 16, 9.f, kEffectOrder + 1));
}

void BuildMissionCollect(rt::GameObject& root) {
  root.AddComponent<QVRecycler>();
  auto* sprite = root.AddComponent<rt::tk::Sprite>();
  sprite->SetSprite(rt::tk::SpriteCollection::Load(kHudAtlas), "collect_01_re");
}

void BuildPackageRibbon(rt::GameObject& root) {
  root.AddComponent<QVRecycler>();
  HudKit::Sprite(root.transform(), "Ribbon", kPlayAtlas, "package_ribbon", {}, kEffectOrder + 1);
  rt::AnimationCurve pulse;
  // A single pulse: from 0.8 up to 1.1 at 0.25 s, then down to the normal size at 0.5 s.
  pulse.AddKey(0.f, 0.8f);
  pulse.AddKey(0.25f, 1.1f);
  pulse.AddKey(0.5f, 1.f);
  auto tie = Clip("tie", false, 0.5f);
  tie->SetCurve("Ribbon", "localScale", pulse);
  Animate(root, {{"tie", tie}});
}

void BuildArrowShine(rt::GameObject& root) {
  root.AddComponent<QVRecycler>();
  HudKit::Sprite(root.transform(), "Rays", kPlayAtlas, "arrow_shine", {}, kEffectOrder - 2);
  auto spin = Clip("spin", true, 2.f);
  // A full turn ends at the angle it began with, so the loop has no visible jump; the linear curve
  // keeps the speed at 180 degrees a second.
  spin->SetCurve("Rays", "localEulerAngles.z", rt::AnimationCurve::Linear(0.f, 0.f, 2.f, 360.f));
  Animate(root, {{"spin", spin}});
}

void BuildJellyBlock(rt::GameObject& root) {
  root.AddComponent<QVRecycler>();
  HudKit::Sprite(root.transform(), "Jelly", kPlayAtlas, "jelly_block", {}, kEffectOrder);
  // "idle" has no curves and so moves nothing; the other four carry the jelly 1.28 units along one
  // axis.
  Animate(root, {{"idle", Clip("idle", false, 0.5f)},
                 {"up", Reach("up", 0.f, 1.28f)},
                 {"down", Reach("down", 0.f, -1.28f)},
                 {"left", Reach("left", -1.28f, 0.f)},
                 {"right", Reach("right", 1.28f, 0.f)}});
}

// ---- The overlay's parts ----

// A booster toggle of the bottom bar: its two faces, its icon and count, its lock and plus; pressing
// it sends `method` to the overlay.
ToggleButton* BoosterToggle(rt::Transform* parent, rt::GameObject* overlay, const char* name, const char* icon,
                            PLAY_ITEM_TYPE type, const char* method, Vector3 at, ItemButton*& display) {
  rt::GameObject& go = HudKit::Child(parent, name, at);
  // The two faces share one place and one order, so only one may be active at a time;
  // SetIsOn(false) below sets the starting state once both are known to the toggle.
  auto* off = HudKit::Sprite(go.transform(), "off", kPlayAtlas, "item_btn_off", {}, kButtonOrder);
  auto* on = HudKit::Sprite(go.transform(), "on", kPlayAtlas, "item_btn_on", {}, kButtonOrder);
  // The icon, the badge and the plus hang under one object so that ItemButton::Reset can hide them
  // together while the item is locked. The lock is a child of the button itself, or it would
  // vanish with them.
  rt::GameObject& contents = HudKit::Child(go.transform(), "contents", {0.f, 0.f, -0.1f});
  HudKit::Sprite(contents.transform(), "icon", kPlayAtlas, icon, {}, kButtonOrder + 1);
  rt::GameObject& badge = HudKit::Child(contents.transform(), "count", {0.42f, -0.42f, -0.1f});
  HudKit::Sprite(badge.transform(), "badge", kPlayAtlas, "count_badge", {}, kButtonOrder + 2);
  auto* count = HudKit::Text(badge.transform(), "number", "0", 0.3f, rt::Color::white(), {0.f, 0.f, -0.05f}, kButtonOrder + 3);
  // The plus takes the same spot as the count: UpdateItem shows it when none is owned and hides
  // the number at that moment.
  auto* plus = HudKit::Sprite(contents.transform(), "plus", kPlayAtlas, "item_plus", {0.42f, -0.42f, -0.1f}, kButtonOrder + 2);
  auto* lock = HudKit::Sprite(go.transform(), "lock", kPlayAtlas, "item_lock", {0.f, 0.f, -0.2f}, kButtonOrder + 4);
  // No target and no method are given here, because the press is reported through the toggle's own
  // target and method below.
  HudKit::MakeButton(go, {1.2f, 1.2f}, nullptr, "");
  auto* toggle = go.AddComponent<ToggleButton>();
  toggle->onObject = on->gameObject();
  toggle->offObject = off->gameObject();
  toggle->target = overlay;
  toggle->method = method;
  toggle->SetIsOn(false);
  // The reference parameter is the overlay's itemButtons slot, so the display is stored there as
  // it is made.
  display = go.AddComponent<ItemButton>();
  display->itemType = type;
  display->contents = &contents;
  display->itemCount = count;
  display->lockIcon = lock->gameObject();
  display->plusIcon = plus->gameObject();
  display->boxCollider = go.GetComponent<rt::BoxCollider>();
  // Reset comes last because it reads itemType and switches the contents, the collider and the
  // lock; a pointer set after it would miss the change. With no player record at hand the button
  // starts out locked, unless the cheat switch is on.
  display->Reset();
  return toggle;
}

rt::Animator* MoreMoveHand(rt::Transform* parent, Vector3 at) {
  rt::GameObject& hand = HudKit::Child(parent, "MoreMoveHand", at);
  HudKit::Sprite(hand.transform(), "Hand", kPlayAtlas, "more_move_hand", {}, kEffectOrder);
  HudKit::Text(hand.transform(), "Label", "+5", 0.5f, rt::Color{0.2f, 0.7f, 0.2f, 1.f}, {0.9f, 0.6f, -0.1f}, kEffectOrder + 1);
  // Builds a looping clip of evenly spaced taps, at rest on both ends so that the loop joins up.
  // With 1 s and 3 taps the rest keys fall at 0, 0.333, 0.667 and 1 s, and the low keys of -0.35
  // halfway between them at 0.167, 0.5 and 0.833 s.
  auto tapping = [](const char* name, float seconds, int taps) {
    auto clip = Clip(name, true, seconds);
    rt::AnimationCurve y;
    for (int i = 0; i <= taps; ++i) {
      y.AddKey(seconds * static_cast<float>(i) / static_cast<float>(taps), 0.f);
      // The last pass adds only the closing rest key; a low key there would fall beyond the end of
      // the clip.
      if (i < taps) y.AddKey(seconds * (static_cast<float>(i) + 0.5f) / static_cast<float>(taps), -0.35f);
    }
    clip->SetCurve("Hand", "localPosition.y", y);
    return clip;
  };
  auto five = tapping("5move", 1.5f, 5);
  // Both clips write the label's active state, 1 here and 0 in "play", so changing from one to the
  // other cannot leave the "+5" in the wrong state.
  five->SetCurve("Label", "active", rt::AnimationCurve::Constant(0.f, 1.5f, 1.f));
  auto three = tapping("play", 1.f, 3);
  three->SetCurve("Label", "active", rt::AnimationCurve::Constant(0.f, 1.f, 0.f));
  rt::Animator* animator = Animate(hand, {{"play", three}, {"5move", five}});
  // The hand starts hidden, so its object has to be activated before either state can be seen.
  hand.SetActive(false);
  return animator;
}

}  // namespace

void RegisterTemplates() {
  // These strings are lookup keys: the booster code asks the pool for "item_hammer", "item_bomb",
  // "HoneyBrush" and "ReadyBombExplosion", so a name changed here must change there too.
  HudKit::Template("mask2", &BuildMask2);
  HudKit::Template("item_hammer", &BuildHammer);
  HudKit::Template("item_bomb", &BuildBomb);
  HudKit::Template("HoneyBrush", &BuildHoneyBrush);
  HudKit::Template("ReadyBombExplosion", &BuildExplosion);
  HudKit::Template("MissionCollect", &BuildMissionCollect);
  HudKit::Template("PackageRibbon", &BuildPackageRibbon);
  HudKit::Template("ArrowShine", &BuildArrowShine);
  HudKit::Template("JellyBlock", &BuildJellyBlock);
}

rt::GameObject* BuildPlayScene(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  SceneMember::Layout layout;
  layout.position = position;
  layout.orthographicSize = kOrthographicSize;
  layout.cameraDistance = kCameraDistance;
  layout.cameraDepth = 0.f;
  rt::GameObject* member = SceneMember::Build(root, name, layout);
  rt::Camera* cam = SceneMember::CameraOf(member);
  // This camera has depth 0 and the overlay's has depth 1, so the solid fill comes before the
  // overlay is drawn.
  cam->clearFlags = rt::CameraClearFlags::SolidColor;
  cam->backgroundColor = rt::Color{0.97f, 0.66f, 0.78f, 1.f};
  // The background stays on screen whatever the framing: it hangs from the camera, at the far end.
  auto* background = HudKit::Sprite(cam->transform(), "Background", kPlayAtlas, "bg_play", {0.f, 0.f, kCameraDistance + 8.f}, -100);
  background->transform()->SetLocalScale({3.4f, 3.4f, 1.f});

  // The board's frame: it stands where the scene's level controller is once the screen takes the board
  // over (PlaySceneHandler::AdoptBoard lays the plate, the valance and the cancel areas out on it).
  rt::GameObject& frame = HudKit::Child(member->transform(), "BoardFrame", {});

  auto* handler = member->AddComponent<PlaySceneHandler>();
  handler->cam = cam;
  // Read while the camera still stands where the layout put it, before the handler can move it.
  handler->camOrgPos = cam->transform()->localPosition();
  handler->background = background;
  handler->boardFrame = &frame;
  return member;
}

void LayOutBoard(rt::Transform* frame, GameManager* gm, rt::GameObject*& shadowArea, rt::GameObject*& topMask) {
  // The board is 9 by 9 cells, centred on the frame: with a cell of 1.28 its edges lie at 5.76 and
  // the centre of cell (0, 0) at -5.12 on both axes. Each call adds new children to the frame, so
  // a second call on the same frame would double them.
  const float size = gm->Size();
  const float half = 4.5f * size;
  // The outline's mesh is laid out on the grid (cell (0, 0) centred on its origin): its objects stand
  // on the bottom-left cell.
  for (DashBound* outline : {gm->bound, gm->boundShadow})
    if (outline) {
      const Vector3 p = outline->transform()->localPosition();
      // x and y are set outright rather than shifted, so an outline already moved stays put; z
      // keeps its own depth.
      outline->transform()->SetLocalPosition({-4.f * size, -4.f * size, p.z});
    }
  // The plate under the board, anchored at its lower-left corner on the bottom-left cell's centre.
  rt::GameObject& shadow = HudKit::Child(frame, "ShadowArea", {-4.f * size, -4.f * size, 2.f});
  // Sizes here are in hundredths of a unit. With a cell of 1.28 the side is 1152 + 40 = 1192, or
  // 11.92 units: nine cells and a 0.2 border on each side. The offset of -0.84 goes half a cell
  // and one border out from the cell's centre, which is right only for the lower-left anchor set
  // next.
  auto* plate = HudKit::Sliced(shadow.transform(), "Plate", kPlayAtlas, "board_shadow", {9.f * size * 100.f + 40.f, 9.f * size * 100.f + 40.f},
                               {-size / 2.f - 0.2f, -size / 2.f - 0.2f, 0.f}, -50);
  plate->SetAnchor(rt::tk::Anchor::LowerLeft);
  // The valance over the top edge hides pieces coming in from above.
  rt::GameObject& top = HudKit::Child(frame, "TopMask", {0.f, half, -3.f});
  auto* valance = HudKit::Sprite(top.transform(), "Valance", kPlayAtlas, "top_mask", {0.f, 0.f, 0.f}, 50);
  valance->SetScale({16.f, 4.f, 1.f});
  // Beside the board: a finger that slides off it abandons the link.
  struct Side {
    const char* name;
    Vector3 at;
    Vector3 size;
  };
  // Each strip is 6 thick with its middle 3 beyond the board's edge, so its inner side lies
  // exactly on that edge: with an edge at 5.76, the right strip runs from 5.76 to 11.76. The
  // length of 40 makes the strips overlap at the corners and leaves no gap to slip through.
  for (const Side& s : {Side{"CancelLeft", {-half - 3.f, 0.f, 0.f}, {6.f, 40.f, 1.f}},
                        Side{"CancelRight", {half + 3.f, 0.f, 0.f}, {6.f, 40.f, 1.f}},
                        Side{"CancelTop", {0.f, half + 3.f, 0.f}, {40.f, 6.f, 1.f}},
                        Side{"CancelBottom", {0.f, -half - 3.f, 0.f}, {40.f, 6.f, 1.f}}}) {
    rt::GameObject& area = HudKit::Child(frame, s.name, s.at);
    area.AddComponent<rt::BoxCollider>()->size = s.size;
    area.AddComponent<CancelArea>();
  }
  shadowArea = &shadow;
  topMask = &top;
}

rt::GameObject* BuildPlayOverlay(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  SceneMember::Layout layout;
  layout.position = position;
  layout.orthographicSize = kOrthographicSize;
  layout.cameraDistance = kCameraDistance;
  layout.cameraDepth = 1.f;
  rt::GameObject* member = SceneMember::Build(root, name, layout);
  rt::Transform* t = member->transform();
  auto* overlay = member->AddComponent<PlayOverlayHandler>();
  overlay->cam = SceneMember::CameraOf(member);

  overlay->hud = HudWidgets::BuildTopPanel(t, kOrthographicSize);
  overlay->missionManager = overlay->hud.goals;
  overlay->levelNumber = overlay->hud.levelNumber;
  overlay->settingButton = overlay->hud.settings;
  // The method is named by a string, here and for the other buttons, so the compiler does not
  // notice when the handler's method is renamed.
  HudKit::MakeButton(*overlay->settingButton->gameObject(), {1.f, 1.f}, member, "OnClickPause");

  // The bottom bar: three booster toggles and the store.
  const float barY = -kOrthographicSize + 1.75f;
  // barY is -13.5 + 1.75 = -11.75. The panel measures 14.8 by 3 units and lies at z 1, behind the
  // buttons at z 0.
  HudKit::Sliced(t, "BottomBar", kHudAtlas, "hud_panel", {1480.f, 300.f}, {0.f, barY, 1.f}, kBarOrder);
  // The itemButtons slots 0, 1 and 2 follow the values of PLAY_ITEM_TYPE.
  overlay->hammerItem = BoosterToggle(t, member, "ItemA", "icon_hammer", PLAY_ITEM_TYPE::HAMMER, "OnClickHammer",
                                      {-4.6f, barY + 0.1f, 0.f}, overlay->itemButtons[0]);
  overlay->magicwandItem = BoosterToggle(t, member, "ItemB", "icon_magicwand", PLAY_ITEM_TYPE::MAGICWAND, "OnClickMagicWand",
                                         {-1.7f, barY + 0.1f, 0.f}, overlay->itemButtons[1]);
  overlay->honeybrushItem = BoosterToggle(t, member, "ItemC", "icon_honeybrush", PLAY_ITEM_TYPE::HONEYBRUSH,
                                          "OnClickHoneyBrush", {1.2f, barY + 0.1f, 0.f}, overlay->itemButtons[2]);
  rt::GameObject& store = HudKit::Child(t, "Store", {4.9f, barY + 0.1f, 0.f});
  HudKit::Sprite(store.transform(), "icon", kPlayAtlas, "btn_store", {}, kButtonOrder);
  HudKit::MakeButton(store, {1.2f, 1.2f}, member, "OnClickCoin");

  // The boss's health bar, under the top panel on boss levels.
  if (rt::GameObject* boss = rt::Instantiate("bossprogress", t)) {
    boss->transform()->SetLocalPosition({0.f, kOrthographicSize - 5.4f, 0.f});
    boss->transform()->SetLocalScale({8.f, 8.f, 1.f});
    // If the prefab cannot be instantiated, this whole block is skipped and bossProgress is never
    // assigned here.
    overlay->bossProgress = boss->GetComponent<BossProgress>();
    boss->SetActive(false);
  }

  // The board mask: a cover with the playable cells cut out, the instruction above them and the Use
  // button below, in front of everything but an armed toggle.
  rt::GameObject& mask = HudKit::Child(t, "BoardMask", {0.f, 0.f, -3.f});
  // A sibling of the mask rather than its child, so switching the mask off leaves this object
  // active; the cover's mesh reaches it through its windows pointer.
  rt::GameObject& maskRoot = HudKit::Child(t, "MaskRoot", {0.f, 0.f, -3.f});
  rt::GameObject& cover = HudKit::Child(mask.transform(), "Background", {});
  cover.AddComponent<rt::MeshRenderer>()->sortingOrder = kMaskOrder;
  auto* mesh = cover.AddComponent<BoardMaskMesh>();
  mesh->windows = maskRoot.transform();
  // The cover swallows touches on the display behind it (the board's own touches are not the display's).
  cover.AddComponent<rt::BoxCollider>()->size = {40.f, 60.f, 0.1f};
  overlay->itemText = HudKit::Text(mask.transform(), "ItemText", "", 0.5f, rt::Color::white(), {0.f, 0.f, -1.f}, kMaskOrder + 2);
  // One unit nearer the camera than the cover, so that the cover's collider does not take the
  // button's touches.
  rt::GameObject& use = HudKit::Child(mask.transform(), "UseButton", {0.f, -9.f, -1.f});
  HudKit::Sliced(use.transform(), "Face", kPlayAtlas, "btn_use", {200.f, 84.f}, {}, kMaskOrder + 3);
  HudKit::MakeButton(use, {2.f, 0.84f}, member, "OnClickUse");
  overlay->boardMask = &mask;
  overlay->maskRoot = maskRoot.transform();
  overlay->useItemBtn = &use;
  overlay->orgMaskPos = mask.transform()->localPosition();
  // Switched off separately from the mask, so showing the mask does not bring up the button;
  // CoPlaceBomb turns it on once a bomb is placed.
  use.SetActive(false);
  mask.SetActive(false);

  // At z -5 the effects stand in front of the mask at -3.
  rt::GameObject& effects = HudKit::Child(t, "Effects", {0.f, 0.f, -5.f});
  effects.transform()->SetLocalScale({kEffectsScale, kEffectsScale, kEffectsScale});
  overlay->effects = effects.transform();
  // Hung from the member and not from the effects, whose scale would halve it; its height is 13.5
  // - 3.2 = 10.3.
  overlay->moreMoveHand = MoreMoveHand(t, {-3.5f, kOrthographicSize - 3.2f, -6.f});
  return member;
}

}  // namespace PlayLayouts
