// The placements of an editor cell that span several cells or carry an information text: conveyor belts
// (drawn, turned and joined), the two-by-two blocks of caves, cakes and turning plates, and pictures.
#include <cmath>
#include <cstdlib>

#include "editor/cells/EditorCodes.h"
#include "editor/cells/ImageLook.h"
#include "editor/cells/LECell.h"
#include "editor/cells/LEHelper.h"
#include "editor/palette/LEItem.h"
#include "editor/scene/LevelEditorSceneHandler.h"
#include "leveldata/Kinds.h"
#include "leveldata/LevelInfo.h"
#include "runtime/GameObject.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Text.h"

namespace {

LevelEditorSceneHandler* Palettes() { return LevelEditorSceneHandler::Instance(); }

// An entry with fewer part images than the block has cells shows its icon in the remaining ones;
// without an entry there is no image at all.
const rt::ui::Image* PartImage(const LEItem* entry, size_t part) {
  if (!entry) return nullptr;
  if (part < entry->partImages.size()) return entry->partImages[part].get();
  return entry->icon.get();
}

// A variant the entry does not have falls back to the entry's icon, so a sparse palette entry
// still gives a picture.
const rt::ui::Image* VariantLook(const LEItem* entry, int n) {
  if (!entry) return nullptr;
  if (const rt::ui::Image* v = entry->VariantImage(n)) return v;
  return entry->icon.get();
}

std::string Name(size_t i, const auto& names) { return std::string(names[i]); }

}  // namespace

// ---- Information texts, in the level data's form ----------------------------------------------------

std::string ConveyorInfo::ToJson() const {
  // The mask keeps the index within 0 to 3, so the −1 that GetConveyorDirection returns would be
  // written as direction 3 instead of reading outside the name table. A text made from −1 would
  // therefore look valid, which is why EndConveyorDrawing refuses broken strokes before it calls
  // this.
  auto dir = [](int d) { return Name(static_cast<size_t>(d & 3), Data::kConveyorDirectionNames); };
  // The enumeration values index the name tables directly, so both must keep the same order.
  return "{\"Type\":\"" + Name(static_cast<size_t>(Type), Data::kConveyorTypeNames) + "\",\"In\":\"" + dir(In) +
         "\",\"Out\":\"" + dir(Out) + "\",\"ImageType\":\"" +
         Name(static_cast<size_t>(ImageType), Data::kConveyorImageTypeNames) + "\"}";
}

std::string PuzzleInfo::ToJson() const {
  return "{\"ImageType\":\"" + Name(static_cast<size_t>(ImageType), Data::kPuzzleImageTypeNames) +
         "\",\"CellIndex\":" + std::to_string(CellIndex) + "}";
}

// Returns false and leaves `out` untouched when the text does not read as a belt. The casts carry
// the numbers over unchanged, so the enumerations here and in the level data must agree value by
// value.
bool LECell::ConveyorInfoOf(ConveyorInfo& out) const {
  auto belt = Data::LevelInfo::ReadBelt(panelInfo);
  if (!belt) return false;
  out.Type = static_cast<ConveyorInfo::TYPE>(belt->type);
  out.In = static_cast<int>(belt->in);
  out.Out = static_cast<int>(belt->out);
  out.ImageType = static_cast<ConveyorInfo::IMAGE_TYPE>(belt->image);
  return true;
}

// ---- Belts -------------------------------------------------------------------------------------------

void LECell::ActiveConveyorPortal(int index) {
  // Hiding with −1 needs no layers, so it does not force them to be built; showing an arrow does.
  if (index >= 0) EnsureLayers();
  for (size_t i = 0; i < conveyorPortals.size(); ++i)
    if (rt::GameObject* arrow = conveyorPortals[i].get()) {
      const bool shown = static_cast<int>(i) == index;
      if (arrow->activeSelf() != shown) arrow->SetActive(shown);
    }
}

// Stores the settings and redraws the back panel from them. It does not set panelIndex, so the
// caller must already have made the cell a conveyor panel. The text is stored first and is kept
// even when there is no scene handler to take images from.
void LECell::DrawConveyor(const ConveyorInfo& info) {
  panelInfo = info.ToJson();
  LevelEditorSceneHandler* h = Palettes();
  if (!h) return;
  rt::ui::Image* back = backPanelImg.get();
  // MakeWholePlate numbers its parts so that In is the part for a clockwise plate and Out for a
  // counterclockwise one. Part 2 is In 2, Out 3 in the first case and In 3, Out 2 in the second,
  // and both pick variant 2 here.
  if (info.ImageType == ConveyorInfo::IMAGE_TYPE::PLATE_CLOCKWISE) {
    const rt::ui::Image* look = VariantLook(h->plateClockwise.get(), info.In);
    if (back) back->SetSprite(look ? look->sprite() : nullptr);
    return;
  }
  if (info.ImageType == ConveyorInfo::IMAGE_TYPE::PLATE_COUNTERCLOCKWISE) {
    const rt::ui::Image* look = VariantLook(h->plateCounterclockwise.get(), info.Out);
    if (back) back->SetSprite(look ? look->sprite() : nullptr);
    return;
  }
  const LEItem* belt = EditorCodes::kConveyorPanel < static_cast<int>(h->panels.size())
                           ? h->panels[static_cast<size_t>(EditorCodes::kConveyorPanel)].get()
                           : nullptr;
  using D = ConveyorInfo::DIRECTION;
  const int left = static_cast<int>(D::LEFT), up = static_cast<int>(D::UP);
  // Opposite sides are two apart in direction order (0 and 2, 1 and 3), so a difference of 2 is a
  // straight piece, variant 0, and anything else is drawn as a corner, variant 1.
  if (std::abs(info.Out - info.In) == 2) {
    ImageLook::Take(back, VariantLook(belt, 0));
    ImageLook::ScaleTo(back, {1.f, 1.f, 1.f});
  } else {
    ImageLook::Take(back, VariantLook(belt, 1));
    // The corner is mirrored when Out is the direction just before In, going round the four. In 2,
    // Out 1 gives 2 > 1 and is mirrored. The comparison fails only across the wrap between 3 and
    // 0, hence the two special cases: In 3, Out 0 is a step forward although 3 > 0.
    bool flip;
    if (info.Out == left && info.In == up)
      flip = false;
    else if (info.Out == up && info.In == left)
      flip = true;
    else
      flip = info.In > info.Out;
    ImageLook::ScaleTo(back, {1.f, flip ? -1.f : 1.f, 1.f});
  }
  // One image serves all four entry sides by quarter turns: In 3 turns it by 270 degrees.
  ImageLook::TurnTo(back, static_cast<float>(info.In) * 90.f);
  switch (info.Type) {
    // The arrow marks the open side: where a BEGIN is entered or an END is left. A MIDDLE has
    // none, so a cell that has just been joined loses the arrow it showed before.
    case ConveyorInfo::TYPE::BEGIN: ActiveConveyorPortal(info.In); break;
    case ConveyorInfo::TYPE::END: ActiveConveyorPortal(info.Out); break;
    case ConveyorInfo::TYPE::MIDDLE: ActiveConveyorPortal(-1); break;
  }
}

// A side outside 0 to 3 is rejected before it can index the step table, and `neighbour` is then
// left as it was. Off the grid, `neighbour` becomes null.
bool LECell::BeltNeighbour(int side, LECell*& neighbour) const {
  if (side < 0 || side > 3) return false;
  const Point step = LEHelper::direction[static_cast<size_t>(side)];
  neighbour = LEHelper::CellAt(PT.X + step.X, PT.Y + step.Y);
  return neighbour != nullptr;
}

// Joins this belt's open end to the belt beside it, if that one ends where this one begins or the
// reverse. `isBegin` must match info.Type, because it selects both the side to look at and the
// type expected of the neighbour. When any condition fails, neither cell changes.
void LECell::CheckConnectedConveyor(const ConveyorInfo& info, bool isBegin) {
  const int open = isBegin ? info.In : info.Out;
  LECell* other = nullptr;
  if (!BeltNeighbour(open, other) || other->panelIndex != EditorCodes::kConveyorPanel) return;
  ConveyorInfo theirs;
  if (!other->ConveyorInfoOf(theirs)) return;
  const auto wanted = isBegin ? ConveyorInfo::TYPE::END : ConveyorInfo::TYPE::BEGIN;
  if (theirs.Type != wanted) return;
  const int theirOpen = isBegin ? theirs.Out : theirs.In;
  // The two open sides must face each other, that is be opposite directions. If this belt is
  // entered from the left (0), the neighbour must leave to the right: (2 + 2) % 4 = 0.
  if (open != (theirOpen + 2) % 4) return;
  ConveyorInfo mine = info;
  mine.Type = ConveyorInfo::TYPE::MIDDLE;
  theirs.Type = ConveyorInfo::TYPE::MIDDLE;
  DrawConveyor(mine);
  other->DrawConveyor(theirs);
}

void LECell::TrackConveyor(float wheel) {
  if (panelIndex != EditorCodes::kConveyorPanel || rt::Input::GetKey(rt::KeyCode::LeftAlt)) return;
  // The release ends the stroke for the whole grid, not just for this cell. EndConveyorDrawing
  // empties the stroke, so a further call in the same frame finds nothing to do.
  if (rt::Input::GetMouseButtonUp(0)) LEHelper::EndConveyorDrawing();
  if (wheel == 0.f || rt::Input::GetMouseButton(0)) return;
  ConveyorInfo info;
  // A MIDDLE has no open end to turn. This also leaves plate parts alone, since they are stored as
  // MIDDLE.
  if (!ConveyorInfoOf(info) || info.Type == ConveyorInfo::TYPE::MIDDLE) return;
  // Either way the wheel turns, an open end turns by a quarter.
  const bool begin = info.Type == ConveyorInfo::TYPE::BEGIN;
  if (begin)
    info.In = (info.In + 1) % 4;
  else
    info.Out = (info.Out + 1) % 4;
  // The turned end is stored and drawn first; the check may then redraw this cell and its
  // neighbour as MIDDLE when the new side meets a fitting belt.
  DrawConveyor(info);
  CheckConnectedConveyor(info, begin);
  if (auto* h = Palettes()) h->MarkModified();
}

// ---- Two-by-two blocks -------------------------------------------------------------------------------

void LECell::Set2X2PanelData(const rt::ui::Image* image, int index, int strength, const std::string& infoString) {
  // The old panel is removed before the new fields are written; doing it afterwards would work on
  // the new panel instead.
  RemovePanel();
  ImageLook::Take(backPanelImg.get(), image);
  // The fields are set before CanPlacePiece is asked, so that it judges the cell with its new
  // panel.
  panelIndex = index;
  pStrength = strength;
  panelInfo = infoString;
  // A block's cells hold no piece unless the kind does.
  if (!CanPlacePiece()) ResetPiece();
  UpdateImageActive();
}

namespace {
std::string IndexInfo(int part) { return "{\"Index\":" + std::to_string(part) + "}"; }
}  // namespace

// The placed cell is the block's lower left one. Parts 1, 2 and 3 go right, up and diagonally:
// from (3, 4) to (4, 4), (3, 5) and (4, 5). Each cell's text carries its part number, and a
// partner off the grid is skipped.
void LECell::MakeWholeCave(LEItem* item) {
  const int strength = static_cast<int>(item->strength);
  ImageLook::Take(backPanelImg.get(), PartImage(item, 0));
  panelIndex = item->index;
  pStrength = strength;
  panelInfo = IndexInfo(0);
  const int partners[3][2] = {{1, 0}, {0, 1}, {1, 1}};
  for (int k = 1; k <= 3; ++k)
    if (LECell* c = LEHelper::CellAt(PT.X + partners[k - 1][0], PT.Y + partners[k - 1][1]))
      c->Set2X2PanelData(PartImage(item, static_cast<size_t>(k)), item->index, strength, IndexInfo(k));
}

// Has the cave's layout, but the parts are told apart by panel index instead of text: kCakePanel
// for the placed cell and the next three codes for its partners. Those codes must therefore stay
// consecutive.
void LECell::MakeWholeCake(LEItem* item) {
  const int strength = static_cast<int>(item->strength);
  ImageLook::Take(backPanelImg.get(), PartImage(item, 0));
  panelIndex = EditorCodes::kCakePanel;
  pStrength = strength;
  const int partners[3][2] = {{1, 0}, {0, 1}, {1, 1}};
  for (int k = 1; k <= 3; ++k)
    if (LECell* c = LEHelper::CellAt(PT.X + partners[k - 1][0], PT.Y + partners[k - 1][1]))
      c->Set2X2PanelData(PartImage(item, static_cast<size_t>(k)), EditorCodes::kCakePanel + k, strength, "");
}

void LECell::MakeWholePlate(LEItem* item) {
  const int strength = static_cast<int>(item->strength);
  // The turning direction comes from the palette object's name, so renaming that object would make
  // its plates counterclockwise.
  const bool clockwise = item->gameObject()->name() == "Panel_Plate_Clockwise";
  ImageLook::Take(backPanelImg.get(), PartImage(item, 0));
  panelIndex = EditorCodes::kConveyorPanel;
  pStrength = strength;
  // Part k goes to the cell itself, the one to its left, below left and below.
  const int cells[4][2] = {{0, 0}, {-1, 0}, {-1, -1}, {0, -1}};
  for (int k = 0; k < 4; ++k) {
    ConveyorInfo info;
    info.Type = ConveyorInfo::TYPE::MIDDLE;
    info.ImageType = clockwise ? ConveyorInfo::IMAGE_TYPE::PLATE_CLOCKWISE : ConveyorInfo::IMAGE_TYPE::PLATE_COUNTERCLOCKWISE;
    // Each part hands on to the next, which closes the ring. Clockwise, part 0 enters from the
    // left (0) and leaves down (1) to part 3, which enters from above (3) and leaves left (0) to
    // part 2. Counterclockwise swaps In and Out.
    info.In = clockwise ? k : (k + 1) % 4;
    info.Out = clockwise ? (k + 1) % 4 : k;
    if (LECell* c = LEHelper::CellAt(PT.X + cells[k][0], PT.Y + cells[k][1]))
      c->Set2X2PanelData(PartImage(item, static_cast<size_t>(k)), EditorCodes::kConveyorPanel, strength, info.ToJson());
  }
}

// ---- Pictures ----------------------------------------------------------------------------------------

void LECell::SetPuzzleData(const rt::ui::Image* image) {
  RemovePuzzle();
  // The picture layer is built on demand, so it must exist before the sprite is set.
  EnsureLayers();
  if (puzzleImg) {
    puzzleImg->SetSprite(image ? image->sprite() : nullptr);
    ImageLook::ScaleTo(puzzleImg.get(), {1.f, 1.f, 1.f});
  }
  UpdateImageActive();
}

void LECell::DrawPuzzle(const PuzzleInfo& info) {
  puzzleInfo = info.ToJson();
  LevelEditorSceneHandler* h = Palettes();
  // The first picture entry of the palette serves as the carrier for every shape. Without one the
  // text stays stored but nothing is drawn.
  LEItem* entry = h && !h->puzzles.empty() ? h->puzzles[0].get() : nullptr;
  if (!entry) return;
  entry->puzzleType = static_cast<int>(info.ImageType);
  // The entry shows the shape it redraws, so the fragments are that shape's.
  entry->UpdateImage(entry->VariantImage(entry->puzzleType));
  UpdatePuzzle(entry);
}

void LECell::UpdatePuzzle(LEItem* item) {
  // The table is indexed by IMAGE_TYPE. Offset 1 is the cell to the right and −9 the one below, so
  // {0, 1, −9, −8} is a two-by-two square. The anchor is the offset of the cell that shows the
  // size, and the label shift moves that number towards the picture's middle.
  struct Shape {
    std::vector<int> cells;  // offsets from the placed cell
    int anchor;
    int labelX, labelY;
  };
  // The cells reach right and down from the placed cell, the picture's top-left one.
  static const Shape kShapes[6] = {
      {{0}, 0, 0, 0},
      {{0, 1}, 1, -30, 0},
      {{0, -9}, 0, 0, -30},
      {{0, 1, -9, -8}, 1, -30, -30},
      {{0, 1, 2, -9, -8, -7}, 1, 0, -30},
      {{0, 1, -9, -8, -18, -17}, -8, -30, 0},
  };
  if (item->puzzleType < 0 || item->puzzleType > 5) return;
  PuzzleInfo info;
  info.CellIndex = Index;
  info.ImageType = static_cast<PuzzleInfo::IMAGE_TYPE>(item->puzzleType);
  // A shape that does not fit is refused, for the build's reason: its cells would wrap to the next row
  // or leave the grid.
  auto picture = Data::LevelInfo::ReadPicture(info.ToJson());
  // The picture grows right and down. With width 3, X = 6 gives 9 and fits, while X = 7 gives 10
  // and is refused; with height 3, Y = 2 gives 0 and fits, while Y = 1 gives −1.
  if (!picture || PT.X + picture->width > EditorCodes::kWidth || PT.Y - picture->height + 1 < 0) {
    const std::string size = picture ? std::to_string(picture->width) + "x" + std::to_string(picture->height) : "?";
    LEHelper::Refuse("The picture is refused: a " + size + " picture from (" + std::to_string(PT.X) + ", " +
                     std::to_string(PT.Y) + ") (its top-left cell) reaches off the board.");
    return;
  }
  const Shape& shape = kShapes[item->puzzleType];
  // The bounds check above makes this index arithmetic valid, since no offset can cross a row's
  // end any more. From index 20, which is (2, 2), offset −9 gives 11, which is (2, 1).
  for (int offset : shape.cells)
    if (LECell* c = LEHelper::CellAt((Index + offset) % EditorCodes::kWidth, (Index + offset) / EditorCodes::kWidth))
      c->SetPuzzleData(item->Icon());
  if (LECell* anchor = LEHelper::CellAt((Index + shape.anchor) % EditorCodes::kWidth, (Index + shape.anchor) / EditorCodes::kWidth)) {
    anchor->PuzzleSize(static_cast<int>(shape.cells.size()));
    if (anchor->puzzleSizeLabel)
      anchor->puzzleSizeLabel->transform()->SetLocalPosition(
          {static_cast<float>(shape.labelX), static_cast<float>(shape.labelY), 0.f});
  }
  // Only the placed cell keeps the text. It is written last because every shape contains offset 0,
  // so the loop has already run RemovePuzzle on this cell too.
  puzzleInfo = info.ToJson();
}
