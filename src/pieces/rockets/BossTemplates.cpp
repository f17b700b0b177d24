/*
 * Builds in code the objects that the rockets, the cave and the boss are made from, each as a name
 * with a builder that fills its root object. A builder adds sprites, children and clips, then
 * hands pointers to them to the view component that uses them. Names join the parts: a clip finds
 * its child by the child's name, and a view starts an animator state by its name. Picture lists
 * are read by index, so their order must change together with the code that reads them.
 */
#include "pieces/rockets/BossTemplates.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Block.h"
#include "engine/PrefabKit.h"
#include "pieces/rockets/Boss.h"
#include "pieces/rockets/BossPanel.h"
#include "pieces/rockets/CavePanel.h"
#include "pieces/rockets/CoinBag.h"
#include "pieces/effects/ParticlePlayer.h"
#include "pieces/rockets/RocketBomb.h"
#include "pieces/rockets/RocketBombPiece.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Animator.h"
#include "runtime/Resources.h"
#include "runtime/draw/SpriteAtlas.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/TextMesh.h"

using rt::GameObject;

namespace PuzzlePrefabs {
namespace {

// A clip that switches the named children on (1) or off (0) and holds.
std::shared_ptr<rt::AnimationClip> Switches(std::string name, const std::vector<std::pair<std::string, float>>& actives,
                                            float length) {
  auto clip = std::make_shared<rt::AnimationClip>();
  clip->name = std::move(name);
  // The curve has the same value from 0 to length, so a child is on or off for the whole clip and
  // never changes halfway.
  for (const auto& [path, on] : actives) clip->SetCurve(path, "active", rt::AnimationCurve::Constant(0.f, length, on));
  clip->SetLength(length);
  return clip;
}

// ---- Rockets ----

void RegisterRocketPieces() {
  // The first name ends the template's name and the second ends the sprite's: "Red" and "red" give
  // RocketBombPiece_Red with the picture rocket_piece_red.
  constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kColors = {
      {{"Red", "red"}, {"Yellow", "yellow"}, {"Green", "green"}, {"Blue", "blue"}, {"Orange", "orange"}}};
  for (const auto& [name, sprite] : kColors)
    SpriteView<Block>("RocketBombPiece_" + std::string(name), kBossAtlas, "rocket_piece_" + std::string(sprite));
}

// The box's stages as marks over the crate: "Crack1" after the first hit, "Crack2" after the second,
// "Open" on the last. A skin rests in the state of its own durability.
std::shared_ptr<rt::AnimationClip> BoxStage(std::string name, int marks) {
  // Each stage sets all three marks, not just its own, so entering "2nd" also turns "Crack1" off.
  // With marks at 0 no mark shows.
  return Switches(std::move(name), {{"Crack1", marks == 1 ? 1.f : 0.f}, {"Crack2", marks == 2 ? 1.f : 0.f}, {"Open", marks == 3 ? 1.f : 0.f}},
                  0.1f);
}

void RegisterRocketBox() {
  // Durability runs from 0 to kFull inclusive while the names start at 1, so RocketBombBox1 is the
  // box with durability 0 and the full box has the highest number.
  for (int durability = 0; durability <= RocketBombBoxPanel::kFull; ++durability) {
    Template("RocketBombBox" + std::to_string(durability + 1), [durability](GameObject& root) {
      AddSprite(root, kBossAtlas, "rocket_box");
      for (const char* mark : {"Crack1", "Crack2", "Open"}) {
        GameObject& child = Child(root, mark);
        // The std::string on one side makes this compare the text; two const char pointers would
        // compare addresses.
        std::string sprite = mark == std::string("Crack1") ? "rocket_box_crack1"
                             : mark == std::string("Crack2") ? "rocket_box_crack2"
                                                             : "rocket_box_open";
        AddSprite(child, kBossAtlas, sprite);
        // The small step in z keeps a mark from lying at the same depth as the crate.
        child.transform()->SetLocalPosition({0.f, 0.f, -0.05f});
        child.SetActive(false);
      }
      auto controller = std::make_shared<rt::AnimatorController>();
      const int marks = RocketBombBoxPanel::kFull - durability;  // a full box shows none
      // Only "rest" differs between the templates: a box of durability kFull - 1 rests with
      // "Crack1" showing. The other three states are the same in each, so a box of any durability
      // can play any later stage.
      controller->AddState("rest", BoxStage("rest", marks));
      controller->AddState("1st", BoxStage("1st", 1));
      controller->AddState("2nd", BoxStage("2nd", 2));
      controller->AddState("3rd", BoxStage("3rd", 3));
      auto* animator = root.AddComponent<rt::Animator>();
      animator->runtimeAnimatorController = controller;
      root.AddComponent<RocketBombBox>()->animator = animator;
    });
  }
}

void RegisterVolley() {
  Template(RocketBomb::kPoolName, [](GameObject& root) {
    auto* volley = root.AddComponent<RocketBomb>();
    GameObject& string = Child(root, "FireworkString");
    AddSprite(string, kBossAtlas, "firework_string");
    volley->fireworkString = &string;
    for (int i = 0; i < 3; ++i) {
      GameObject& rocket = Child(root, "Rocket" + std::to_string(i + 1));
      GameObject& body = Child(rocket, "Body");
      auto* bodySprite = AddSprite(body, kBossAtlas, "rocket_body");
      bodySprite->sortingOrder = 20;  // over the pieces while it flies
      body.transform()->SetLocalScale({0.5f, 0.5f, 1.f});
      GameObject& flame = Child(rocket, "Fire");
      auto* flameSprite = AddSprite(flame, kBossAtlas, "rocket_flame");
      // One below the body's order, so the flame is drawn behind the body where they overlap.
      flameSprite->sortingOrder = 19;
      flame.transform()->SetLocalPosition({0.f, -0.45f, 0.01f});
      flame.transform()->SetLocalScale({0.5f, 0.5f, 1.f});
      flame.SetActive(false);
      // The three lists grow together, once per rocket, so the same index in rockets,
      // rocketSprites and fires means the same rocket. Adding to one of them alone would pair a
      // body with another rocket's flame.
      volley->rockets.push_back(&rocket);
      volley->rocketSprites.push_back(bodySprite);
      volley->fires.push_back(flameSprite);
    }
    // "shot": the string of sparks stretches out and fades as the rockets leave.
    auto clip = std::make_shared<rt::AnimationClip>();
    clip->name = RocketBomb::kShotState;
    // The stretch ends at 0.5 seconds and the fade at 0.8, so the string reaches its full scale of
    // 1.4 while its alpha is still 0.375, and fades out at that size.
    clip->SetCurve("FireworkString", "localScale", rt::AnimationCurve::Linear(0.f, 0.2f, 0.5f, 1.4f));
    clip->SetCurve("FireworkString", "color.a", rt::AnimationCurve::Linear(0.f, 1.f, 0.8f, 0.f));
    auto controller = std::make_shared<rt::AnimatorController>();
    controller->AddState(RocketBomb::kShotState, clip);
    auto* animator = root.AddComponent<rt::Animator>();
    animator->runtimeAnimatorController = controller;
    volley->animator = animator;
  });
  Template("FloorGlow", [](GameObject& root) {
    auto* player = root.AddComponent<ParticlePlayer>();
    player->particleSystems = {AddBurst(root, "Glow", 6, 0.5f, 0.6f, 0.5f, rt::Color{1.f, 0.92f, 0.6f, 1.f})};
  });
}

// ---- The yeti cave ----

std::shared_ptr<rt::Sprite> BossSprite(std::string_view name) {
  // Gives null when the atlas does not load. Callers put the result in their lists unchecked, so a
  // missing picture leaves a null entry and the pictures after it keep their index.
  auto atlas = rt::Resources::Load<rt::SpriteAtlas>(kBossAtlas);
  return atlas ? atlas->GetSprite(name) : nullptr;
}

void RegisterCave() {
  Template("CavePanel1", [](GameObject& root) {
    AddSprite(root, kBossAtlas, "cave_0");
    auto* view = root.AddComponent<YetiCave>();
    for (int i = 0; i < 4; ++i) view->sprites.push_back(BossSprite("cave_" + std::to_string(i)));
  });
  Template(CoinBag::kPoolName, [](GameObject& root) {
    GameObject& body = Child(root, "Body");
    AddSprite(body, kBossAtlas, "coin_bag")->sortingOrder = 5;
    // The picture sits on a child because CoinBag::Reset sets the root's scale for the screen; the
    // clips below change only the child's, and the two multiply.
    body.transform()->SetLocalScale({0.6f, 0.6f, 1.f});
    // "play": the bag squashes and springs back as it throws.
    auto clip = std::make_shared<rt::AnimationClip>();
    clip->name = "play";
    // Height goes from the resting 0.6 down to 0.48 (80 percent), up to 0.66 (110 percent) and
    // back to 0.6. It starts and ends on the value that "idle" holds, so there is no jump between
    // the states. A change of the body's scale has to be made in these keys too.
    clip->SetCurve("Body", "localScale.y",
                   rt::AnimationCurve(std::vector<rt::Keyframe>{{0.f, 0.6f}, {0.1f, 0.48f}, {0.25f, 0.66f}, {0.4f, 0.6f}}));
    auto idle = std::make_shared<rt::AnimationClip>();
    idle->name = "idle";
    idle->SetCurve("Body", "localScale.y", rt::AnimationCurve::Constant(0.f, 0.1f, 0.6f));
    auto controller = std::make_shared<rt::AnimatorController>();
    controller->AddState("idle", idle);
    controller->AddState("play", clip);
    // The animator goes on the root and before CoinBag, whose Awake looks for it on its own
    // object.
    root.AddComponent<rt::Animator>()->runtimeAnimatorController = controller;
    auto* bag = root.AddComponent<CoinBag>();
    bag->coinPang = AddBurst(root, "CoinPang", 8, 0.5f, 2.f, 0.15f, rt::Color{0.96f, 0.77f, 0.26f, 1.f});
  });
  SpriteView<YetiBall>("YetiBall", kBossAtlas, "yeti_ball");
  Template("YetiAttackBall", [](GameObject& root) {
    auto* ball = root.AddComponent<YetiAttackBall>();
    ball->sprite = AddSprite(root, kBossAtlas, "yeti_attack_ball");
    // YetiAttackBall::Play picks from this list by its index argument: 0 is the attack ball and 1
    // the plain yeti ball.
    ball->sprites = {BossSprite("yeti_attack_ball"), BossSprite("yeti_ball")};
  });
  // YetiAttackBall::Play takes this template from the pool by name when the ball lands.
  Template("AttackParticle", [](GameObject& root) {
    auto* player = root.AddComponent<ParticlePlayer>();
    player->particleSystems = {AddBurst(root, "Snow", 12, 0.6f, 2.5f, 0.16f, rt::Color::white())};
  });
}

// ---- The boss ----

// A centred text drawn over the board (its renderer made here, so it carries the order).
rt::tk::TextMesh* Text(GameObject& parent, std::string name, const rt::Color& color, int order) {
  GameObject& go = Child(parent, std::move(name));
  go.AddComponent<rt::MeshRenderer>()->sortingOrder = order;
  auto* text = go.AddComponent<rt::tk::TextMesh>();
  text->SetFont(rt::tk::RuntimeFont::Get("Bold"));
  text->SetAnchor(rt::tk::Anchor::MiddleCenter);
  text->SetAlignment(rt::tk::TextAlignment::Center);
  text->SetColorValue(color);
  return text;
}

// One child of the effect: its picture and a burst that plays as the child is shown.
GameObject& EffectChild(GameObject& root, const char* name, const char* sprite, const rt::Color& color,
                        std::vector<rt::ParticleSystem*>& systems) {
  GameObject& child = Child(root, name);
  AddSprite(child, kBossAtlas, sprite)->sortingOrder = 10;
  rt::ParticleSystem* burst = AddBurst(child, "Burst", 10, 0.6f, 1.5f, 0.15f, color);
  // The child is switched off below, so the burst waits until the effect shows the child; no
  // separate call to start it is needed.
  burst->playOnAwake = true;
  // The caller's list receives the bursts in the order of the calls, so BossEffect's ps holds
  // magicPoof, heal, aura and attack in that order.
  systems.push_back(burst);
  child.SetActive(false);
  return child;
}

void RegisterBoss() {
  Template("BossPanel1", [](GameObject& root) {
    AddSprite(root, kBossAtlas, "boss_cell_0");
    auto* view = root.AddComponent<BossBG>();
    // The plain set fills indexes 0 to 3 and the healing set 4 to 7, which is the layout that
    // BossBG::UpdatePanel counts on when it adds kHealingSprites. Both sets therefore need exactly
    // that many pictures.
    for (const char* set : {"boss_cell_", "boss_cell_heal_"})
      for (int i = 0; i < BossBG::kHealingSprites; ++i) view->sprites.push_back(BossSprite(set + std::to_string(i)));
  });
  Template(Boss::kPoolName, [](GameObject& root) {
    auto* view = root.AddComponent<Boss>();
    GameObject& figure = Child(root, "Figure");
    AddSprite(figure, kBossAtlas, "boss_witch")->sortingOrder = 5;
    figure.transform()->SetLocalScale({0.9f, 0.9f, 1.f});
    // "witch_attack": the witch rears up and settles.
    auto attack = std::make_shared<rt::AnimationClip>();
    attack->name = Boss::kAttackState;
    // The empty path means the object that carries the animator, here the figure itself. Its
    // height rises from 0.9 to 1.05 at 0.2 seconds and is back at 0.5, matching the scale set
    // above and the one "idle" holds.
    attack->SetCurve("", "localScale.y", rt::AnimationCurve(std::vector<rt::Keyframe>{{0.f, 0.9f}, {0.2f, 1.05f}, {0.5f, 0.9f}}));
    auto idle = std::make_shared<rt::AnimationClip>();
    idle->name = "idle";
    idle->SetCurve("", "localScale.y", rt::AnimationCurve::Constant(0.f, 0.1f, 0.9f));
    auto controller = std::make_shared<rt::AnimatorController>();
    controller->AddState("idle", idle);
    controller->AddState(Boss::kAttackState, attack);
    auto* animator = figure.AddComponent<rt::Animator>();
    animator->runtimeAnimatorController = controller;
    view->boss = animator;
    // As a child of the figure, the health text stretches with the attack; its order of 6 puts it
    // over the witch at 5.
    view->bossHealth = Text(figure, "Health", rt::Color::white(), 6);
    view->bossHealth->transform()->SetLocalPosition({0.f, -1.1f, -0.1f});
    // The bubble hangs on the root instead of the figure, so the attack's stretch does not distort
    // the message. Orders 30 and 31 keep the bubble over the figure and the text over the bubble.
    GameObject& bubble = Child(root, "Message");
    AddSprite(bubble, kBossAtlas, "boss_bubble")->sortingOrder = 30;
    bubble.transform()->SetLocalPosition({-1.2f, 1.4f, -1.f});
    view->bossMessage = Text(bubble, "Text", rt::Color{0.23f, 0.14f, 0.08f, 1.f}, 31);
    view->bossMessage->transform()->SetLocalPosition({0.f, 0.1f, -0.1f});
    view->bossMessage->transform()->SetLocalScale({0.7f, 0.7f, 1.f});  // two lines inside the bubble
    view->Message = &bubble;
  });
  Template(BossEffect::kPoolName, [](GameObject& root) {
    auto* effect = root.AddComponent<BossEffect>();
    // EffectChild returns a reference to the child it made, and the effect keeps its address so
    // that it can show one child at a time by name.
    effect->magicPoof = &EffectChild(root, "magicPoof", "boss_magic_poof", rt::Color::white(), effect->ps);
    effect->heal = &EffectChild(root, "heal", "boss_heal", rt::Color{0.5f, 0.94f, 0.63f, 1.f}, effect->ps);
    effect->aura = &EffectChild(root, "aura", "boss_aura", rt::Color{0.76f, 0.55f, 1.f, 1.f}, effect->ps);
    effect->attack = &EffectChild(root, "attack", "boss_attack", rt::Color{0.76f, 0.55f, 1.f, 1.f}, effect->ps);
  });
  Template("BossHitEffect", [](GameObject& root) {
    auto* effect = root.AddComponent<BossHitEffect>();
    effect->hitEffect = AddSprite(Child(root, "Star"), kBossAtlas, "boss_hit");
    // The damage text is a child of the star, so it moves, scales and hides along with it.
    effect->hitDamage = Text(*effect->hitEffect->gameObject(), "Damage", rt::Color::white(), 12);
  });
  // The play display's health bar (not pooled: the display instantiates it once).
  Template("BossProgress", [](GameObject& root) {
    auto* bar = root.AddComponent<BossProgress>();
    GameObject& back = Child(root, "Background");
    AddSprite(back, kBossAtlas, "boss_bar_back");
    GameObject& middle = Child(root, "Middle");
    auto* sliced = middle.AddComponent<rt::tk::SlicedSprite>();
    sliced->SetSprite(rt::tk::SpriteCollection::Load(kBossAtlas), "boss_bar_middle");
    // The middle starts at the full width, so a new bar reads as full health until its width is
    // changed.
    sliced->SetDimensions({BossProgress::kFullWidth, BossProgress::kHeight});
    GameObject& fore = Child(root, "Foreground");
    AddSprite(fore, kBossAtlas, "boss_bar_fore");
    GameObject& warp = Child(root, "Warp");
    AddSprite(warp, kBossAtlas, "boss_bar_warp");
    warp.SetActive(false);
    bar->background = &back;
    bar->foreground = &fore;
    bar->warp = &warp;
    bar->progressMiddle = sliced;
  });
}

}  // namespace

// The functions above are in an unnamed namespace and cannot be called from another source file,
// so a new group of templates has to be added to this list to be registered.
void RegisterBossTemplates() {
  RegisterRocketPieces();
  RegisterRocketBox();
  RegisterVolley();
  RegisterCave();
  RegisterBoss();
}

}  // namespace PuzzlePrefabs
