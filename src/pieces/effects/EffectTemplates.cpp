#include "pieces/effects/EffectTemplates.h"

#include <array>
#include <string>

#include "engine/LineHandler.h"
#include "engine/PrefabKit.h"
#include "engine/PuzzlePrefabs.h"
#include "framework/pool/QVRecycler.h"
#include "pieces/blockers/LayerPanels.h"
#include "pieces/effects/BoardEffects.h"
#include "pieces/effects/LineBreakerEffect.h"
#include "pieces/effects/ParticlePlayer.h"
#include "pieces/effects/SpecialEffect.h"
#include "pieces/effects/SpecialEffectJewel.h"
#include "runtime/GameObject.h"
#include "runtime/draw/LineRenderer.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/draw/SpriteRenderer.h"

using rt::GameObject;

namespace PuzzlePrefabs {
namespace {

const rt::Color kGold{1.f, 0.86f, 0.35f, 1.f};

// A child turned so that its local +y points along the angle (degrees, counter-clockwise from up).
GameObject& Turned(GameObject& parent, std::string name, float degrees) {
  // The holder carries the direction and the sprite goes on a child below it, so moving that child
  // along its local y moves it along the ray. At 90 degrees +y points left, at 270 right.
  GameObject& holder = Child(parent, std::move(name));
  holder.transform()->SetLocalRotation(rt::Quaternion::Euler(0.f, 0.f, degrees));
  return holder;
}

// Beams and glows by index: 0 and 1 of one axis, and so on (see SpecialEffectJewel, LineBreakerEffect).
constexpr std::array<float, 8> kBeamAngles = {90.f, 270.f, 0.f, 180.f, 45.f, 225.f, 315.f, 135.f};
// The straight pairs are swapped against the beams: glows 0 and 1 are vertical (0 and 180
// degrees), 2 and 3 horizontal. LineBreakerEffect::GlowMask picks glows by these indices, so a
// change of order here needs the same change there.
constexpr std::array<float, 8> kGlowAngles = {0.f, 180.f, 90.f, 270.f, 45.f, 225.f, 315.f, 135.f};

void RegisterLink() {
  Template("LineRenderer", [](GameObject& root) {
    auto* line = root.AddComponent<rt::LineRenderer>();
    // The two points are local, so the line follows its object when that is moved or turned.
    line->useWorldSpace = false;
    line->SetPositionCount(2);
    line->sortingOrder = 5;
    root.AddComponent<LineSegment>();
    // A long line's sparkle, taken mid-play; one given back stays a child until the pool hands it on.
    root.transform()->ReserveChildren(4);
  });
  Template("SelectLine", [](GameObject& root) {
    AddSprite(root, kEffectAtlas, "select_sparkle")->sortingOrder = 6;
    auto* sparkle = root.AddComponent<SelectLine>();
    rt::ParticleSystem* flare = AddBurst(root, "Flare", 0, 0.5f, 0.6f, 0.12f, kGold);
    // Only the look of the burst is kept: with its bursts cleared, a looping 12 particles per
    // second and no gravity give a steady sparkle in place of one flash.
    flare->loop = true;
    flare->playOnAwake = true;
    flare->rateOverTime = 12.f;
    flare->bursts.clear();
    flare->gravityModifier = 0.f;
    sparkle->flare = flare;
  });
  Template("GuideLine", [](GameObject& root) {
    GameObject& image = Child(root, "Image");
    // The stretch is on the child, so the root can be turned to the ray's angle and keeps its own
    // scale.
    image.transform()->SetLocalScale({9.f, 1.f, 1.f});
    auto* guide = root.AddComponent<GuideLine>();
    guide->line = AddSprite(image, kEffectAtlas, "guide_line");
    guide->line->sortingOrder = 4;
  });
  Template("SpecialBlockAppear", [](GameObject& root) {
    auto* player = root.AddComponent<ParticlePlayer>();
    player->particleSystems = {AddBurst(root, "Flash", 18, 0.45f, 3.5f, 0.2f, kGold),
                               AddBurst(root, "Glints", 8, 0.7f, 1.2f, 0.12f, rt::Color::white())};
  });
}

void RegisterToken() {
  Template("LineBreaker", [](GameObject& root) {
    AddSprite(Child(root, "Core"), kEffectAtlas, "breaker_core")->sortingOrder = 8;
    auto* view = root.AddComponent<LineBreakerEffect>();
    // The index ties three things together: glow i lies under the holder turned by kGlowAngles[i]
    // and is stored in slot i of the view.
    for (size_t i = 0; i < kGlowAngles.size(); ++i) {
      GameObject& glow = Child(Turned(root, "Dir" + std::to_string(i), kGlowAngles[i]), "Glow");
      AddSprite(glow, kEffectAtlas, "breaker_glow")->sortingOrder = 8;
      view->glow[i] = &glow;
    }
    GameObject& all = Child(root, "GlowAll");
    AddSprite(all, kEffectAtlas, "breaker_glow_all")->sortingOrder = 7;
    // Slot 8 answers to the mask 0x100 of the All type. It hangs directly on the root, as it has
    // no direction of its own, and lies one order below the core.
    view->glow[8] = &all;
    // The slots are used without a null check, so this has to come after all of them are filled.
    for (GameObject* g : view->glow) g->SetActive(false);
  });
  SpriteView<QVRecycler>("SpecialBlockLink", kEffectAtlas, "special_block_link");
}

void RegisterBeams() {
  Template("SpecialEffectJewel", [](GameObject& root) {
    auto* effect = root.AddComponent<SpecialEffectJewel>();
    GameObject& lines = Child(root, "Lines");
    effect->lineRoot = &lines;
    for (size_t i = 0; i < kBeamAngles.size(); ++i) {
      GameObject& beam = Child(Turned(lines, "Dir" + std::to_string(i), kBeamAngles[i]), "Beam");
      AddSprite(beam, kEffectAtlas, "beam")->sortingOrder = 9;
      beam.SetActive(false);
      effect->lines[i] = &beam;
    }
    // The beams and their common root both start inactive, so a beam shows only when its own
    // object and the root have been switched on.
    lines.SetActive(false);
    effect->circle = AddBurst(root, "Ring", 16, 0.5f, 4.f, 0.2f, kGold);
  });
  Template("SpecialEffect", [](GameObject& root) {
    auto* effect = root.AddComponent<SpecialEffect>();
    GameObject& block = Child(root, "FrostBlock");
    auto* frost = block.AddComponent<FrostBlock>();
    frost->sprite = AddSprite(block, kEffectAtlas, "frost_block");
    frost->particles = {AddBurst(block, "Shards", 10, 0.6f, 2.5f, 0.12f, rt::Color{0.85f, 0.95f, 1.f, 1.f})};
    effect->frostBlock = &block;
    GameObject& line = Child(root, "FrostLine");
    effect->frostLine = &line;
    // The same order as the first four beams: 0 and 1 are the horizontal pair, 2 and 3 the
    // vertical one.
    constexpr std::array<float, 4> kFrostAngles = {90.f, 270.f, 0.f, 180.f};
    for (size_t i = 0; i < kFrostAngles.size(); ++i) {
      GameObject& part = Child(Turned(line, "Dir" + std::to_string(i), kFrostAngles[i]), "Frost");
      AddSprite(part, kEffectAtlas, "frost_line");
      effect->frostLines[i] = &part;
    }
    GameObject& square = Child(root, "FrostSquare");
    AddSprite(square, kEffectAtlas, "frost_square");
    square.transform()->SetLocalScale({3.f, 3.f, 1.f});
    effect->frostSquare = &square;
  });
}

// The copy of a collected item that flies to its goal icon; the controller gives it the item's sprite.
void RegisterGains() {
  Template("GainedMissionItem", [](GameObject& root) {
    AddSprite(root, kPieceAtlas, "piece_red")->sortingOrder = 20;
    root.AddComponent<QVRecycler>();
  });
  // One string serves as template name and as sprite name, so "package_red" must exist in the
  // atlas under exactly that name.
  for (const char* color : {"red", "yellow", "green", "blue", "orange", "coin"})
    SpriteView<QVRecycler>(std::string("package_") + color, kEffectAtlas, std::string("package_") + color);
}

void RegisterWords() {
  Template("WordEffect", [](GameObject& root) {
    auto* word = root.AddComponent<WordEffect>();
    // The first word is only a starting sprite; ShowWord puts in the wanted one and makes it
    // transparent before the rise.
    word->image = AddSprite(root, kEffectAtlas, WordEffect::WORDS[0]);
    word->image->sortingOrder = 20;
  });
}

}  // namespace

void RegisterEffectTemplates() {
  RegisterLink();
  RegisterToken();
  RegisterBeams();
  RegisterGains();
  RegisterWords();
}

}  // namespace PuzzlePrefabs
