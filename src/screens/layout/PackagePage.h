#pragma once
// One page of the paged scroll area: a grid of level objects that the page creates from the area's
// level template and lays out from the area's grid settings, centred on the page, row 0 at the top.
#include <string>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Object.h"

class PackagePage : public rt::Behaviour {
  RT_COMPONENT(PackagePage, rt::Behaviour, "PackagePage")

 public:
  // The grid settings a page takes from its scroll area.
  struct Grid {
    int packageWidth = 5;        // columns
    int packageHeight = 5;       // rows
    rt::Vector2 packageMargin;   // gaps between columns and rows
    rt::Vector2 levelSize;       // size of one level object
    rt::Vector2 packageOffset;   // offset of the whole grid
    std::string levelTemplate;   // the prefab the level objects are made from
  };
  // Grids beyond this many objects are refused: a page shows a handful of levels, never thousands.
  static constexpr int kMaxLevels = 400;

  PackagePage() = default;

  std::vector<rt::Ref<rt::GameObject>> levels;
  int packageWidth = 0, packageHeight = 0;

  // The level object at `index`, or null when there is none.
  rt::GameObject* operator[](int index) const;

  // Lays the page out; missing level objects are made first, surplus ones stay in the list.
  void Reset(const Grid& grid);
  // From any scroll area that carries the grid settings under their usual names.
  template <class ScrollPage>
  void Reset(const ScrollPage& scrollPage) {
    Reset(Grid{scrollPage.packageWidth, scrollPage.packageHeight, scrollPage.packageMargin, scrollPage.levelSize,
               scrollPage.packageOffset, scrollPage.levelTemplate});
  }
};
