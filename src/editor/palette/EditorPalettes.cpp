/*
 * Turns tables of plain descriptions into the level editor's tool palette. PieceSpecs, PanelSpecs
 * and LayerSpecs describe the entries as Spec values; Build walks them in that order and has one
 * Builder place them in a grid, so its row and column state runs through all three sections. Add
 * makes the toggle and its LEItem, and AddVariants leaves a closure on the item that makes the
 * variant buttons when they are first shown. A click on such a button goes through StoreValue,
 * which picks the LEItem setter by the entry's Pick. Build also files the finished entries in the
 * handler.
 */
#include "editor/palette/EditorPalettes.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "editor/cells/EditorCodes.h"
#include "editor/cells/LEHelper.h"
#include "editor/palette/EditItem.h"
#include "editor/palette/LEItem.h"
#include "editor/scene/EditorUi.h"
#include "editor/scene/LevelEditorSceneHandler.h"
#include "leveldata/Kinds.h"
#include "runtime/GameObject.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"

namespace EditorPalettes {
namespace {

using EditorUi::Art;
using T = LEItem::TYPE;

constexpr float kSlot = 50.f;    // an entry's square
constexpr float kPitch = 54.f;   // from one entry to the next
constexpr float kButton = 44.f;  // a variant button
constexpr float kTitle = 22.f;

// What a variant button stores on its entry.
enum class Pick { None, Color, Strength, PieceStrength, Creator, Shade, BlockerH, BlockerV, ETC, Puzzle };

struct Look {
  std::string atlas, sprite;
  rt::Color tint = rt::Color::white();
  int value = 0;  // what the selection operation stores
};

struct Spec {
  std::string name;
  T type = T::PIECE;
  int code = 0;               // the entry's index
  std::vector<int> serves;    // the codes whose palette slot it fills (its own code when empty)
  // None together with variants means the images are kept for the cells but no variant buttons are
  // made, as for the conveyor and the blocks.
  Pick pick = Pick::None;
  std::vector<Look> variants;
  Look own;                   // the image of an entry without variants
  std::vector<Look> parts;    // a two-by-two block's part images
  LEItem::LOCATION location = LEItem::LOCATION::NONE;
  int first = 0;              // the variant the entry starts with
};

// The order is tied to LEItem::COLOR: the position plus one is the stored colour, so red is 1 and
// coin is 6.
const char* const kColours[] = {"red", "yellow", "green", "blue", "orange", "coin"};
const rt::Color kRandomTint{0.55f, 0.55f, 0.6f, 1.f};

// A coloured kind: RANDOM (the first colour, greyed), then the six colours; a colour the atlas lacks
// shows the first one.
std::vector<Look> Colours(const std::string& atlas, const std::string& prefix) {
  std::vector<Look> out;
  out.push_back({atlas, prefix + kColours[0], kRandomTint, 0});
  for (int c = 0; c < 6; ++c) {
    std::string name = prefix + kColours[c];
    // Only the picture falls back. With no coin image in the atlas, the last variant looks red but
    // still stores 6.
    if (!EditorUi::HasArt(atlas, name)) name = prefix + kColours[0];
    out.push_back({atlas, name, rt::Color::white(), c + 1});
  }
  return out;
}

// Numbered images ("<prefix>1".."<prefix>n" or from 0) storing first, first + 1, ...
std::vector<Look> Numbered(const std::string& atlas, const std::string& prefix, int from, int to, int firstValue) {
  std::vector<Look> out;
  // The image number and the stored value run side by side: stone_ from 0 to 3 with first value 0
  // stores 0 to 3, while stick_ from 1 to 4 with first value 0 stores 0 for stick_1 and 3 for
  // stick_4.
  for (int i = from; i <= to; ++i) out.push_back({atlas, prefix + std::to_string(i), rt::Color::white(), firstValue + (i - from)});
  return out;
}

// The kind is looked up for the code, so it has to be spelled as the level data spells it. The
// location stays NONE for pieces.
Spec Piece(const char* kind, Pick pick, std::vector<Look> variants, Look own = {}) {
  Spec s;
  s.name = std::string("Piece_") + kind;
  s.type = T::PIECE;
  s.code = Data::PieceCodeOf(kind);
  s.pick = pick;
  s.variants = std::move(variants);
  s.own = std::move(own);
  return s;
}

Spec Panel(const char* kind, Pick pick, std::vector<Look> variants, Look own = {},
           LEItem::LOCATION location = LEItem::LOCATION::BACK) {
  Spec s;
  s.name = std::string("Panel_") + kind;
  s.type = T::PANEL;
  s.code = Data::PanelCodeOf(kind);
  s.pick = pick;
  s.variants = std::move(variants);
  s.own = std::move(own);
  s.location = location;
  return s;
}

std::vector<Spec> PieceSpecs() {
  const Pick C = Pick::Color;
  return {
      Piece("NormalPiece", C, Colours("common", "piece_")),
      Piece("HorizontalPiece", C, Colours("specials", "special_h_")),
      Piece("VerticalPiece", C, Colours("specials", "special_v_")),
      Piece("XPiece", C, Colours("specials", "special_x_")),
      Piece("BombPiece", C, Colours("specials", "special_bomb_")),
      Piece("SpecialFive", Pick::None, {}, {"specials", "special_rainbow"}),
      Piece("GhostPiece", Pick::None, {}, {"specials", "special_ghost"}),
      Piece("TimeBombPiece", C, Colours("layers", "timebomb_")),
      Piece("MysteryPiece", C, Colours("creatures", "mystery_")),
      Piece("ChameleonPiece", C, Colours("creatures", "chameleon_")),
      Piece("SpiralSnowPiece", Pick::None, {}, {"creatures", "spiral_snow"}),
      Piece("FairyPiece", C, Colours("creatures", "fairy_")),
      Piece("IcePopPiece", Pick::None, {}, {"creatures", "icepop"}),
      Piece("IcecreamConePiece", Pick::None, {}, {"creatures", "icecream_cone"}),
      Piece("PenguinPiece", C, Colours("creatures", "penguin_body_")),
      Piece("FrogPiece", Pick::None, {}, {"creatures", "frog"}),
      // A stone's colour code is the direction a run may pass it.
      Piece("StonePiece", C, Numbered("creatures", "stone_", 0, 3, 0)),
      Piece("JamJarPiece", C, Colours("creatures", "jamjar_lid_")),
      Piece("MagicBubblePiece", Pick::PieceStrength, Numbered("layers", "doughnut_", 1, 4, 1)),
      Piece("PackagePiece", C, Colours("creatures", "package_box_")),
      Piece("HoneyBreadPiece", Pick::PieceStrength, Numbered("layers", "honeybread_", 1, 3, 1)),
      Piece("RocketBombPiece", C, Colours("boss", "rocket_piece_")),
      Piece("YetiBallPiece", Pick::None, {}, {"boss", "yeti_ball"}),
  };
}

std::vector<Spec> PanelSpecs() {
  const Pick S = Pick::Strength;
  const auto F = LEItem::LOCATION::FRONT;
  // The conveyor is addressed below by its position: it is the tenth, specs[9]. A panel put in
  // ahead of it shifts that index.
  std::vector<Spec> specs = {
      Panel("BasicPanel", Pick::None, {}, {"board", "cell_tile"}),
      Panel("EmptyPanel", Pick::None, {}, {"editor", "editor_no_cell"}),
      Panel("InvisibleObstructionPanel", Pick::None,
            {{"editor", "editor_invisible", rt::Color::white(), 0}, {"editor", "editor_invisible", rt::Color::white(), 1}}),
      Panel("SnowPanel", S, Numbered("layers", "waffle_", 1, 5, 1)),
      Panel("FrostPanel", S, Numbered("layers", "ice_", 1, 3, 1), {}, F),
      Panel("LockedPanel", S, Numbered("layers", "husk_", 1, 3, 1), {}, F),
      Panel("SnowmanPanel", S, Numbered("layers", "caramel_", 1, 3, 1)),
      Panel("CagePanel", S, Numbered("layers", "cage_", 1, 3, 1), {}, F),
      Panel("ColorChangerPanel", Pick::None, {}, {"board", "color_changer"}),
      Panel("ConveyorPanel", Pick::None,
            {{"editor", "editor_belt_straight", rt::Color::white(), 0}, {"editor", "editor_belt_turn", rt::Color::white(), 1}}),
      Panel("PortalA", S, {}, {"belts", "portal_a"}),
      Panel("PortalB", S, {}, {"belts", "portal_b"}),
      Panel("BlockerPanel", S, Numbered("board", "blocker_panel_", 1, 3, 1), {}, F),
      Panel("FactoryPanel", Pick::None, {}, {"editor", "editor_factory"}),
      Panel("CandyJarPanel", Pick::None, {}, {"layers", "candy_jar"}, F),
      Panel("CupcakePanel", S, Numbered("layers", "cupcake_", 1, 3, 1), {}, F),
      Panel("RocketBombBoxPanel", S,
            {{"boss", "rocket_box", rt::Color::white(), 1}, {"boss", "rocket_box_crack1", rt::Color::white(), 2},
             {"boss", "rocket_box_crack2", rt::Color::white(), 3}}),
  };
  // The conveyor's entry draws a single belt cell; strokes make it a belt.
  specs[9].own = specs[9].variants[0];
  // Creators: one entry, the variant chooses the kind (its code).
  Spec creator;
  creator.name = "Panel_Creator";
  creator.type = T::PANEL;
  // The first code is only the starting choice: picking a variant writes that variant's code over
  // the entry's index.
  creator.code = EditorCodes::kCreatorCodes[0];
  creator.serves.assign(std::begin(EditorCodes::kCreatorCodes), std::end(EditorCodes::kCreatorCodes));
  creator.pick = Pick::Creator;
  // Pairs by position with kCreatorCodes: creators[1], the bomb, is the image for
  // kCreatorCodes[1]. Reordering one list alone would put a picture on the wrong code.
  const char* creators[] = {"plain", "bomb", "spiral", "icecream", "spiralbomb", "icecreambomb", "icecreamspiral", "chameleon"};
  for (int i = 0; i < 8; ++i)
    creator.variants.push_back({"belts", std::string("creator_") + creators[i], rt::Color::white(), EditorCodes::kCreatorCodes[i]});
  specs.push_back(creator);
  // Two-by-two blocks: the cake's quarters, the cave and the boss.
  Spec cake;
  cake.name = "Panel_Cake";
  cake.type = T::PANEL;
  cake.code = EditorCodes::kCakePanel;
  cake.serves = {EditorCodes::kCakePanel, EditorCodes::kCakePanel + 1, EditorCodes::kCakePanel + 2, EditorCodes::kCakePanel + 3};
  for (const char* q : {"a", "b", "c", "d"}) {
    cake.variants.push_back({"layers", std::string("cake_") + q + "_1", rt::Color::white(), 0});
    // The same four looks do both jobs: the variants give the entry its icon, the first quarter,
    // and the parts are what the block's cells take.
    cake.parts.push_back(cake.variants.back());
  }
  specs.push_back(cake);
  for (auto [kind, prefix] : {std::pair{"CavePanel", "cave_"}, std::pair{"BossPanel", "boss_cell_"}}) {
    Spec block = Panel(kind, Pick::None, Numbered("boss", prefix, 0, 3, 0));
    block.parts = block.variants;
    specs.push_back(block);
  }
  // The turning plates: four conveyor cells in a loop; images by the side the belt enters (clockwise) or
  // leaves (counter-clockwise).
  for (auto [name, prefix] : {std::pair{"Panel_Plate_Clockwise", "plate_cw_"}, std::pair{"Panel_Plate_Counterclockwise", "plate_ccw_"}}) {
    Spec plate;
    plate.name = name;
    plate.type = T::PANEL;
    // Shares its code with the conveyor entry. With serves left empty, the plate would be filed
    // under that code and push the conveyor out of its slot; the -1 below is a code that Slot
    // ignores.
    plate.code = EditorCodes::kConveyorPanel;
    plate.serves = {-1};  // not a slot of the panel palette
    for (const char* d : {"left", "down", "right", "up"}) plate.variants.push_back({"belts", std::string(prefix) + d, rt::Color::white(), 0});
    plate.parts = plate.variants;
    plate.own = plate.variants[0];
    specs.push_back(plate);
  }
  return specs;
}

// These entries are not filed by code. Build tells them apart by type, so a second entry of one
// type would replace the first in the handler, except for portal ends, which are collected in a
// list.
std::vector<Spec> LayerSpecs() {
  std::vector<Spec> specs;
  Spec shade;
  shade.name = "Shade";
  shade.type = T::SHADE;
  shade.pick = Pick::Shade;
  shade.variants = Numbered("board", "shaded_", 1, 3, 0);
  specs.push_back(shade);
  for (auto [name, portal] : {std::pair{"Portal_In", LEItem::PORTAL::IN}, std::pair{"Portal_Out", LEItem::PORTAL::OUT}}) {
    Spec p;
    p.name = name;
    p.type = T::PORTAL;
    // The portal end travels as the code; Add casts it back to LEItem::PORTAL, so 1 becomes IN and
    // 2 becomes OUT.
    p.code = static_cast<int>(portal);
    p.own = {"editor", "editor_portal_arrow"};
    specs.push_back(p);
  }
  Spec h;
  h.name = "Blocker_H";
  h.type = T::BLOCKER_H;
  h.pick = Pick::BlockerH;
  h.variants = Numbered("board", "stick_", 1, 4, 0);
  specs.push_back(h);
  // A copy, so both directions share the stick images and the values 0 to 3. The name, type and
  // pick must then be replaced, or the vertical entry would set the horizontal blocker.
  Spec v = h;
  v.name = "Blocker_V";
  v.type = T::BLOCKER_V;
  v.pick = Pick::BlockerV;
  specs.push_back(v);
  Spec etc;
  etc.name = "Etc";
  etc.type = T::ETC;
  etc.pick = Pick::ETC;
  etc.variants = {{"editor", "editor_treasure", rt::Color::white(), 0}, {"editor", "editor_penguin", rt::Color::white(), 1}};
  specs.push_back(etc);
  Spec puzzle;
  puzzle.name = "Puzzle";
  puzzle.type = T::PUZZLE;
  puzzle.pick = Pick::Puzzle;
  for (int t = 0; t < 6; ++t) {
    // The position is the stored puzzle type: puzzle_2x2 stores 3. Changing the order changes what
    // the numbers mean.
    static const char* names[] = {"puzzle_1x1", "puzzle_2x1", "puzzle_1x2", "puzzle_2x2", "puzzle_3x2", "puzzle_2x3"};
    puzzle.variants.push_back({"board", names[t], rt::Color::white(), t});
  }
  specs.push_back(puzzle);
  return specs;
}

// The switch has no default, so a new Pick needs its own case here: without one a click would
// change the icon and turn the toggle on but store no value. Every operation called here also
// makes the item the current tool.
void StoreValue(LEItem& item, Pick pick, int value) {
  switch (pick) {
    case Pick::None: item.OnSelectedEntry(); break;
    case Pick::Color: item.OnSelectedColor(value); break;
    case Pick::Strength: item.OnSelectedStrength(value); break;
    case Pick::PieceStrength: item.OnSelectedPieceStrength(value); break;
    case Pick::Creator: item.OnSelectedCreator(value); break;
    case Pick::Shade: item.OnSelectedShade(value); break;
    case Pick::BlockerH: item.OnSelectedBlockerH(value); break;
    case Pick::BlockerV: item.OnSelectedBlockerV(value); break;
    case Pick::ETC: item.OnSelectedETC(value); break;
    case Pick::Puzzle: item.OnSelectedPuzzle(value); break;
  }
}

rt::ui::Image* LookImage(rt::GameObject* go, const Look& look) {
  return EditorUi::AddImage(go, Art(look.atlas, look.sprite), look.tint);
}

// Carries the place of the next entry from one call to the next. The y value grows downwards, and
// a column of 0 means that the current row is still empty.
struct Builder {
  LevelEditorSceneHandler& h;
  rt::Transform* container;
  rt::Transform* flyouts;
  rt::Transform* store;
  float originX, originY, width;
  rt::ui::ToggleGroup* group = nullptr;
  float y = 0.f;
  int column = 0;
  int columns = 1;

  void Title(const std::string& text) {
    if (column > 0) NewRow();
    EditorUi::Label(container, "title_" + text, 0.f, y, width, kTitle, text, 14, EditorUi::kPaper);
    y += kTitle;
  }
  void NewRow() {
    column = 0;
    y += kPitch;
  }

  LEItem* Add(const Spec& s) {
    const float x = static_cast<float>(column) * kPitch;
    // The entry's own image is its icon, which takes the pointer too: one graphic an entry.
    rt::GameObject* go = EditorUi::Box(s.name, container, x, y, kSlot, kSlot);
    const Look& shown = s.variants.empty() ? s.own : s.variants[static_cast<size_t>(std::clamp<int>(s.first, 0, static_cast<int>(s.variants.size()) - 1))];
    rt::ui::Image* icon = LookImage(go, shown);
    icon->raycastTarget = true;
    icon->SetPreserveAspect(true);
    // The frame of the chosen entry is switched on and off with it (off, it costs the frame nothing).
    rt::GameObject* on = EditorUi::Fill("chosen", go->transform());
    EditorUi::AddImage(on, Art("editor", "editor_selection"));
    on->SetActive(false);
    auto* toggle = go->AddComponent<rt::ui::Toggle>();
    toggle->transition = rt::ui::Selectable::Transition::None;  // the icon's colour is what a paint takes
    toggle->toggleTransition = rt::ui::Toggle::ToggleTransition::None;
    toggle->targetGraphic = icon;
    toggle->SetIsOnWithoutNotify(false);
    toggle->SetGroup(group);
    auto* item = go->AddComponent<LEItem>();
    item->type = s.type;
    item->index = s.code;
    item->location = s.location;
    item->icon = icon;
    switch (s.type) {
      case T::PIECE:
        item->color = LEItem::COLOR::RANDOM;
        if (s.pick == Pick::PieceStrength) item->pieceStrength = LEItem::PIECE_STRENGTH::s1;
        break;
      case T::PANEL:
        // Also reached by the portal panels, which have Pick::Strength but no variants: they start
        // at s1 and get no buttons to change it.
        if (s.pick == Pick::Strength) item->strength = LEItem::STRENGTH::s1;
        break;
      case T::SHADE: item->shaded = LEItem::SHADED::ONE; break;
      case T::PORTAL: item->portal = static_cast<LEItem::PORTAL>(s.code); break;
      case T::BLOCKER_H: item->blockerH = 0; break;
      case T::BLOCKER_V: item->blockerV = 0; break;
      default: break;
    }
    rt::Ref<LEItem> ref(item);
    rt::Ref<rt::ui::ToggleGroup> groupRef(group);
    rt::Ref<rt::GameObject> frame(on);
    // The toggle is captured as a plain pointer because the listener belongs to it and runs only
    // from its event; the other objects are held as references and tested before use.
    toggle->onValueChanged.AddListener([ref, toggle, groupRef, frame](bool isOn) {
      LEItem* entry = ref.get();
      if (!entry) return;
      if (isOn) {
        entry->OnSelectedEntry();
      } else if (LEHelper::CurrentItem() == entry && groupRef && !groupRef->AnyTogglesOn()) {
        // The group allows all toggles to be off, so a click on the chosen entry switches it off.
        // That no other toggle is on tells this case from another entry taking over. Setting it
        // without notifying keeps the listener from calling itself.
        toggle->SetIsOnWithoutNotify(true);  // a click on the current tool leaves it the current tool
        isOn = true;
      }
      if (rt::GameObject* f = frame.get()) f->SetActive(isOn);
    });
    // Two-by-two parts: images the block's cells take.
    if (!s.parts.empty()) item->partImages = Store(s.name + "_parts", s.parts);
    if (s.pick != Pick::None && !s.variants.empty())
      AddVariants(*item, *toggle, s, x);
    else if (!s.variants.empty())
      KeepVariants(*item, s);
    h.tools.push_back(ref);
    // The row may only end here, after AddVariants, which reads y to put the variant panel under
    // this entry's row.
    if (++column >= columns) NewRow();
    return item;
  }

  // The images of the variants (and of a block's parts) that cells take: kept off the canvas, where
  // nothing draws or lays them out.
  std::vector<rt::Ref<rt::ui::Image>> Store(const std::string& name, const std::vector<Look>& looks) {
    rt::GameObject* holder = rt::GameObject::Create(name, store);
    // Filled in the order of the looks, since a button's number i later picks both its stored
    // value and VariantImage(i).
    std::vector<rt::Ref<rt::ui::Image>> out;
    for (size_t i = 0; i < looks.size(); ++i) {
      std::string part("v");  // appended: GCC 12 misreports "literal" + std::string as an overlapping copy
      part += std::to_string(i);
      out.push_back(rt::Ref<rt::ui::Image>(LookImage(rt::GameObject::Create(part, holder->transform()), looks[i])));
    }
    return out;
  }

  void KeepVariants(LEItem& item, const Spec& s) { item.variantImages = Store(s.name + "_images", s.variants); }

  void AddVariants(LEItem& item, rt::ui::Toggle& toggle, const Spec& s, float x) {
    KeepVariants(item, s);
    auto* edit = item.gameObject()->AddComponent<EditItem>();
    edit->toggle = &toggle;
    edit->subImages = item.variantImages;
    const int n = static_cast<int>(s.variants.size());
    // The caller makes sure there is at least one variant; with none, perRow would be 0 and the
    // next line would divide by it. The seven looks of a coloured kind give 6 a row, (7 + 5) / 6 =
    // 2 rows, a width of 8 + 6 * 48 = 296 and a height of 8 + 2 * 48 = 104.
    const int perRow = std::min(n, 6);
    const int rows = (n + perRow - 1) / perRow;
    const float w = 8.f + static_cast<float>(perRow) * (kButton + 4.f);
    const float hgt = 8.f + static_cast<float>(rows) * (kButton + 4.f);
    // Below the entry, kept inside the palette's width.
    const float px = std::clamp(originX + x, originX, originX + std::max(0.f, width - w));
    const float py = originY + y + kSlot + 2.f;
    std::vector<int> values;
    for (const Look& look : s.variants) values.push_back(look.value);
    rt::Ref<rt::Transform> under(flyouts);
    rt::Ref<rt::ui::Toggle> toggleRef(&toggle);
    rt::Ref<EditItem> editRef(edit);
    // Nothing is built now: LEItem::SetVariantsActive calls this the first time the variants are
    // to be shown. By then the specs are gone, so the name, pick, values and geometry are captured
    // by copy, and the scene objects as references that are tested before use.
    item.buildVariants = [name = s.name, pick = s.pick, values, perRow, px, py, w, hgt, under, toggleRef, editRef](LEItem& entry) {
      rt::Transform* parent = under.get();
      if (!parent) return;
      rt::GameObject* panel = EditorUi::Box(name + "_variants", parent, px, py, w, hgt);
      EditorUi::AddImage(panel, nullptr, {0.2f, 0.26f, 0.38f, 0.97f}, true);
      auto* group = panel->AddComponent<rt::ui::ToggleGroup>();
      group->SetAllowSwitchOff(true);
      if (EditItem* e = editRef.get()) e->subPanel = group;
      entry.variants = panel;
      panel->SetActive(false);
      rt::Ref<LEItem> ref(&entry);
      for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        // The margin is 4 and the step 48. Button 6, the seventh, lands in column 0 of row 1, at 4
        // across and 52 down.
        const float bx = 4.f + static_cast<float>(i % perRow) * (kButton + 4.f);
        const float by = 4.f + static_cast<float>(i / perRow) * (kButton + 4.f);
        rt::GameObject* b = EditorUi::Box(name + "_v" + std::to_string(i), panel->transform(), bx, by, kButton, kButton);
        EditorUi::AddImage(b, Art("editor", "editor_slot"), rt::Color::white(), true);
        rt::ui::Image* img = EditorUi::AddImage(EditorUi::Centred("image", b->transform(), kButton / 2, kButton / 2, 38.f, 38.f), nullptr);
        if (const rt::ui::Image* look = entry.VariantImage(i)) {
          img->SetSprite(look->sprite());
          img->SetColor(look->color());
        }
        img->SetPreserveAspect(true);
        auto* button = b->AddComponent<rt::ui::Button>();
        button->transition = rt::ui::Selectable::Transition::None;
        const int value = values[static_cast<size_t>(i)];
        // The value is stored before the toggle goes on, so the toggle's own listener finds the
        // new setting in place. StoreValue also hides this panel. The image goes by the number i
        // and the setting by value, which differ for strengths: button 0 stores 1.
        button->onClick.AddListener([ref, editRef, toggleRef, pick, value, i] {
          LEItem* it = ref.get();
          if (!it) return;
          it->UpdateImage(it->VariantImage(i));
          if (EditItem* e = editRef.get()) e->OnSubSelected(i);
          StoreValue(*it, pick, value);
          if (rt::ui::Toggle* t = toggleRef.get()) t->SetIsOn(true);
        });
      }
    };
  }
};

// Files an entry under its code, growing the list when the code lies past its end; the last entry
// filed under a code wins. A negative code is dropped, so such an entry is on screen but takes no
// slot.
void Slot(std::vector<rt::Ref<LEItem>>& list, int code, LEItem* item) {
  if (code < 0) return;
  if (static_cast<size_t>(code) >= list.size()) list.resize(static_cast<size_t>(code) + 1);
  list[static_cast<size_t>(code)] = item;
}

}  // namespace

float Build(LevelEditorSceneHandler& h, rt::Transform* container, rt::Transform* flyouts, rt::Transform* store,
            float originX, float originY, float width) {
  Builder b{h, container, flyouts, store, originX, originY, width};
  b.group = container->gameObject()->AddComponent<rt::ui::ToggleGroup>();
  b.group->SetAllowSwitchOff(true);
  // The last entry of a row needs no gap after it, so one gap of 4 is added first: a width of 320
  // gives 324 / 54 = 6 columns, where 320 / 54 would give 5. A width too small for one entry still
  // gets one column.
  b.columns = std::max(1, static_cast<int>((width + (kPitch - kSlot)) / kPitch));
  h.pieces.assign(Data::kPieceKindCount, {});
  h.panels.assign(Data::kPanelKindCount, {});
  b.Title("Pieces");
  for (const Spec& s : PieceSpecs()) Slot(h.pieces, s.code, b.Add(s));
  b.Title("Panels");
  for (const Spec& s : PanelSpecs()) {
    LEItem* item = b.Add(s);
    // The plates carry the conveyor's code and fill no slot, so they are found by name; it must
    // match the one given in PanelSpecs.
    if (s.name == "Panel_Plate_Clockwise") h.plateClockwise = item;
    if (s.name == "Panel_Plate_Counterclockwise") h.plateCounterclockwise = item;
    if (s.serves.empty())
      Slot(h.panels, s.code, item);
    else
      for (int code : s.serves) Slot(h.panels, code, item);
  }
  b.Title("Layers");
  // Cleared because the ends are appended below; LayerSpecs lists IN before OUT, so IN is at 0 and
  // OUT at 1.
  h.portal.clear();
  for (const Spec& s : LayerSpecs()) {
    LEItem* item = b.Add(s);
    switch (s.type) {
      case T::SHADE: h.shade = item; break;
      case T::PORTAL: h.portal.push_back(rt::Ref<LEItem>(item)); break;
      case T::BLOCKER_H: h.blockerH = item; break;
      case T::BLOCKER_V: h.blockerV = item; break;
      case T::ETC: h.etc = item; break;
      case T::PUZZLE: h.puzzles = {rt::Ref<LEItem>(item)}; break;
      default: break;
    }
  }
  // A partly filled last row counts in full towards the height; a full one was already counted by
  // Add.
  if (b.column > 0) b.NewRow();
  return b.y;
}

}  // namespace EditorPalettes
