#pragma once
// The grid's pointer events: one hit area over the whole board finds the cell under the pointer and tells
// the cells as their own pointer events would (enter, exit, press), so 81 cells cost the frame one hit test.
#include "runtime/Behaviour.h"
#include "runtime/Object.h"
#include "runtime/ui/EventInterfaces.h"

class LECell;

class BoardPointer : public rt::Behaviour,
                     public rt::ui::IPointerEnterHandler,
                     public rt::ui::IPointerExitHandler,
                     public rt::ui::IPointerDownHandler {
  RT_COMPONENT(BoardPointer, rt::Behaviour, "LevelEditor.BoardPointer")

 public:
  // The pitch from one cell to the next and a cell's size, in the board's units.
  float pitch = 68.f;
  float cellSize = 64.f;

  void OnPointerEnter(rt::ui::PointerEventData& e) override;
  void OnPointerExit(rt::ui::PointerEventData& e) override;
  void OnPointerDown(rt::ui::PointerEventData& e) override;
  void Update() override;
  void OnDisable() override;

  // The cell under a screen point, or null (between cells, off the board).
  LECell* CellAt(rt::Vector2 screenPoint) const;

 private:
  void Track(rt::Vector2 screenPoint);
  bool over_ = false;
  rt::Ref<LECell> current_;
};
