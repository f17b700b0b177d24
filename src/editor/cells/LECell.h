#pragma once
// One cell of the editor's 9 × 9 grid: what the level stores for the cell (panel, piece, strengths,
// shade, portal, blockers, counters, the panel's and the picture's information texts) and the layers that
// show it. The left button paints the cells it passes over with the current tool, the right button erases
// with it, the wheel changes the cell's counter; conveyor strokes, two-by-two blocks and picture shapes
// span several cells (LECellSpans.cpp).
#include <functional>
#include <string>
#include <vector>

#include "framework/util/Point.h"
#include "runtime/Behaviour.h"
#include "runtime/Object.h"
#include "runtime/ui/EventInterfaces.h"

namespace rt::ui {
class Image;
class Text;
}  // namespace rt::ui
class LEItem;

// A conveyor cell's settings as the level stores them ({"Type","In","Out","ImageType"}).
struct ConveyorInfo {
  enum class TYPE { BEGIN = 0, MIDDLE = 1, END = 2 };
  enum class DIRECTION { LEFT = 0, DOWN = 1, RIGHT = 2, UP = 3 };
  enum class IMAGE_TYPE { DEFAULT = 0, PLATE_CLOCKWISE = 1, PLATE_COUNTERCLOCKWISE = 2 };
  TYPE Type = TYPE::BEGIN;
  int In = 0;  // a DIRECTION
  int Out = 0;
  IMAGE_TYPE ImageType = IMAGE_TYPE::DEFAULT;
  // The level data's text form, enumerations by name.
  std::string ToJson() const;
};

// A picture's place as the level stores it ({"ImageType","CellIndex"}).
struct PuzzleInfo {
  enum class IMAGE_TYPE { PUZZLE1x1 = 0, PUZZLE2x1 = 1, PUZZLE1x2 = 2, PUZZLE2x2 = 3, PUZZLE3x2 = 4, PUZZLE2x3 = 5 };
  IMAGE_TYPE ImageType = IMAGE_TYPE::PUZZLE1x1;
  int CellIndex = 0;
  std::string ToJson() const;
};

// Everything a cell stores, to put a cell back as it was (a refused stroke).
struct LECellData {
  int panelIndex = 0, pStrength = -1, pieceStrength = -1, shaded = -1, pieceIndex = 0, blockerH = -1, blockerV = -1;
  int colorIndex = 0;
  std::string panelInfo, puzzleInfo;
  bool startPiece = true, hasTreaserGoal = false, hasPenguinSpawn = false;
  int portalType = 0, portalIndex = 0, packageCount = 0, puzzleSize = 0, fallbackTime = 0;
  bool operator==(const LECellData&) const = default;
};

class LECell : public rt::Behaviour,
               public rt::ui::IPointerEnterHandler,
               public rt::ui::IPointerExitHandler,
               public rt::ui::IPointerDownHandler {
  RT_COMPONENT(LECell, rt::Behaviour, "LECell")

 public:
  // Layers (the layout fills them).
  rt::Ref<rt::ui::Image> defaultImg, shadeImg, portalImg, backPanelImg, frontPanelImg, pieceImg, puzzleImg;
  rt::Ref<rt::ui::Text> fallbackTimeLabel, portalIndexLabel, packageCountLabel, puzzleSizeLabel;
  rt::Ref<rt::ui::Image> treasureGoalImg, penguinSpawnImg, selectionImg, blockerHImg, blockerVImg;
  // The belt's end arrows (children of "ConveyorPortal"), one per direction in direction order.
  std::vector<rt::Ref<rt::GameObject>> conveyorPortals;
  // The layout builds the layers most cells never use (shade, portal, blockers, marks, counters, belt
  // ends, picture, selection) the first time one is needed: a screen of 81 cells stays light.
  std::function<void(LECell&)> buildLayers;
  void EnsureLayers();

  // What the level stores for the cell.
  int Index = 0;
  Point PT;
  int panelIndex = 0;
  int pStrength = -1;
  int pieceStrength = -1;
  int shaded = -1;
  int pieceIndex = 0;
  int blockerH = -1, blockerV = -1;
  int colorIndex = 0;
  std::string panelInfo;
  std::string puzzleInfo;
  bool startPiece = true;
  bool hasTreaserGoal = false, hasPenguinSpawn = false;
  int portalType = 0;
  bool isMouseOver = false;
  int portalIndex = 0, packageCount = 0, puzzleSize = 0, fallbackTime = 0;

  void Init(int index);
  void UpdateCell();
  void UpdatePiece(LEItem* item);
  void UpdatePanel(LEItem* item);
  void UpdateShade(LEItem* item);
  void UpdateETC(LEItem* item);
  void UpdatePortal(LEItem* item);
  void UpdateBlockerH(LEItem* item);
  void UpdateBlockerV(LEItem* item);
  void UpdatePuzzle(LEItem* item);

  void Remove();
  void RemovePiece();
  void RemovePanel();
  void ResetPanel(int resetIndex);
  void ResetPiece();
  void RemoveShade();
  void RemovePuzzle();
  void RemoveETC();
  void RemovePortal();
  void RemoveBlockerH();
  void RemoveBlockerV();
  void ResetAll();
  void ResetAllData();
  void ResetAllImages();
  void RemoveAll();

  void UpdateForLoadedLevelData();
  void UpdateImageActive();
  void ActiveSelection(bool active);
  void ChangeFallbackTime(int amount);
  void MakeFrogAsUnique();

  int PortalIndex() const { return portalIndex; }
  void PortalIndex(int value);
  int PackageCount() const { return packageCount; }
  void PackageCount(int value);
  int PuzzleSize() const { return puzzleSize; }
  void PuzzleSize(int value);
  int FallbackTime() const { return fallbackTime; }
  void FallbackTime(int value);

  bool CanPlacePiece() const;
  bool IsTimeBomb() const;
  bool IsBlockerPiece() const;
  bool IsPackagePiece() const;
  bool IsCakePanel() const;
  bool IsCreatorPanel() const;
  bool IsPortal() const { return portalType != 0; }
  static bool IsFrog(const LECell* cell);

  // Conveyors, two-by-two blocks and pictures.
  void DrawConveyor(const ConveyorInfo& info);
  void CheckConnectedConveyor(const ConveyorInfo& info, bool isBegin);
  void ActiveConveyorPortal(int index);
  void MakeWholeCave(LEItem* item);
  void MakeWholeCake(LEItem* item);
  void MakeWholePlate(LEItem* item);
  void Set2X2PanelData(const rt::ui::Image* image, int index, int strength, const std::string& infoString);
  void SetPuzzleData(const rt::ui::Image* image);
  void DrawPuzzle(const PuzzleInfo& info);
  LECellData Snapshot() const;
  // Puts the stored fields back and shows them.
  void Restore(const LECellData& data);
  // The cell's belt settings, when its text is one.
  bool ConveyorInfoOf(ConveyorInfo& out) const;

  void OnPointerEnter(rt::ui::PointerEventData& e) override;
  void OnPointerExit(rt::ui::PointerEventData& e) override;
  // A press paints the cell under the pointer, which no enter reaches (the first cell of a stroke).
  void OnPointerDown(rt::ui::PointerEventData& e) override;
  // The wheel, the conveyor and the eraser, in this order.
  void Update() override;

 private:
  void PaintAt();  // painting under a held left button (with the stroke for the belt tool)
  void ShowStartPieceImage();
  void SetLabel(rt::ui::Text* label, int value);
  void TrackWheel(float wheel);
  void TrackConveyor(float wheel);
  bool BeltNeighbour(int side, LECell*& neighbour) const;
  bool layersBuilt_ = false;
};
