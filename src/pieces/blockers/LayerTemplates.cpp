/*
 * Builds, by name, the prefab templates for the layered panels, cupcakes, candy jar, time bombs
 * and their crash effects. RegisterLayerTemplates runs three groups (panel skins, piece skins,
 * effects), each handing Template a name and a function that assembles the object. The panel
 * classes refer to these objects purely by name, so a name or layer count changed here must change
 * there too, and registration has to come before the first use. AddPictureShine stands apart: it
 * adds a shine to an object it is given.
 */
#include "pieces/blockers/LayerTemplates.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/PrefabKit.h"
#include "framework/pool/QVRecycler.h"
#include "pieces/blockers/BlockerPieces.h"
#include "pieces/blockers/CandyJarPanel.h"
#include "pieces/blockers/LayerPanels.h"
#include "pieces/effects/ParticlePlayer.h"
#include "pieces/blockers/TimeBombPiece.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Animator.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/tk/TextMesh.h"

using rt::GameObject;

namespace PuzzlePrefabs {
namespace {

// "<template><n>" showing "<sprite>_<n>" for n = 1 .. layers.
template <class View>
void Layers(std::string_view templateName, std::string_view sprite, int layers) {
  // Layers<Snow>("Snow", "waffle", 5) yields "Snow1" showing "waffle_1" up to "Snow5" showing
  // "waffle_5". Numbering starts at 1 to match the skin names that LayerPanel builds.
  for (int n = 1; n <= layers; ++n) {
    const std::string number = std::to_string(n);
    std::string name(templateName);
    name += number;
    std::string image(sprite);
    image += '_';
    image += number;
    SpriteView<View>(name, kLayerAtlas, std::move(image));
  }
}

// A clip that switches the named children on (1) or off (0) at once and holds.
std::shared_ptr<rt::AnimationClip> Switches(const char* name, const std::vector<std::pair<std::string, float>>& actives,
                                            float length) {
  auto clip = std::make_shared<rt::AnimationClip>();
  clip->name = name;
  // Each path gets a constant curve over the whole clip. A child left out of the list is not
  // driven by the clip and keeps the state the previous one gave it, so callers list all the
  // children that take turns.
  for (const auto& [path, on] : actives) clip->SetCurve(path, "active", rt::AnimationCurve::Constant(0.f, length, on));
  clip->SetLength(length);
  return clip;
}

// The three stages of a cupcake as children "Stage1".."Stage3" under "Body".
GameObject& CupcakeStages(GameObject& root) {
  // Nothing here hides a stage; the clips from Stage choose the visible one. They address the
  // children by path, so renaming "Body" or "Stage" here breaks them.
  GameObject& body = Child(root, "Body");
  for (int n = 1; n <= 3; ++n) AddSprite(Child(body, "Stage" + std::to_string(n)), kLayerAtlas, "cupcake_" + std::to_string(n));
  return body;
}

// Stage("1st", 2, 0.1f) switches Stage2 on and Stage1 and Stage3 off. All three are written each
// time, so the result does not depend on which state ran before.
std::shared_ptr<rt::AnimationClip> Stage(const char* name, int shown, float length) {
  std::vector<std::pair<std::string, float>> actives;
  for (int n = 1; n <= 3; ++n) actives.emplace_back("Body/Stage" + std::to_string(n), n == shown ? 1.f : 0.f);
  return Switches(name, actives, length);
}

// A cupcake tin's skin: its own stage first (the state it shows when taken), then "1st" and "2nd".
void CupcakeSkin(int durability) {
  // The skin number is durability + 1, as in CupcakePanel's skin list: durability 2 is "Cupcake3".
  // The durability is captured by value because the builder may run after this function has
  // returned.
  Template("Cupcake" + std::to_string(durability + 1), [durability](GameObject& root) {
    CupcakeStages(root).AddComponent<PuddingAnimation>();
    auto controller = std::make_shared<rt::AnimatorController>();
    // Stages count up while durability counts down: 2 gives stage 1, 1 gives stage 2, 0 gives
    // stage 3.
    const int own = 3 - durability;  // a fresh tin (durability 2) shows stage 1
    controller->AddState(own == 1 ? "fresh" : own == 2 ? "1st" : "2nd", Stage("own", own, 0.1f));
    controller->AddState("fresh", Stage("fresh", 1, 0.1f));
    // CupcakePanel::OnHit plays "1st" and "2nd" by name on whichever skin is up, so every tin skin
    // carries both. In a tin, "1st" means after the first hit and therefore shows stage 2.
    controller->AddState("1st", Stage("1st", 2, 0.1f));
    controller->AddState("2nd", Stage("2nd", 3, 0.1f));
    auto* animator = root.AddComponent<rt::Animator>();
    animator->runtimeAnimatorController = controller;
    root.AddComponent<Panel>();
  });
}

// The layer counts must agree with those passed to the LayerPanel constructors: 5 for the waffle
// and 3 for the caramel, ice, husk and cage. A shorter count here would leave a panel asking for a
// skin that was not registered.
void RegisterPanelSkins() {
  Layers<Snow>("Snow", "waffle", 5);
  Layers<Snowman>("Snowman", "caramel", 3);
  Layers<Panel>("Frost", "ice", 3);
  Layers<Lock>("Locked", "husk", 3);
  Layers<Cage>("Cage", "cage", 3);
  for (char q : {'A', 'B', 'C', 'D'}) {
    // Turns the quarter's capital into the sprite's small letter: 'B' is 1 past 'A', which gives
    // 'b', so "CakeB1" shows "cake_b_1".
    const std::string lower(1, static_cast<char>(q - 'A' + 'a'));
    Layers<Panel>("Cake" + std::string(1, q), "cake_" + lower, 4);
  }
  for (int d = 0; d < 3; ++d) CupcakeSkin(d);

  // The cupcake that flies to its goal icon, or bows out in front of the board ("3rd").
  Template("Cupcake", [](GameObject& root) {
    CupcakeStages(root);
    auto controller = std::make_shared<rt::AnimatorController>();
    // Unlike in the tin skins, the state names here match the stage numbers, so "1st" shows stage
    // 1.
    controller->AddState("1st", Stage("1st", 1, 0.1f));
    controller->AddState("2nd", Stage("2nd", 2, 0.1f));
    // The 1.4 s equal CupcakePanel::kOverGoalSeconds, the time this state is shown before the
    // cupcake shrinks; change them together.
    auto third = Stage("3rd", 3, 1.4f);
    // The swell to 1.25 is on "Body", while DestroyEffect shrinks the root, so the two scales
    // multiply and do not overwrite each other.
    third->SetCurve("Body", "localScale", rt::AnimationCurve::EaseInOut(0.f, 1.f, 0.3f, 1.25f));
    controller->AddState("3rd", third);
    root.AddComponent<rt::Animator>()->runtimeAnimatorController = controller;
    root.AddComponent<QVRecycler>();
  });

  // The jar: the glass that wobbles, with one candy per colour slot inside; "hit" bumps it, "full"
  // swells it before it bursts.
  Template("CandyJar1", [](GameObject& root) {
    // The clips below move "Glass", and PuddingAnimation sits on "Body" beneath it, so the bump
    // and swell have an object of their own. The candies hang under "Body" and follow both.
    GameObject& glass = Child(root, "Glass");
    GameObject& body = Child(glass, "Body");
    AddSprite(body, kLayerAtlas, "candy_jar");
    body.AddComponent<PuddingAnimation>();
    // One position per slot, in slot order. If kSlots grows without new entries here, the extra
    // candies land at the zero position.
    static constexpr std::array<rt::Vector3, CandyJar::kSlots> kAt = {{
        {-0.24f, -0.32f, -0.01f}, {0.2f, -0.36f, -0.01f}, {0.f, -0.08f, -0.01f}, {-0.2f, 0.18f, -0.01f}, {0.22f, 0.14f, -0.01f}}};
    std::vector<GameObject*> candies;
    for (int i = 0; i < CandyJar::kSlots; ++i) {
      GameObject& candy = Child(body, "Candy" + std::to_string(i));
      AddSprite(candy, kLayerAtlas, "jar_candy_" + std::to_string(i));
      candy.transform()->SetLocalPosition(kAt[static_cast<size_t>(i)]);
      // Candies start hidden, so a new jar looks empty. The list keeps them in slot order for
      // CandyJar.
      candy.SetActive(false);
      candies.push_back(&candy);
    }
    auto controller = std::make_shared<rt::AnimatorController>();
    auto idle = std::make_shared<rt::AnimationClip>();
    idle->name = "idle";
    // Holds the glass at scale 1, so entering this state also clears a scale left by "hit" or
    // "full".
    idle->SetCurve("Glass", "localScale", rt::AnimationCurve::Constant(0.f, 0.1f, 1.f));
    controller->AddState("idle", idle);
    auto hit = std::make_shared<rt::AnimationClip>();
    hit->name = "hit";
    // Swells to 1.12 within 0.1 s and is back at 1 by 0.25 s, so the bump leaves no lasting
    // change.
    hit->SetCurve("Glass", "localScale", rt::AnimationCurve({{0.f, 1.f}, {0.1f, 1.12f}, {0.25f, 1.f}}));
    controller->AddState("hit", hit);
    auto full = std::make_shared<rt::AnimationClip>();
    full->name = "full";
    // Ends at 1.3 and not at 1, since the jar bursts from its swollen size. The shake starts after
    // 0.6 s and swings 6 degrees each way before it settles at 0.
    full->SetCurve("Glass", "localScale", rt::AnimationCurve({{0.f, 1.f}, {0.6f, 1.2f}, {0.8f, 1.1f}, {1.f, 1.3f}}));
    full->SetCurve("Glass", "localEulerAngles.z", rt::AnimationCurve({{0.f, 0.f}, {0.7f, -6.f}, {0.8f, 6.f}, {0.9f, -6.f}, {1.f, 0.f}}));
    controller->AddState("full", full);
    auto* animator = root.AddComponent<rt::Animator>();
    animator->runtimeAnimatorController = controller;
    auto* jar = root.AddComponent<CandyJar>();
    jar->colorObjs = candies;
    jar->animator = animator;
  });
}

void RegisterPieceSkins() {
  static constexpr std::array<std::pair<const char*, const char*>, 5> kBombs = {
      {{"Red", "red"}, {"Yellow", "yellow"}, {"Green", "green"}, {"Blue", "blue"}, {"Orange", "orange"}}};
  for (const auto& [name, sprite] : kBombs) {
    // The sprite name is captured through an initializer because a structured binding cannot be
    // captured directly before C++20. Copying the pointer is enough, as it points to a string
    // literal. "TimeBomb_Red" shows "timebomb_red".
    Template(std::string("TimeBomb_") + name, [sprite = sprite](GameObject& root) {
      AddSprite(root, kLayerAtlas, std::string("timebomb_") + sprite);
      GameObject& time = Child(root, "Time");
      // The small negative z puts the countdown in front of the bomb's sprite.
      time.transform()->SetLocalPosition({0.f, -0.08f, -0.05f});
      auto* text = time.AddComponent<rt::tk::TextMesh>();
      text->SetFont(rt::tk::RuntimeFont::Get("Bold"));
      text->SetAnchor(rt::tk::Anchor::MiddleCenter);
      text->SetAlignment(rt::tk::TextAlignment::Center);
      text->SetScale({0.02f, 0.02f, 1.f});
      auto* bomb = root.AddComponent<TimeBomb>();
      bomb->timeText = text;
    });
  }
  Layers<MagicBubble>("MagicBubble", "doughnut", 4);
  Layers<HoneyBread>("HoneyBread", "honeybread", 3);
}

// ---- Effects ----

const rt::Color kWaffle{0.91f, 0.7f, 0.34f, 1.f};
const rt::Color kCaramel{0.79f, 0.47f, 0.18f, 1.f};
const rt::Color kIce{0.75f, 0.91f, 1.f, 1.f};
const rt::Color kChoco{0.42f, 0.23f, 0.12f, 1.f};
const rt::Color kSponge{0.96f, 0.85f, 0.63f, 1.f};
const rt::Color kIcing{1.f, 0.56f, 0.75f, 1.f};
const rt::Color kHoney{0.96f, 0.71f, 0.18f, 1.f};
const rt::Color kFire{1.f, 0.55f, 0.15f, 1.f};
const rt::Color kGoal{1.f, 0.95f, 0.5f, 1.f};

// A particle player of one burst (and, when given, a second burst of sparks).
void Crumbs(std::string_view name, int count, float lifetime, float speed, float size, const rt::Color& color,
            int sparks = 0) {
  // Capturing by value also copies the colour behind the reference parameter, so the builder does
  // not rely on the caller's arguments when it runs.
  Template(name, [=](GameObject& root) {
    auto* player = root.AddComponent<ParticlePlayer>();
    player->particleSystems = {AddBurst(root, "Crumbs", count, lifetime, speed, size, color)};
    // Sparks fly half again as fast at half the size, always in the goal colour. "CrashGoal" with
    // speed 3 and size 0.18 gets 10 sparks at speed 4.5 and size 0.09.
    if (sparks > 0) player->particleSystems.push_back(AddBurst(root, "Sparks", sparks, lifetime, speed * 1.5f, size * 0.5f, kGoal));
  });
}

// The names are the ones the hit effects ask for: SnowPanel builds "WaffleCrash1" to
// "WaffleCrash3" from a number, so all three must exist. A deeper waffle layer throws more, faster
// and larger crumbs.
void RegisterEffects() {
  Crumbs("WaffleCrash1", 8, 0.5f, 2.f, 0.16f, kWaffle);
  Crumbs("WaffleCrash2", 12, 0.55f, 2.5f, 0.18f, kWaffle);
  Crumbs("WaffleCrash3", 16, 0.6f, 3.f, 0.2f, kWaffle);
  Crumbs("CrashGoal", 14, 0.6f, 3.f, 0.18f, kWaffle, 10);
  Crumbs("Crash_increaser", 12, 0.5f, 2.5f, 0.18f, kCaramel);
  Crumbs("IceCrash", 14, 0.5f, 3.f, 0.14f, kIce);
  Crumbs("ChocoCrash", 10, 0.5f, 2.5f, 0.16f, kChoco);
  Crumbs("CageCrash", 18, 0.6f, 3.5f, 0.2f, kChoco);
  Crumbs("SnowCrash", 10, 0.5f, 2.f, 0.16f, kSponge);
  Crumbs("CakePanelCrash", 20, 0.7f, 3.5f, 0.2f, kSponge, 12);
  Crumbs("CandyJarCrash", 24, 0.8f, 4.f, 0.2f, kIcing, 16);
  Crumbs("DoughnutCrash", 12, 0.55f, 2.5f, 0.18f, kIcing);
  Crumbs("DoughnutCrash2", 14, 0.55f, 2.8f, 0.18f, kIcing);
  Crumbs("HoneyBreadCrash", 12, 0.55f, 2.5f, 0.18f, kHoney);
  Crumbs("BombExplosion_S", 16, 0.5f, 3.f, 0.22f, kFire);
  Crumbs("BombExplosion_L", 30, 0.8f, 5.f, 0.3f, kFire, 20);
  // The husk's crack: shards that spread and fade, played by the animator and given back after it.
  Template("PlasticCrash", [](GameObject& root) {
    AddSprite(root, kLayerAtlas, "husk_crack");
    auto crack = std::make_shared<rt::AnimationClip>();
    crack->name = "crack";
    // An empty path drives the animated object itself. The crack grows from 0.8 to 1.3 while it
    // fades out, both over 0.4 s. LockedPanel reads the playing state's length to time the return
    // to the pool, so the clip can be retimed here alone.
    crack->SetCurve("", "localScale", rt::AnimationCurve::Linear(0.f, 0.8f, 0.4f, 1.3f));
    crack->SetCurve("", "color.a", rt::AnimationCurve::Linear(0.f, 1.f, 0.4f, 0.f));
    auto controller = std::make_shared<rt::AnimatorController>();
    controller->AddState("crack", crack);
    root.AddComponent<rt::Animator>()->runtimeAnimatorController = controller;
    root.AddComponent<QVRecycler>();
  });
}

}  // namespace

// Adds a shine child that stays unseen until its "play" state runs.
void AddPictureShine(GameObject& picture) {
  GameObject& shine = Child(picture, "Shine");
  shine.transform()->SetLocalPosition({0.f, 0.f, -0.01f});
  // Starts with alpha 0, and "idle" holds it there, so the shine does not flash before its first
  // sweep.
  AddSprite(shine, kLayerAtlas, "picture_shine")->color = rt::Color{1, 1, 1, 0};
  auto controller = std::make_shared<rt::AnimatorController>();
  auto idle = std::make_shared<rt::AnimationClip>();
  idle->name = "idle";
  idle->SetCurve("", "color.a", rt::AnimationCurve::Constant(0.f, 0.1f, 0.f));
  controller->AddState("idle", idle);
  auto play = std::make_shared<rt::AnimationClip>();
  play->name = "play";
  // Sweeps from -0.45 to 0.45 in 0.6 s. The alpha peaks at 0.3 s, just as the shine crosses the
  // middle at x = 0, and is 0 at both ends, so the jump back to the start cannot be seen.
  play->SetCurve("", "localPosition.x", rt::AnimationCurve::Linear(0.f, -0.45f, 0.6f, 0.45f));
  play->SetCurve("", "color.a", rt::AnimationCurve({{0.f, 0.f}, {0.3f, 1.f}, {0.6f, 0.f}}));
  controller->AddState("play", play);
  shine.AddComponent<rt::Animator>()->runtimeAnimatorController = controller;
}

void RegisterLayerTemplates() {
  RegisterPanelSkins();
  RegisterPieceSkins();
  RegisterEffects();
}

}  // namespace PuzzlePrefabs
