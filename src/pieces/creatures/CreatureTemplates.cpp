/*
 * Registers builders that assemble the creature, stone, package and jam jar views from sprites,
 * child objects and animation clips. Each builder fills a root object, adds the view component and
 * hands it the parts it will drive later, such as renderers, an animator or sprite names. The
 * colour tables are shared by the builders, and their order is the colour index used by the
 * pieces. Animation curves find their targets by child name, so renaming a child means changing
 * its curves as well.
 */
#include "pieces/creatures/CreatureTemplates.h"

#include <array>
#include <memory>
#include <string>

#include "engine/PrefabKit.h"
#include "framework/pool/QVRecycler.h"
#include "pieces/creatures/ChameleonPiece.h"
#include "pieces/creatures/FairyPiece.h"
#include "pieces/creatures/FrogPiece.h"
#include "pieces/creatures/JamJarPiece.h"
#include "pieces/creatures/MysteryPiece.h"
#include "pieces/effects/ParticlePlayer.h"
#include "pieces/creatures/PenguinPiece.h"
#include "pieces/blockers/SpiralSnowPiece.h"
#include "pieces/blockers/StonePiece.h"
#include "pieces/creatures/TreasurePieces.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Animator.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/tk/TextMesh.h"

using rt::GameObject;

namespace PuzzlePrefabs {
namespace {

// The piece colours by colour index: the templates' names and the sprites' names.
constexpr std::array<std::string_view, 6> kColorNames = {"Red", "Yellow", "Green", "Blue", "Orange", "Coin"};
// Must keep the same order and length as the names above, since one index reads both tables; the
// last entry, coin, is left out by the five-colour kinds.
constexpr std::array<std::string_view, 6> kSpriteColors = {"red", "yellow", "green", "blue", "orange", "coin"};

// Sprite("fairy", 2) gives "fairy_green". The index is not checked and has to be below 6.
std::string Sprite(std::string_view prefix, size_t color) {
  std::string name(prefix);
  name += '_';
  name += kSpriteColors[color];
  return name;
}

// A penguin's figure: the body with a flipper on each side (the left one mirrored).
struct PenguinParts {
  rt::SpriteRenderer* body;
  rt::SpriteRenderer* wingR;
  rt::SpriteRenderer* wingL;
};
// Used by both the board penguins and the gained one, so the two look alike. The returned
// renderers belong to the children of the root; a caller that never recolours the figure can
// ignore them.
PenguinParts PenguinFigure(GameObject& root, size_t color) {
  PenguinParts parts{};
  parts.body = AddSprite(Child(root, "Body"), kCreatureAtlas, Sprite("penguin_body", color));
  GameObject& right = Child(root, "WingR");
  // The small negative z puts the flipper in front of the body, as lower z is nearer the viewer.
  right.transform()->SetLocalPosition({0.42f, 0.1f, -0.01f});
  right.transform()->SetLocalEulerAngles({0.f, 0.f, 20.f});
  parts.wingR = AddSprite(right, kCreatureAtlas, Sprite("penguin_wing", color));
  GameObject& left = Child(root, "WingL");
  left.transform()->SetLocalPosition({-0.42f, 0.1f, -0.01f});
  // The negative x scale flips the same wing sprite, and the opposite angle below makes both
  // flippers tilt symmetrically.
  left.transform()->SetLocalScale({-1.f, 1.f, 1.f});
  left.transform()->SetLocalEulerAngles({0.f, 0.f, -20.f});
  parts.wingL = AddSprite(left, kCreatureAtlas, Sprite("penguin_wing", color));
  return parts;
}

void RegisterPenguins() {
  for (size_t i = 0; i < kColorNames.size(); ++i) {
    // The index is captured by value, so the builder does not depend on the loop variable still
    // existing when it runs.
    Template("Penguin_" + std::string(kColorNames[i]), [i](GameObject& root) {
      PenguinFigure(root, i);
      root.AddComponent<Penguin>();
    });
  }
  // One template serves all colours: it starts with the red figure and carries both sprite lists,
  // filled in colour order so that a colour index selects a matching body and wing.
  Template("GainedPenguin", [](GameObject& root) {
    const PenguinParts parts = PenguinFigure(root, 0);
    auto* gained = root.AddComponent<GainedPenguin>();
    gained->body = parts.body;
    gained->wingR = parts.wingR;
    gained->wingL = parts.wingL;
    gained->atlas = std::string(kCreatureAtlas);
    for (size_t i = 0; i < kSpriteColors.size(); ++i) {
      gained->bodySprites.push_back(Sprite("penguin_body", i));
      gained->wingSprites.push_back(Sprite("penguin_wing", i));
    }
  });
}

void RegisterStones() {
  // The names match the skins of StonePiece, whose colour index is the direction code: code 2,
  // vertical, is shown by "Stone2" with the sprite "stone_2".
  for (int code = 0; code < 4; ++code)
    SpriteView<Stone>("Stone" + std::to_string(code), kCreatureAtlas, "stone_" + std::to_string(code));
}

// The frog with its ready glow behind it; "slime_eat" squashes and stretches it once.
void RegisterFrog() {
  Template("Frog", [](GameObject& root) {
    GameObject& focus = Child(root, "Focus");
    // The positive z sets the glow behind the figure, and the 1.15 scale lets its edge show around
    // it. It starts hidden and is given to the Frog component to switch.
    focus.transform()->SetLocalPosition({0.f, 0.f, 0.02f});
    focus.transform()->SetLocalScale({1.15f, 1.15f, 1.f});
    AddSprite(focus, kCreatureAtlas, "frog_focus");
    focus.SetActive(false);
    GameObject& figure = Child(root, "Figure");
    AddSprite(figure, kCreatureAtlas, "frog");
    auto eat = std::make_shared<rt::AnimationClip>();
    eat->name = "slime_eat";
    // Width and height move against each other: at 0.12 seconds the figure is 1.25 wide and 0.8
    // high, at 0.3 it is 0.9 by 1.1, and at 0.45 both are back at 1. Ending at 1 keeps repeated
    // plays from leaving it distorted.
    eat->SetCurve("Figure", "localScale.x", rt::AnimationCurve({{0.f, 1.f}, {0.12f, 1.25f}, {0.3f, 0.9f}, {0.45f, 1.f}}));
    eat->SetCurve("Figure", "localScale.y", rt::AnimationCurve({{0.f, 1.f}, {0.12f, 0.8f}, {0.3f, 1.1f}, {0.45f, 1.f}}));
    auto controller = std::make_shared<rt::AnimatorController>();
    controller->AddState("slime_eat", eat);
    auto* animator = root.AddComponent<rt::Animator>();
    animator->runtimeAnimatorController = controller;
    auto* frog = root.AddComponent<Frog>();
    frog->focusEffect = &focus;
    frog->frog = animator;
  });
}

// The packages: a box per colour with the counter on its tag, and the sparkle of a hit.
void RegisterPackages() {
  for (size_t i = 0; i < kColorNames.size(); ++i) {
    Template("Package_" + std::string(kColorNames[i]), [i](GameObject& root) {
      AddSprite(root, kCreatureAtlas, Sprite("package_box", i));
      GameObject& count = Child(root, "Count");
      // Placed in front of the box so the number is not hidden by it. No text is set here, so the
      // counter has to be filled in after the view is made.
      count.transform()->SetLocalPosition({0.f, -0.1f, -0.05f});
      auto* text = count.AddComponent<rt::tk::TextMesh>();
      text->SetFont(rt::tk::RuntimeFont::Get("Bold"));
      text->SetAnchor(rt::tk::Anchor::MiddleCenter);
      text->SetAlignment(rt::tk::TextAlignment::Center);
      text->SetScale({0.02f, 0.02f, 1.f});
      text->SetColorValue(rt::Color{0.29f, 0.16f, 0.09f, 1.f});
      root.AddComponent<Block>();
    });
  }
  Template("PackageGet", [](GameObject& root) {
    auto* player = root.AddComponent<ParticlePlayer>();
    player->particleSystems = {AddBurst(root, "Sparks", 10, 0.45f, 2.5f, 0.14f, rt::Color{1.f, 0.93f, 0.55f, 1.f})};
  });
}

// The spawned kinds: treasures, fairies (their wings flutter), chameleons (one template per colour,
// each knowing every colour's sprite) and the spiral snow with its crash.
void RegisterSpawnedKinds() {
  SpriteView<IcePop>("IcePop", kCreatureAtlas, "icepop");
  SpriteView<IcecreamCone>("IcecreamCone", kCreatureAtlas, "icecream_cone");
  SpriteView<IcelBall>("IcelBall", kCreatureAtlas, "ice_ball");
  // Stops one short of the table, giving indices 0 to 4: fairies and chameleons have no coin
  // variant, which agrees with the five skins of ChameleonPiece.
  for (size_t i = 0; i < kColorNames.size() - 1; ++i) {
    Template("Fairy_" + std::string(kColorNames[i]), [i](GameObject& root) {
      AddSprite(Child(root, "Figure"), kCreatureAtlas, Sprite("fairy", i));
      auto flutter = std::make_shared<rt::AnimationClip>();
      flutter->name = "flutter";
      flutter->loop = true;
      // Starts and ends at full width, so the loop has no jump where it wraps round.
      flutter->SetCurve("Figure", "localScale.x", rt::AnimationCurve({{0.f, 1.f}, {0.25f, 0.8f}, {0.5f, 1.f}}));
      auto controller = std::make_shared<rt::AnimatorController>();
      controller->AddState("flutter", flutter);
      auto* animator = root.AddComponent<rt::Animator>();
      animator->runtimeAnimatorController = controller;
      root.AddComponent<Fairy>()->fairy = animator;
    });
    Template("Chameleon_" + std::string(kColorNames[i]), [i](GameObject& root) {
      auto* sprite = AddSprite(root, kCreatureAtlas, Sprite("chameleon", i));
      auto* view = root.AddComponent<Chameleon>();
      // This is the colour Reset returns to: "Chameleon_Green" has 2 here, although it can show
      // all five sprites.
      view->defaultIndex = static_cast<int>(i);
      view->atlas = std::string(kCreatureAtlas);
      // Pushed in colour order because ChangeColor uses the colour index directly as the position
      // in this list.
      for (size_t c = 0; c < kColorNames.size() - 1; ++c) view->sprites.push_back(Sprite("chameleon", c));
      view->spriteRenderer = sprite;
    });
  }
  Template("GainedFairy", [](GameObject& root) {
    AddSprite(root, kCreatureAtlas, "fairy_blue");
    GameObject& effect = Child(root, "Effect");
    effect.transform()->SetLocalPosition({0.f, 0.f, -0.01f});
    AddSprite(effect, kCreatureAtlas, "fairy_sparkle");
    // Hidden until the GainedFairy, which receives the object below, makes use of it.
    effect.SetActive(false);
    root.AddComponent<GainedFairy>()->effect = &effect;
  });
  for (size_t i = 0; i < kColorNames.size() - 1; ++i)
    SpriteView<Mystery>("Mystery_" + std::string(kColorNames[i]), kCreatureAtlas, Sprite("mystery", i));
  Template("SmokeEffect", [](GameObject& root) {
    auto* player = root.AddComponent<ParticlePlayer>();
    player->particleSystems = {AddBurst(root, "Smoke", 14, 0.7f, 1.6f, 0.34f, rt::Color{0.85f, 0.84f, 0.9f, 0.9f})};
    player->subParticleSystems = {AddBurst(root, "Stars", 8, 0.5f, 2.5f, 0.12f, rt::Color{1.f, 0.95f, 0.6f, 1.f})};
  });
  // This name is the skin set by SpiralSnowPiece, and "SpiralCrash" below is the effect it plays
  // on destruction; both have to stay the same on the two sides.
  SpriteView<SpiralSnow>("SpiralSnow", kCreatureAtlas, "spiral_snow");
  Template("SpiralCrash", [](GameObject& root) {
    auto* player = root.AddComponent<ParticlePlayer>();
    player->particleSystems = {AddBurst(root, "Flakes", 16, 0.6f, 3.f, 0.16f, rt::Color{0.92f, 0.96f, 1.f, 1.f})};
  });
}

// The jam jar: the glass in front of the jam, which rises stage by stage with its surface; the lid
// drops on when the jar is full. A beam is a drop of jam tinted in the jar's colour.
constexpr float kJamBottom = -0.38f;
// The jam surface travels from -0.38 when empty to -0.38 + 0.84 = 0.46 when full, just under the
// lid's resting height of 0.52.
constexpr float kJamHeight = 0.84f;

// Builds one filling step between two levels given as fractions of the full jar. The surface is a
// sibling of the syrup and does not follow its scale, so it gets its own curve over the same time.
// From 0 to 0.35 it moves from -0.38 to -0.38 + 0.35 * 0.84 = -0.086.
std::shared_ptr<rt::AnimationClip> JamStage(const char* name, float from, float to, float seconds) {
  auto clip = std::make_shared<rt::AnimationClip>();
  clip->name = name;
  clip->SetCurve("Syrup", "localScale.y", rt::AnimationCurve::EaseInOut(0.f, from, seconds, to));
  clip->SetCurve("Surface", "localPosition.y",
                 rt::AnimationCurve::EaseInOut(0.f, kJamBottom + from * kJamHeight, seconds, kJamBottom + to * kJamHeight));
  return clip;
}

void RegisterJamJar() {
  Template("JamJar", [](GameObject& root) {
    // The glass first: the view's base look (its tint when taken from the pool) is the glass's.
    GameObject& glass = Child(root, "Glass");
    // Depth runs from the syrup at 0 through the surface at -0.01 and the glass at -0.02 to the
    // lid at -0.03, each in front of the one before.
    glass.transform()->SetLocalPosition({0.f, 0.f, -0.02f});
    AddSprite(glass, kCreatureAtlas, "jamjar_glass");
    GameObject& syrup = Child(root, "Syrup");
    syrup.transform()->SetLocalPosition({0.f, kJamBottom, 0.f});
    // Zero height shows an empty jar even before the animator has played a state.
    syrup.transform()->SetLocalScale({1.f, 0.f, 1.f});
    auto* jam = AddSprite(syrup, kCreatureAtlas, "jamjar_syrup");
    GameObject& top = Child(root, "Surface");
    top.transform()->SetLocalPosition({0.f, kJamBottom, -0.01f});
    auto* surface = AddSprite(top, kCreatureAtlas, "jamjar_surface");
    GameObject& lid = Child(root, "Cover");
    lid.transform()->SetLocalPosition({0.f, 0.52f, -0.03f});
    auto* cover = AddSprite(lid, kCreatureAtlas, "jamjar_lid_red");
    lid.SetActive(false);

    auto controller = std::make_shared<rt::AnimatorController>();
    // Each stage starts at the level where the one before ended (0, 0.35, 0.7, 1), so playing them
    // in order shows no jump. "empty" starts and ends at 0, which brings the jam down from
    // whatever level it had.
    controller->AddState("empty", JamStage("empty", 0.f, 0.f, 0.05f));
    controller->AddState("1st", JamStage("1st", 0.f, 0.35f, 0.3f));
    controller->AddState("2nd", JamStage("2nd", 0.35f, 0.7f, 0.3f));
    auto full = JamStage("3rd", 0.7f, 1.f, 0.3f);
    // The last filling step also makes the glass swell to 1.08 halfway through and settle back to
    // 1.
    full->SetCurve("Glass", "localScale", rt::AnimationCurve({{0.f, 1.f}, {0.15f, 1.08f}, {0.3f, 1.f}}));
    controller->AddState("3rd", full);
    auto close = std::make_shared<rt::AnimationClip>();
    close->name = "4th";
    // The lid was built inactive, so the clip has to switch it on while it drops from 0.95 to its
    // resting place at 0.52.
    close->SetCurve("Cover", "active", rt::AnimationCurve::Constant(0.f, 0.3f, 1.f));
    close->SetCurve("Cover", "localPosition.y", rt::AnimationCurve::EaseInOut(0.f, 0.95f, 0.3f, 0.52f));
    controller->AddState("4th", close);
    auto* animator = root.AddComponent<rt::Animator>();
    animator->runtimeAnimatorController = controller;

    auto* view = root.AddComponent<JamJar>();
    view->syrub = jam;
    view->surface = surface;
    view->cover = cover;
    view->animator = animator;
    view->atlas = std::string(kCreatureAtlas);
    // The lid sprites follow the colour index, coin included, so the red lid set above is just the
    // starting look.
    for (size_t i = 0; i < kSpriteColors.size(); ++i) view->coverSprites.push_back(Sprite("jamjar_lid", i));
    // These two lists are written by hand, one entry per colour in table order with coin last. A
    // colour added to the tables needs an entry in both, as no loop fills them.
    view->syrupColors = {{0.86f, 0.16f, 0.22f, 1.f}, {1.f, 0.78f, 0.16f, 1.f}, {0.38f, 0.76f, 0.25f, 1.f},
                         {0.3f, 0.46f, 0.94f, 1.f},  {1.f, 0.54f, 0.15f, 1.f}, {0.95f, 0.75f, 0.22f, 1.f}};
    view->surfaceColors = {{1.f, 0.45f, 0.5f, 1.f}, {1.f, 0.92f, 0.5f, 1.f}, {0.65f, 0.92f, 0.5f, 1.f},
                           {0.6f, 0.72f, 1.f, 1.f}, {1.f, 0.75f, 0.45f, 1.f}, {1.f, 0.9f, 0.55f, 1.f}};
  });
  SpriteView<QVRecycler>("JamBeam", kCreatureAtlas, "jam_blob");
}

}  // namespace

void RegisterCreatureTemplates() {
  RegisterPenguins();
  RegisterStones();
  RegisterFrog();
  RegisterPackages();
  RegisterSpawnedKinds();
  RegisterJamJar();
}

}  // namespace PuzzlePrefabs
