/*
 * Keeps one cell of the level editor's grid: its data fields, and the layer images and counter
 * labels that picture them. Pointer events and the per-frame update lead to painting or erasing,
 * which dispatch on the type of the selected palette item, change the fields and images together,
 * and finish by matching each layer's visibility to its sprite. Loading and restoring go the other
 * way: the fields are set first and the images are redrawn from them. Palette entries are looked
 * up through the editor scene's instance, and changes made by hand are reported to it.
 */
#include "editor/cells/LECell.h"

#include <algorithm>

#include "editor/cells/EditorCodes.h"
#include "editor/cells/ImageLook.h"
#include "editor/cells/LEHelper.h"
#include "editor/palette/LEItem.h"
#include "editor/scene/LevelEditorSceneHandler.h"
#include "leveldata/LevelInfo.h"
#include "runtime/GameObject.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Text.h"

namespace {

using ImageLook::Clear;
using ImageLook::Show;

LevelEditorSceneHandler* Palettes() { return LevelEditorSceneHandler::Instance(); }

// A piece or panel code is used directly as the position in its palette list. A code outside the
// list gives null, which Look and ImageLook::Take turn into a cleared image.
LEItem* Entry(const std::vector<rt::Ref<LEItem>>& list, int code) {
  return code >= 0 && code < static_cast<int>(list.size()) ? list[static_cast<size_t>(code)].get() : nullptr;
}
LEItem* PieceEntry(int code) { return Palettes() ? Entry(Palettes()->pieces, code) : nullptr; }
LEItem* PanelEntry(int code) { return Palettes() ? Entry(Palettes()->panels, code) : nullptr; }

// The image an entry shows for a variant: the variant's image when it has that many, else its own.
const rt::ui::Image* Look(const LEItem* entry, int variant) {
  // A variant the entry cannot supply falls back to variant 0 and then to the icon, so an odd
  // strength or colour in a level still shows a picture.
  if (!entry) return nullptr;
  if (!entry->variantImages.empty()) {
    if (const rt::ui::Image* v = entry->VariantImage(variant)) return v;
    if (const rt::ui::Image* v = entry->VariantImage(0)) return v;
  }
  return entry->icon.get();
}

bool ShiftHeld() { return rt::Input::GetKey(rt::KeyCode::LeftShift) || rt::Input::GetKey(rt::KeyCode::RightShift); }

// Does nothing when there is no editor scene, so cells can also be changed without one.
void Modified() {
  if (auto* h = Palettes()) h->MarkModified();
}

}  // namespace

// The index runs along the rows, so with nine cells to a row index 20 becomes column 2, row 2.
// Only the images are reset here; the data fields keep their values.
void LECell::Init(int index) {
  Index = index;
  PT = Point(index % EditorCodes::kWidth, index / EditorCodes::kWidth);
  ResetAllImages();
}

// Builds the rarely used layers on first need. The flag is set before the builder runs, so a
// nested call cannot build twice, and it stays unset while no builder is assigned, so one assigned
// later still runs.
void LECell::EnsureLayers() {
  if (layersBuilt_ || !buildLayers) return;
  layersBuilt_ = true;
  buildLayers(*this);
}

// ---- Predicates --------------------------------------------------------------------------------------

bool LECell::CanPlacePiece() const { return EditorCodes::CanPlacePieceOn(panelIndex); }
bool LECell::IsTimeBomb() const { return pieceIndex == EditorCodes::kTimeBombPiece; }
bool LECell::IsBlockerPiece() const { return EditorCodes::IsBlockerPiece(pieceIndex); }
bool LECell::IsPackagePiece() const { return pieceIndex == EditorCodes::kPackagePiece; }
bool LECell::IsCakePanel() const { return EditorCodes::IsCakePanel(panelIndex); }
bool LECell::IsCreatorPanel() const { return EditorCodes::IsCreatorPanel(panelIndex); }
// Accepts null, which counts as no frog.
bool LECell::IsFrog(const LECell* cell) { return cell && cell->pieceIndex == EditorCodes::kFrogPiece; }

// ---- Counters ----------------------------------------------------------------------------------------

void LECell::SetLabel(rt::ui::Text* label, int value) {
  // Only positive values are shown; zero or less empties the text and hides the label. Text and
  // active flag are left alone when they already say so.
  if (!label) return;
  const bool shown = value > 0;
  if (shown)
    label->SetText(std::to_string(value));
  else if (!label->text().empty())
    label->SetText("");
  if (label->gameObject()->activeSelf() != shown) label->gameObject()->SetActive(shown);
}

// The layers are built before the label is read, because the label may only exist afterwards. Zero
// has nothing to show and builds nothing; the other counters follow the same pattern.
void LECell::PortalIndex(int value) {
  portalIndex = value;
  if (value > 0) EnsureLayers();
  SetLabel(portalIndexLabel.get(), value);
}
// The count is also written to pieceStrength, so code that wants a different strength must set it
// after this call, as Restore does.
void LECell::PackageCount(int value) {
  packageCount = value;
  pieceStrength = value;
  if (value > 0) EnsureLayers();
  SetLabel(packageCountLabel.get(), value);
}
void LECell::PuzzleSize(int value) {
  puzzleSize = value;
  if (value > 0) EnsureLayers();
  SetLabel(puzzleSizeLabel.get(), value);
}
void LECell::FallbackTime(int value) {
  fallbackTime = value;
  if (value > 0) EnsureLayers();
  SetLabel(fallbackTimeLabel.get(), value);
}

// Acts on time bombs alone and stops at zero: a time of 3 changed by -5 becomes 0.
void LECell::ChangeFallbackTime(int amount) {
  if (IsTimeBomb()) FallbackTime(std::max(0, fallbackTime + amount));
}

// ---- Painting ----------------------------------------------------------------------------------------

void LECell::UpdateCell() {
  LEItem* item = LEHelper::CurrentItem();
  if (!item) return;
  switch (item->type) {
    case LEItem::TYPE::PIECE: UpdatePiece(item); break;
    case LEItem::TYPE::PANEL: UpdatePanel(item); break;
    case LEItem::TYPE::SHADE: UpdateShade(item); break;
    case LEItem::TYPE::ETC: UpdateETC(item); break;
    case LEItem::TYPE::PORTAL: UpdatePortal(item); break;
    case LEItem::TYPE::PUZZLE: UpdatePuzzle(item); break;
    case LEItem::TYPE::BLOCKER_H: UpdateBlockerH(item); break;
    case LEItem::TYPE::BLOCKER_V: UpdateBlockerV(item); break;
  }
  Modified();
}

// Refused on a panel that holds no start piece, so a hole or a creator never gains one.
void LECell::UpdatePiece(LEItem* item) {
  if (!CanPlacePiece()) return;
  startPiece = true;
  pieceIndex = item->index;
  colorIndex = static_cast<int>(item->color);
  if (EditorCodes::IsBlockerPiece(item->index)) pieceStrength = static_cast<int>(item->pieceStrength);
  // A package keeps its count; a blocker's strength was just set; any other piece has neither.
  if (!EditorCodes::IsBlockerPiece(item->index) && item->index != EditorCodes::kPackagePiece) PackageCount(0);
  // The turn is copied along with sprite and colour, so a palette piece with a turned icon looks
  // the same on the board.
  ImageLook::Take(pieceImg.get(), item->Icon(), true);
  // Runs after pieceIndex is set, because it acts only if this cell now holds the frog.
  MakeFrogAsUnique();
  UpdateImageActive();
}

// Each branch first removes the old panel, then writes the new code, strength and image. The
// countdown is cleared unless a time bomb stands here, since the bomb's time belongs to the piece
// and outlives a change of panel.
void LECell::UpdatePanel(LEItem* item) {
  ImageLook::Straighten(backPanelImg.get());
  panelInfo.clear();
  if (!IsTimeBomb()) FallbackTime(0);
  rt::ui::Image* target = item->location == LEItem::LOCATION::FRONT ? frontPanelImg.get() : backPanelImg.get();
  const int code = item->index;
  // Caves and cakes are laid as blocks from their lower left cell, which needs a column to its
  // right and a row above. With coordinates from 0 to 8, the last usable one is 7.
  const bool lowerLeftBlock = PT.X <= 7 && PT.Y <= 7;
  if (code == EditorCodes::kNormalPanel) {
    // The old panel goes first: a normal cell shows no panel image of what it was.
    RemovePanel();
    startPiece = true;
    panelIndex = EditorCodes::kNormalPanel;
    pStrength = static_cast<int>(item->strength);
    Show(defaultImg.get(), true);
    // RemovePanel drew the piece only if the cell already had one. A cell that had started empty
    // has just got startPiece back, so the piece is drawn again here.
    ShowStartPieceImage();
  } else if (code == EditorCodes::kNoCellPanel) {
    Clear(shadeImg.get());
    shaded = -1;
    ResetPanel(EditorCodes::kNoCellPanel);
  } else if (EditorCodes::IsCavePanel(code)) {
    RemovePanel();
    // Outside the allowed range nothing is placed, but the old panel is already gone: a cave
    // painted in column 8 leaves a normal cell.
    if (lowerLeftBlock) MakeWholeCave(item);
  } else if (EditorCodes::IsCreatorPanel(code)) {
    // Creators stand above the board: no background, their image behind, nothing in front.
    RemovePanel();
    Show(defaultImg.get(), false);
    panelIndex = code;
    pStrength = static_cast<int>(item->strength);
    ImageLook::Take(backPanelImg.get(), item->Icon());
    Clear(frontPanelImg.get());
    ImageLook::White(frontPanelImg.get());
  } else if (code == EditorCodes::kCakePanel) {
    RemovePanel();
    if (lowerLeftBlock) MakeWholeCake(item);
  } else if (code == EditorCodes::kConveyorPanel) {
    RemovePanel();
    const std::string& name = item->gameObject()->name();
    // The plate items share the conveyor's code and are told apart by object name, so renaming
    // those palette objects would turn them into single belts. In column 0 or row 0 they also
    // paint a single belt.
    if (PT.X > 0 && PT.Y > 0 && (name == "Panel_Plate_Clockwise" || name == "Panel_Plate_Counterclockwise")) {
      MakeWholePlate(item);
    } else {
      Show(defaultImg.get(), true);
      panelIndex = code;
      pStrength = static_cast<int>(item->strength);
      ImageLook::Take(target, item->Icon());
    }
  } else if (code == EditorCodes::kInvisiblePanel) {
    Clear(shadeImg.get());
    shaded = -1;
    ResetPanel(EditorCodes::kInvisiblePanel);
    ImageLook::Take(backPanelImg.get(), item->Icon());
  } else {
    RemovePanel();
    Show(defaultImg.get(), true);
    panelIndex = code;
    pStrength = static_cast<int>(item->strength);
    ImageLook::Take(target, item->Icon());
  }
  // Must follow the branches, since it judges the new panel: a piece cannot stay on a panel that
  // holds none.
  if (!CanPlacePiece()) ResetPiece();
  UpdateImageActive();
}

void LECell::UpdateShade(LEItem* item) {
  EnsureLayers();
  shaded = static_cast<int>(item->shaded);
  // An item without an icon clears the sprite, and the update below then hides the layer.
  if (shadeImg) shadeImg->SetSprite(item->Icon() ? item->Icon()->sprite() : nullptr);
  UpdateImageActive();
}

// Index 0 sets the treasure goal and index 1 the penguin spawn; other indices change nothing. A
// cell may carry both. Their images are shown here directly because UpdateImageActive does not
// handle them.
void LECell::UpdateETC(LEItem* item) {
  EnsureLayers();
  if (item->index == 0) {
    hasTreaserGoal = true;
    Show(treasureGoalImg.get(), true);
  } else if (item->index == 1) {
    hasPenguinSpawn = true;
    Show(penguinSpawnImg.get(), true);
  }
}

void LECell::UpdatePortal(LEItem* item) {
  EnsureLayers();
  portalType = static_cast<int>(item->portal);
  if (portalImg) {
    portalImg->SetSprite(item->Icon() ? item->Icon()->sprite() : nullptr);
    // The entrance arrow stands upright at y -20 and the exit is turned by 180 degrees at y 20.
    // UpdateForLoadedLevelData repeats these numbers, so both places must change together.
    const bool in = item->portal == LEItem::PORTAL::IN;
    ImageLook::TurnTo(portalImg.get(), in ? 0.f : 180.f);
    portalImg->transform()->SetLocalPosition({0.f, in ? -20.f : 20.f, 0.f});
  }
  UpdateImageActive();
}

void LECell::UpdateBlockerH(LEItem* item) {
  EnsureLayers();
  blockerH = item->blockerH;
  if (blockerHImg) blockerHImg->SetSprite(item->Icon() ? item->Icon()->sprite() : nullptr);
  UpdateImageActive();
}

void LECell::UpdateBlockerV(LEItem* item) {
  EnsureLayers();
  blockerV = item->blockerV;
  if (blockerVImg) blockerVImg->SetSprite(item->Icon() ? item->Icon()->sprite() : nullptr);
  UpdateImageActive();
}

// Keeps at most one frog on the board. Every other cell with a frog gets a normal piece instead,
// or starts empty if Shift is held, because RemovePiece reads the key.
void LECell::MakeFrogAsUnique() {
  if (!IsFrog(this)) return;
  for (const auto& ref : LEHelper::Cells()) {
    LECell* other = ref.get();
    if (!other || other == this || !IsFrog(other)) continue;
    other->RemovePiece();
    other->UpdateImageActive();
  }
}

// ---- Erasing -----------------------------------------------------------------------------------------

void LECell::Remove() {
  // The selected palette item decides which layer is erased; its own index or variant plays no
  // part.
  LEItem* item = LEHelper::CurrentItem();
  if (!item) return;
  switch (item->type) {
    case LEItem::TYPE::PIECE: RemovePiece(); break;
    case LEItem::TYPE::PANEL:
      // The eraser never takes a cell out of the board, nor makes a hole a cell.
      if (panelIndex == EditorCodes::kNormalPanel || panelIndex == EditorCodes::kNoCellPanel) break;
      // A creator stands above the board, so erasing it leaves a hole. Any other panel reverts to
      // a normal cell.
      if (IsCreatorPanel())
        ResetPanel(EditorCodes::kNoCellPanel);
      else
        RemovePanel();
      break;
    case LEItem::TYPE::SHADE:
      if (shaded != -1) RemoveShade();
      break;
    case LEItem::TYPE::ETC: RemoveETC(); break;
    case LEItem::TYPE::PORTAL: RemovePortal(); break;
    case LEItem::TYPE::PUZZLE: RemovePuzzle(); break;
    case LEItem::TYPE::BLOCKER_H: RemoveBlockerH(); break;
    case LEItem::TYPE::BLOCKER_V: RemoveBlockerV(); break;
  }
  UpdateImageActive();
}

// Puts the normal piece back rather than leaving nothing, unlike ResetPiece, which blanks the
// image.
void LECell::RemovePiece() {
  startPiece = !ShiftHeld();  // with Shift the cell starts the level empty
  pieceIndex = EditorCodes::kNormalPiece;
  colorIndex = 0;
  pieceStrength = -1;
  PackageCount(0);
  ImageLook::Take(pieceImg.get(), Look(PieceEntry(EditorCodes::kNormalPiece), 0));
  ImageLook::TurnTo(pieceImg.get(), 0.f);
  FallbackTime(0);
}

// For cells whose panel holds no piece. startPiece is left as it was, so if a panel that can hold
// one is painted later, ShowStartPieceImage brings back a normal piece.
void LECell::ResetPiece() {
  colorIndex = 0;
  pieceIndex = EditorCodes::kNormalPiece;
  pieceStrength = -1;
  Clear(pieceImg.get());
  ImageLook::White(pieceImg.get());
  ImageLook::TurnTo(pieceImg.get(), 0.f);
  FallbackTime(0);
}

void LECell::ShowStartPieceImage() {
  if (!startPiece || !pieceImg) return;
  const LEItem* entry = PieceEntry(pieceIndex);
  // Blocker strengths count from 1 and images from 0, so strength 2 shows variant 1. Other pieces
  // pick their image by colour.
  const int variant = IsBlockerPiece() ? pieceStrength - 1 : colorIndex;
  ImageLook::Take(pieceImg.get(), Look(entry, variant));
}

// Returns the cell to a normal panel and redraws what the old one may have hidden, the background
// and the start piece.
void LECell::RemovePanel() {
  pStrength = -1;
  panelIndex = EditorCodes::kNormalPanel;
  panelInfo.clear();
  Clear(frontPanelImg.get());
  Clear(backPanelImg.get());
  ActiveConveyorPortal(-1);
  if (!IsTimeBomb()) FallbackTime(0);
  // A normal cell shows its background, whatever the panel hid.
  Show(defaultImg.get(), true);
  ShowStartPieceImage();
}

// For panels without a background, the hole and the invisible obstruction. The piece is not
// touched, so the caller must deal with it: UpdatePanel resets it afterwards, RemoveAll removes it
// beforehand.
void LECell::ResetPanel(int resetIndex) {
  panelIndex = resetIndex;
  pStrength = -1;
  panelInfo.clear();
  for (rt::ui::Image* img : {frontPanelImg.get(), backPanelImg.get()}) {
    Clear(img);
    ImageLook::White(img);
    ImageLook::Straighten(img);
  }
  Show(defaultImg.get(), false);
  ActiveConveyorPortal(-1);
  if (!IsTimeBomb()) FallbackTime(0);
}

void LECell::RemoveShade() {
  shaded = -1;
  Clear(shadeImg.get());
}

void LECell::RemovePuzzle() {
  PuzzleSize(0);
  puzzleInfo.clear();
  Clear(puzzleImg.get());
}

// Both markers go together, whichever of the two is selected in the palette.
void LECell::RemoveETC() {
  hasTreaserGoal = false;
  hasPenguinSpawn = false;
  Show(treasureGoalImg.get(), false);
  Show(penguinSpawnImg.get(), false);
}

void LECell::RemovePortal() {
  portalType = 0;
  PortalIndex(0);
  Clear(portalImg.get());
  FallbackTime(0);
}

void LECell::RemoveBlockerH() {
  blockerH = -1;
  Clear(blockerHImg.get());
}

void LECell::RemoveBlockerV() {
  blockerV = -1;
  Clear(blockerVImg.get());
}

// ---- Reset -------------------------------------------------------------------------------------------

void LECell::ResetAll() {
  ResetAllData();
  ResetAllImages();
}

void LECell::ResetAllData() {
  startPiece = true;
  // Row 0 and column 8 start outside the board, leaving eight by eight cells: index 8 (column 8,
  // row 0) is a hole, index 9 (column 0, row 1) a normal cell. ResetAllImages uses the same test
  // for what it shows, so the two must agree.
  panelIndex = PT.X <= 7 && PT.Y > 0 ? EditorCodes::kNormalPanel : EditorCodes::kNoCellPanel;
  pStrength = pieceStrength = shaded = blockerH = blockerV = -1;
  portalType = 0;
  PortalIndex(0);
  PackageCount(0);
  PuzzleSize(0);
  FallbackTime(0);
  pieceIndex = 0;
  colorIndex = 0;
  panelInfo.clear();
  puzzleInfo.clear();
  hasTreaserGoal = hasPenguinSpawn = false;
}

void LECell::ResetAllImages() {
  if (defaultImg)
    defaultImg->SetColor(Index % 2 == 1 ? rt::Color32(0, 47, 107, 255) : rt::Color32(0, 55, 138, 255));
  ImageLook::Take(pieceImg.get(), Look(PieceEntry(EditorCodes::kNormalPiece), 0));
  ImageLook::TurnTo(pieceImg.get(), 0.f);
  for (rt::ui::Image* img : {shadeImg.get(), portalImg.get(), backPanelImg.get(), frontPanelImg.get(), puzzleImg.get(),
                             blockerHImg.get(), blockerVImg.get()})
    Clear(img);
  ImageLook::Straighten(backPanelImg.get());
  const bool onBoard = PT.X <= 7 && PT.Y > 0;
  Show(defaultImg.get(), onBoard);
  Show(pieceImg.get(), onBoard);
  // The two marker images are hidden here by hand, because clearing sprites does not cover them.
  for (rt::ui::Image* img : {shadeImg.get(), portalImg.get(), backPanelImg.get(), frontPanelImg.get(), puzzleImg.get(),
                             blockerHImg.get(), blockerVImg.get(), treasureGoalImg.get(), penguinSpawnImg.get()})
    Show(img, false);
  ActiveConveyorPortal(-1);
}

// Turns the cell into a hole. The closing update hides the piece image that RemovePiece has just
// filled, since a hole holds no piece.
void LECell::RemoveAll() {
  RemovePiece();
  ResetPanel(EditorCodes::kNoCellPanel);
  RemoveShade();
  RemoveBlockerH();
  RemoveBlockerV();
  RemoveETC();
  RemovePortal();
  UpdateImageActive();
}

// ---- Showing a loaded cell ---------------------------------------------------------------------------

void LECell::UpdateForLoadedLevelData() {
  // Redraws the cell from its fields, so they must all be set before this is called. Each layer is
  // either drawn or cleared, which leaves nothing of an earlier state behind.
  LevelEditorSceneHandler* h = Palettes();
  // The piece.
  if (CanPlacePiece() && startPiece) {
    const LEItem* entry = PieceEntry(pieceIndex);
    int variant = 0;
    if (entry && !entry->variantImages.empty()) {
      if (IsBlockerPiece()) {
        variant = pieceStrength - 1;
      } else {
        // A negative colour is corrected in the field itself, not just for the lookup, so a later
        // snapshot holds 0.
        colorIndex = std::max(0, colorIndex);
        variant = colorIndex;
      }
    }
    ImageLook::Take(pieceImg.get(), Look(entry, variant), true);
  } else {
    Clear(pieceImg.get());
  }
  // The background.
  Show(defaultImg.get(), !EditorCodes::HidesBackground(panelIndex));
  // The panel.
  const LEItem* panel = PanelEntry(panelIndex);
  // A code without a palette entry uses the back image.
  rt::ui::Image* target =
      panel && panel->location == LEItem::LOCATION::FRONT ? frontPanelImg.get() : backPanelImg.get();
  // Both images are cleared because the previous panel may have used the other one.
  Clear(frontPanelImg.get());
  Clear(backPanelImg.get());
  ImageLook::Straighten(backPanelImg.get());
  ActiveConveyorPortal(-1);
  if (panelIndex == EditorCodes::kInvisiblePanel) {
    ImageLook::Take(backPanelImg.get(), Look(panel, 1));
  } else if (panelIndex != EditorCodes::kNormalPanel && panelIndex != EditorCodes::kNoCellPanel) {
    // Strength 3 shows variant 2, while 0 or -1 shows variant 0. Creators and cakes choose by code
    // instead: the third cake quarter is the root code plus 2 and shows variant 2.
    int variant = std::max(0, pStrength - 1);
    if (IsCreatorPanel()) variant = EditorCodes::CreatorVariant(panelIndex);
    if (IsCakePanel()) variant = panelIndex - EditorCodes::kCakePanel;
    ImageLook::Take(target, Look(panel, variant));
  }
  // What the panel's information says.
  if (!panelInfo.empty()) {
    if (panelIndex == EditorCodes::kConveyorPanel) {
      ConveyorInfo info;
      if (ConveyorInfoOf(info)) DrawConveyor(info);
    } else if (EditorCodes::IsCavePanel(panelIndex)) {
      // A cave cell's information holds its part number, which replaces the picture just chosen by
      // strength. If it cannot be read, that picture stays.
      if (auto part = Data::LevelInfo::ReadIndex(panelInfo)) ImageLook::Take(target, Look(panel, *part));
    }
  }
  // Shade, portal, blockers and markers.
  if (shaded != -1 || portalType != 0 || blockerH != -1 || blockerV != -1 || hasTreaserGoal || hasPenguinSpawn)
    EnsureLayers();
  if (shaded == -1)
    Clear(shadeImg.get());
  else
    ImageLook::Take(shadeImg.get(), h ? Look(h->shade.get(), shaded) : nullptr);
  // Type 1 is the entrance and type 2 the exit, stored at positions 0 and 1 of the palette list.
  // Both entries must be present, otherwise the arrow is cleared.
  if (portalType >= 1 && portalType <= 2 && h && h->portal.size() >= 2) {
    const bool in = portalType == 1;
    const LEItem* arrow = h->portal[static_cast<size_t>(portalType - 1)].get();
    if (portalImg) {
      portalImg->SetSprite(arrow && arrow->icon ? arrow->icon->sprite() : nullptr);
      ImageLook::TurnTo(portalImg.get(), in ? 0.f : 180.f);
      portalImg->transform()->SetLocalPosition({0.f, in ? -20.f : 20.f, 0.f});
    }
  } else {
    Clear(portalImg.get());
  }
  if (blockerH == -1)
    Clear(blockerHImg.get());
  else
    ImageLook::Take(blockerHImg.get(), h ? Look(h->blockerH.get(), blockerH) : nullptr);
  if (blockerV == -1)
    Clear(blockerVImg.get());
  else
    ImageLook::Take(blockerVImg.get(), h ? Look(h->blockerV.get(), blockerV) : nullptr);
  Show(treasureGoalImg.get(), hasTreaserGoal);
  Show(penguinSpawnImg.get(), hasPenguinSpawn);
  // The picture drawn from this cell.
  if (!puzzleInfo.empty()) {
    // Information that cannot be read draws no picture and leaves puzzleInfo as it is.
    if (auto picture = Data::LevelInfo::ReadPicture(puzzleInfo)) {
      PuzzleInfo info;
      info.ImageType = static_cast<PuzzleInfo::IMAGE_TYPE>(picture->type);
      info.CellIndex = picture->cellIndex;
      DrawPuzzle(info);
    }
  }
  UpdateImageActive();
}

// A layer is active exactly when it has a sprite, so the methods above need only set or clear
// sprites and call this last. The piece image follows the data instead: it may still hold a sprite
// on a cell that starts empty.
void LECell::UpdateImageActive() {
  for (rt::ui::Image* img : {shadeImg.get(), puzzleImg.get(), portalImg.get(), backPanelImg.get(), frontPanelImg.get(),
                             blockerHImg.get(), blockerVImg.get()})
    Show(img, ImageLook::HasSprite(img));
  Show(pieceImg.get(), CanPlacePiece() && startPiece);
}

void LECell::ActiveSelection(bool active) {
  // Deselecting never builds layers, as a cell without them has no selection to hide.
  if (active) EnsureLayers();
  Show(selectionImg.get(), active);
}

// ---- Pointer, wheel and eraser -----------------------------------------------------------------------

void LECell::PaintAt() {
  LEItem* item = LEHelper::CurrentItem();
  // The selected item itself is compared, not its code, so a plate item with the conveyor's code
  // does not start a belt stroke.
  const bool belt = item && LevelEditorSceneHandler::Instance() &&
                    item == Entry(LevelEditorSceneHandler::Instance()->panels, EditorCodes::kConveyorPanel);
  // The stroke is told of the cell before it is painted, and the cell joins the conveyor list only
  // afterwards, so the list holds painted cells in the order they were passed.
  if (belt) LEHelper::BeginStrokeCell(this);
  UpdateCell();
  if (belt) LEHelper::conveyorList().push_back(rt::Ref<LECell>(this));
}

void LECell::OnPointerEnter(rt::ui::PointerEventData&) {
  isMouseOver = true;
  // Entering with the left button held continues a drag; the first cell of the drag is painted by
  // OnPointerDown.
  if (rt::Input::GetMouseButton(0)) PaintAt();
}

void LECell::OnPointerExit(rt::ui::PointerEventData&) { isMouseOver = false; }

void LECell::OnPointerDown(rt::ui::PointerEventData& e) {
  if (e.button == rt::ui::InputButton::Left) PaintAt();
}

// Changes one counter by one step, whatever the size of the wheel movement. A package stops at 1,
// a time bomb or portal at 0, and a piece's counter goes before the portal's. The caller must
// filter out zero, which would count as down.
void LECell::TrackWheel(float wheel) {
  const bool up = wheel > 0.f;
  if (IsPackagePiece()) {
    PackageCount(up ? packageCount + 1 : std::max(1, packageCount - 1));
  } else if (IsTimeBomb()) {
    FallbackTime(up ? fallbackTime + 1 : std::max(0, fallbackTime - 1));
  } else if (IsPortal()) {
    PortalIndex(up ? portalIndex + 1 : std::max(0, portalIndex - 1));
  } else {
    // Leaves before the level is marked, since nothing has changed.
    return;
  }
  Modified();
}

void LECell::Update() {
  if (!isMouseOver) return;
  const float wheel = rt::Input::mouseScrollDelta().y;
  if (wheel != 0.f) TrackWheel(wheel);
  TrackConveyor(wheel);
  if (rt::Input::GetMouseButton(1) && LEHelper::CurrentItem()) {
    // The button is polled, so a held button erases again in every frame. Comparing snapshots
    // marks the level as modified only when the erasing changed something.
    const LECellData before = Snapshot();
    Remove();
    if (!(Snapshot() == before)) Modified();
  }
}

// ---- Snapshots ---------------------------------------------------------------------------------------

LECellData LECell::Snapshot() const {
  // Copies the data, not the images. A new field must be added here and in Restore, otherwise it
  // is lost on restoring and its erasure goes unnoticed by Update.
  LECellData d;
  d.panelIndex = panelIndex;
  d.pStrength = pStrength;
  d.pieceStrength = pieceStrength;
  d.shaded = shaded;
  d.pieceIndex = pieceIndex;
  d.blockerH = blockerH;
  d.blockerV = blockerV;
  d.colorIndex = colorIndex;
  d.panelInfo = panelInfo;
  d.puzzleInfo = puzzleInfo;
  d.startPiece = startPiece;
  d.hasTreaserGoal = hasTreaserGoal;
  d.hasPenguinSpawn = hasPenguinSpawn;
  d.portalType = portalType;
  d.portalIndex = portalIndex;
  d.packageCount = packageCount;
  d.puzzleSize = puzzleSize;
  d.fallbackTime = fallbackTime;
  return d;
}

void LECell::Restore(const LECellData& d) {
  panelIndex = d.panelIndex;
  pStrength = d.pStrength;
  shaded = d.shaded;
  pieceIndex = d.pieceIndex;
  blockerH = d.blockerH;
  blockerV = d.blockerV;
  colorIndex = d.colorIndex;
  panelInfo = d.panelInfo;
  puzzleInfo = d.puzzleInfo;
  startPiece = d.startPiece;
  hasTreaserGoal = d.hasTreaserGoal;
  hasPenguinSpawn = d.hasPenguinSpawn;
  portalType = d.portalType;
  // The counters go through their setters so that the labels, and the layers they need, follow the
  // values.
  PortalIndex(d.portalIndex);
  PackageCount(d.packageCount);
  pieceStrength = d.pieceStrength;  // after the count, which sets it too
  PuzzleSize(d.puzzleSize);
  FallbackTime(d.fallbackTime);
  // Comes last because it draws from the fields restored above.
  UpdateForLoadedLevelData();
}
