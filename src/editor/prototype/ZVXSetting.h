#pragma once
// The falling-block prototype's settings: the board's size in cells, a cell's size and the gap between
// cells (world units) and the constant acceleration of a falling block (units per second squared).
#include "framework/tasks/SingletonComponent.h"

enum class ZVX_DIRECTION { LEFT = 0, LEFTUP = 1, UP = 2, RIGHTUP = 3, RIGHT = 4, RIGHTDOWN = 5, DOWN = 6, LEFTDOWN = 7 };
enum class ZVX_CELL_TYPE { EMPTY = 0, NORMAL = 1, GENERATOR = 2 };
enum class ZVX_BLOCK_STATE { STABLE = 0, DROPPING = 1 };

class ZVXSetting : public Pallomir::SingletonComponent<ZVXSetting> {
  RT_COMPONENT(ZVXSetting, Pallomir::SingletonComponent<ZVXSetting>, "ZVXSetting")

 public:
  bool DrawGizmo = true;
  int Width = 9;
  int Height = 9;
  float CellSize = 1.f;
  float CellPadding = 0.f;
  float Gravity = 9.8f;
};

// Read access to the scene's settings.
class ZVXCFG {
 public:
  static int Width() { return ZVXSetting::Instance()->Width; }
  static int Height() { return ZVXSetting::Instance()->Height; }
  static float CellSize() { return ZVXSetting::Instance()->CellSize; }
  static float CellPadding() { return ZVXSetting::Instance()->CellPadding; }
  static float Gravity() { return ZVXSetting::Instance()->Gravity; }
};
