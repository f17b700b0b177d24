/*
 * Builds the board's views, effects and controller out of child objects and components, each under
 * a prefab name. The Register functions only tie a name to a builder function; the builder
 * receives the root object and fills it. RegisterAll runs them all together with those of the
 * belt, layer, creature, boss and effect templates, and CreatePuzzleBoard calls it before it
 * instantiates "GameManager" by name. That prefab's builder is BuildController, which creates the
 * two manager objects and hands them to the controller. Names are plain strings, so a changed name
 * must change wherever it is asked for.
 */
#include "engine/PuzzlePrefabs.h"

#include <array>
#include <string>

#include "engine/Block.h"
#include "engine/BlockCrash.h"
#include "engine/BlockPoint.h"
#include "engine/DashBound.h"
#include "engine/GameManager.h"
#include "engine/LineHandler.h"
#include "engine/Panel.h"
#include "engine/PrefabKit.h"
#include "engine/Puzzle.h"
#include "engine/Trackers.h"
#include "framework/pool/QVRecycler.h"
#include "pieces/belts/BeltTemplates.h"
#include "pieces/effects/BlockTraceEffect.h"
#include "pieces/rockets/BossTemplates.h"
#include "pieces/specials/BombPiece.h"
#include "pieces/creatures/CreatureTemplates.h"
#include "pieces/blockers/DefaultPanel.h"
#include "pieces/effects/EffectTemplates.h"
#include "pieces/specials/GhostPiece.h"
#include "pieces/KindTable.h"
#include "pieces/blockers/LayerTemplates.h"
#include "pieces/specials/Lightning.h"
#include "pieces/effects/ParticlePlayer.h"
#include "pieces/belts/Portal.h"
#include "pieces/specials/SpecialPiece.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/Resources.h"
#include "runtime/draw/Animator.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/draw/SpriteAtlas.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/draw/Texture.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/TextMesh.h"

using rt::GameObject;

namespace PuzzlePrefabs {
namespace {

// The six piece colours, by colour index.
constexpr std::array<std::string_view, 6> kColorNames = {"Red", "Yellow", "Green", "Blue", "Orange", "Coin"};
// Runs parallel to kColorNames: RegisterPieces pairs the two by index, so index 3 gives prefab
// "Block_Blue" the sprite "piece_blue". Reordering one array alone puts the wrong face on a
// colour.
constexpr std::array<std::string_view, 6> kPieceSprites = {"piece_red",    "piece_yellow", "piece_green",
                                                           "piece_blue",   "piece_orange", "piece_coin"};
// Same colour order again. BlockCrash takes the whole list, while RainbowEffect picks indices 0, 1
// and 3 for its red, yellow and blue bursts.
const std::array<rt::Color, 6> kBurstColors = {{
    {0.91f, 0.27f, 0.24f, 1.f},
    {1.f, 0.84f, 0.2f, 1.f},
    {0.36f, 0.8f, 0.33f, 1.f},
    {0.25f, 0.55f, 0.95f, 1.f},
    {1.f, 0.58f, 0.2f, 1.f},
    {0.96f, 0.77f, 0.26f, 1.f},
}};

void RegisterPieces() {
  for (size_t i = 0; i < kColorNames.size(); ++i)
    SpriteView<Block>("Block_" + std::string(kColorNames[i]), kPieceAtlas, std::string(kPieceSprites[i]));
  // The fallback face is a sprite of the board atlas, unlike the coloured pieces above.
  SpriteView<Block>("UnknownPiece", kBoardAtlas, "unknown_piece");
}

// ---- The special pieces and their effects (atlas "specials") ----

constexpr std::string_view kSpecialAtlas = "specials";

// A keyframed state of one child's look: its scale and its colour's alpha over `seconds`.
std::shared_ptr<rt::AnimationClip> FlashClip(std::string name, std::string path, float fromScale, float toScale,
                                             float fromAlpha, float toAlpha, float seconds) {
  auto clip = std::make_shared<rt::AnimationClip>();
  clip->name = std::move(name);
  // The path is copied here because the next call moves it away; swapping the two calls without
  // moving the std::move would leave this curve with an emptied path.
  clip->SetCurve(path, "localScale", rt::AnimationCurve::Linear(0.f, fromScale, seconds, toScale));
  clip->SetCurve(std::move(path), "color.a", rt::AnimationCurve::Linear(0.f, fromAlpha, seconds, toAlpha));
  return clip;
}

// The bolt's material: the atlas texture, its offset and scale picking the strip out of it, so the
// strip's texture coordinates (0 … 1 along and across) cover the strip alone.
std::shared_ptr<rt::Material> LightningMaterial() {
  auto material = std::make_shared<rt::Material>("Lightning");
  material->blend = rt::BlendMode::Additive;
  auto atlas = rt::Resources::Load<rt::SpriteAtlas>(kSpecialAtlas);
  const auto* entry = atlas ? atlas->Find("lightning_bolt") : nullptr;
  std::shared_ptr<rt::Texture2D> texture = atlas ? atlas->texture() : nullptr;
  // Without the atlas, the entry or a texture of positive size the material is returned untextured
  // but never null, and the divisions below cannot meet a zero.
  if (!entry || !texture || texture->width() <= 0 || texture->height() <= 0) return material;
  const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  material->mainTexture = texture;
  material->mainTextureScale = {static_cast<float>(entry->w) / w, static_cast<float>(entry->h) / h};
  // The entry's y counts down from the top of the texture while v counts up from the bottom, hence
  // the flip. With a texture 256 high and an entry at y 32, 64 high, the offset is (256 - 96) /
  // 256 = 0.625 and the scale 0.25, so the strip covers v from 0.625 to 0.875.
  material->mainTextureOffset = {static_cast<float>(entry->x) / w, (h - static_cast<float>(entry->y + entry->h)) / h};
  return material;
}

void RegisterSpecials() {
  constexpr std::array<std::string_view, 6> kSpriteColors = {"red", "yellow", "green", "blue", "orange", "coin"};
  // kSpecialColorNames gives the prefab's suffix and kSpriteColors the sprite's, so both must list
  // the colours in the same order. Six colours times four shapes make 24 prefabs.
  for (size_t i = 0; i < kSpriteColors.size(); ++i) {
    const std::string color(kSpecialColorNames[i]);
    const std::string sprite(kSpriteColors[i]);
    SpriteView<Block>("HorizontalPiece_" + color, kSpecialAtlas, "special_h_" + sprite);
    SpriteView<Block>("VerticalPiece_" + color, kSpecialAtlas, "special_v_" + sprite);
    SpriteView<Block>("XPiece_" + color, kSpecialAtlas, "special_x_" + sprite);
    SpriteView<Block>("BombPiece_" + color, kSpecialAtlas, "special_bomb_" + sprite);
  }
  SpriteView<Block>("SpecialFive", kSpecialAtlas, "special_rainbow");
  SpriteView<Block>("GhostPiece", kSpecialAtlas, "special_ghost");

  Template("RainbowEffect", [](GameObject& root) {
    auto* player = root.AddComponent<ParticlePlayer>();
    player->particleSystems = {AddBurst(root, "Red", 6, 0.7f, 1.8f, 0.16f, kBurstColors[0]),
                               AddBurst(root, "Yellow", 6, 0.7f, 1.8f, 0.16f, kBurstColors[1]),
                               AddBurst(root, "Blue", 6, 0.7f, 1.8f, 0.16f, kBurstColors[3])};
  });
  Template("BombEffect", [](GameObject& root) {
    GameObject& flash = Child(root, "Flash");
    AddSprite(flash, kSpecialAtlas, "bomb_flash")->sortingOrder = 20;  // over the pieces
    // Scale zero hides the flash even before the animator has applied its first state.
    flash.transform()->SetLocalScale(rt::Vector3::zero());
    auto controller = std::make_shared<rt::AnimatorController>();
    // The first state is the one a fresh effect rests in: the flash out of sight.
    controller->AddState("idle", FlashClip("idle", "Flash", 0.f, 0.f, 0.f, 0.f, 0.f));
    // The flash grows as it fades: halfway, at 0.2 seconds, its scale is 1.0 and its alpha 0.5. It
    // ends fully transparent, so nothing stays visible once the clip is over.
    controller->AddState(BombEffect::kState, FlashClip(BombEffect::kState, "Flash", 0.4f, 1.6f, 1.f, 0.f, 0.4f));
    auto* animator = root.AddComponent<rt::Animator>();
    animator->runtimeAnimatorController = controller;
    root.AddComponent<BombEffect>()->effect = animator;
  });
  Template("GhostEffect", [](GameObject& root) {
    GameObject& picture = Child(root, "Picture");
    auto* sprite = AddSprite(picture, kSpecialAtlas, "ghost_effect");
    // Alpha zero keeps a newly built ghost invisible until its colour is changed.
    sprite->color = rt::Color{1, 1, 1, 0};
    sprite->sortingOrder = 20;  // rises over the pieces
    picture.transform()->SetLocalScale({0.6f, 0.6f, 0.6f});
    // A slow float up and down while it shows.
    auto clip = std::make_shared<rt::AnimationClip>();
    clip->name = "float";
    clip->loop = true;
    // The first and last keys hold the same height, so the loop restarts without a jump; the peak
    // of 0.1 comes halfway through the one-second cycle.
    clip->SetCurve("", "localPosition.y", rt::AnimationCurve(std::vector<rt::Keyframe>{{0.f, 0.f}, {0.5f, 0.1f}, {1.f, 0.f}}));
    auto controller = std::make_shared<rt::AnimatorController>();
    controller->AddState("float", clip);
    auto* animator = picture.AddComponent<rt::Animator>();
    animator->runtimeAnimatorController = controller;
    // The float starts switched off, and the effect receives this animator below so that it can be
    // switched on from there.
    animator->SetEnabled(false);
    auto* effect = root.AddComponent<GhostEffect>();
    effect->sprite = sprite;
    effect->animator = animator;
  });
  Template("Lightning", [](GameObject& root) {
    root.AddComponent<rt::MeshFilter>();
    root.AddComponent<rt::MeshRenderer>()->sortingOrder = 10;
    // The material is made inside the builder, so the atlas is loaded when a bolt is built and not
    // at registration, and each build gets a material of its own.
    root.AddComponent<Lightning>()->material = LightningMaterial();
  });
}

void RegisterPanels() {
  SpriteView<DefaultPanel>("DefaultPanel", kBoardAtlas, "cell_tile");
  SpriteView<Panel>("ColorChangerPanel1", kBoardAtlas, "color_changer");
  for (int d = 1; d <= 3; ++d)
    SpriteView<Panel>("BlockerPanel" + std::to_string(d), kBoardAtlas, "blocker_panel_" + std::to_string(d));
}

void RegisterLayers() {
  // Raising kShadedLayers also needs a matching "shaded_" sprite in the board atlas, as the name
  // is put together from the number.
  for (int d = 1; d <= kShadedLayers; ++d)
    SpriteView<QVRecycler>("Shaded" + std::to_string(d), kBoardAtlas, "shaded_" + std::to_string(d));
  // A stick: the view turns (0 degrees on the top edge, 270 on the right edge) and its "Image" sits
  // towards the edge; its tracker makes a tap on the stick reach the panel.
  auto stick = [](int d) {
    // The strength is captured by value: the builder outlives this call, and a reference to the
    // parameter would dangle by the time it runs.
    return [d](GameObject& root) {
      AddSprite(Child(root, "Image"), kBoardAtlas, "stick_" + std::to_string(d));
      root.AddComponent<QVRecycler>();
      root.AddComponent<PanelTracker>();
      root.AddComponent<rt::BoxCollider>();
    };
  };
  for (int d = 1; d <= kStickLayers; ++d) Template("Blocker" + std::to_string(d), stick(d));
  // The name without a number is a second prefab with the look of strength 1.
  Template("Blocker", stick(1));
  Template("Chocolate", [](GameObject& root) {
    auto* picture = AddSprite(Child(root, "Picture"), kBoardAtlas, "puzzle_1x1");
    AddPictureShine(*picture->gameObject());
    auto* view = root.AddComponent<Puzzle>();
    view->sprite = picture;
    // Indexed by image type, so the order must follow the values of IMAGE_TYPE and the count must
    // stay at kImageTypeCount. The atlas is left at the view's default, "board", which is where
    // these sprites come from.
    view->sprites = {"puzzle_1x1", "puzzle_2x1", "puzzle_1x2", "puzzle_2x2", "puzzle_3x2", "puzzle_2x3"};
  });
  SpriteView<QVRecycler>("ReadyBombEffect", kBoardAtlas, "ready_bomb");
  SpriteView<QVRecycler>("Triangle", kBoardAtlas, "treasure_exit");
  SpriteView<QVRecycler>("BlockSelectEffect", kBoardAtlas, "select_ring");
}

void RegisterEffects() {
  Template("BlockCrash", [](GameObject& root) {
    auto* crash = root.AddComponent<BlockCrash>();
    crash->spark = AddBurst(root, "Spark", 12, 0.5f, 3.f, 0.18f, rt::Color::white());
    crash->changeColor = AddBurst(root, "ChangeColor", 16, 1.2f, 1.5f, 0.14f, rt::Color{1, 1, 1, 1});
    // A copy of all six colours in colour-index order, so an index valid for the pieces is valid
    // here too.
    crash->colors.assign(kBurstColors.begin(), kBurstColors.end());
  });
  Template("BlockPoint", [](GameObject& root) {
    auto* text = Child(root, "Text").AddComponent<rt::tk::TextMesh>();
    text->SetFont(rt::tk::RuntimeFont::Get("Bold"));
    text->SetAnchor(rt::tk::Anchor::MiddleCenter);
    auto* point = root.AddComponent<BlockPoint>();
    point->text = text;
  });
  Template("CottonCandyCrash", [](GameObject& root) {
    auto* player = root.AddComponent<ParticlePlayer>();
    player->particleSystems = {AddBurst(root, "Puff", 10, 0.6f, 2.f, 0.3f, rt::Color::white())};
    player->subParticleSystems = {AddBurst(root, "Crumbs", 8, 0.5f, 3.f, 0.12f, rt::Color::white())};
  });
  for (int d = 1; d <= kStickLayers; ++d) {
    Template("CandyStickCrash" + std::to_string(d), [d](GameObject& root) {
      auto* player = root.AddComponent<ParticlePlayer>();
      // Stronger sticks throw more chips: strengths 1 to 4 give 8, 10, 12 and 14.
      player->particleSystems = {AddBurst(root, "Chips", 6 + 2 * d, 0.5f, 2.5f, 0.12f, rt::Color{1.f, 0.6f, 0.75f, 1.f})};
    });
  }
  Template("ConvertToSpecial", [](GameObject& root) {
    auto* player = root.AddComponent<ParticlePlayer>();
    player->particleSystems = {AddBurst(root, "Sparks", 14, 0.5f, 2.5f, 0.16f, rt::Color{1.f, 0.9f, 0.45f, 1.f})};
  });
  Template("BlockTraceEffect", [](GameObject& root) {
    auto* trace = root.AddComponent<BlockTraceEffect>();
    trace->particleSystems = {AddBurst(root, "Trail", 8, 0.4f, 0.5f, 0.15f, rt::Color::white())};
  });
}

void RegisterController() {
  // The empty replacement leaves every piece code with its standard kind; a caller wanting another
  // kind calls BuildController directly.
  rt::Prefabs::Register("GameManager", [](GameObject& root) { BuildController(root, {}); });
}

}  // namespace

// Expects a fresh root: it adds the children and components unconditionally, so a second call on
// the same object would double them. Both managers receive their kinds before the controller
// component is added.
void BuildController(GameObject& root, const KindTable::PieceReplacement& replace) {
  GameObject& pieces = Child(root, "PieceManager");
  GameObject& panels = Child(root, "PanelManager");
  KindTable::AddPieceKinds(pieces, replace);
  KindTable::AddPanelKinds(panels);
  // The board's outline and its shadow, a little lower and behind it.
  auto* shadow = Child(root, "BoundShadow").AddComponent<DashBound>();
  shadow->transform()->SetLocalPosition({0.f, -0.06f, 0.5f});
  auto* outline = Child(root, "Bound").AddComponent<DashBound>();
  outline->transform()->SetLocalPosition({0.f, 0.f, 0.4f});
  auto* gm = root.AddComponent<GameManager>();
  // These are plain pointers to objects under the same root, so the controller does not own them
  // through these fields and they belong to the same hierarchy as itself.
  gm->pieceManager = &pieces;
  gm->panelManager = &panels;
  gm->lineHandler = root.AddComponent<LineHandler>();
  gm->bound = outline;
  gm->boundShadow = shadow;
  // Scene values of the controller.
  gm->shadedScore = 100;
  gm->useJellyBounce = true;
}

// Has to run before any of these names is instantiated. A new group of templates must be added
// here, since CreatePuzzleBoard relies on this one call.
void RegisterAll() {
  RegisterPieces();
  RegisterSpecials();
  RegisterPanels();
  RegisterLayers();
  RegisterEffects();
  RegisterEffectTemplates();
  RegisterBeltTemplates();
  RegisterLayerTemplates();
  RegisterCreatureTemplates();
  RegisterBossTemplates();
  RegisterController();
}

GameManager* CreatePuzzleBoard(rt::Transform* parent) {
  RegisterAll();
  GameObject* go = rt::Instantiate("GameManager", parent);
  // Gives null when the instantiation yields no object, so callers must check the result.
  // Otherwise the controller is found on the root itself, where BuildController put it.
  return go ? go->GetComponent<GameManager>() : nullptr;
}

}  // namespace PuzzlePrefabs
