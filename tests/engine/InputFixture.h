#pragma once
// A level in play driven through the runtime's pointer input: presses, drags and releases injected at
// the cells' screen positions reach the piece views' trackers and so the controller's link input. The
// board is painted so that no two neighbours share a colour; a test paints the cells it links.
#include <vector>

#include "ControllerFixture.h"
#include "MoveFixture.h"
#include "engine/LineHandler.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"

namespace puzzletest {

class InputTest : public ControllerTest, public MoveClock {
 protected:
  // The colour the tests link with: no cell of the painted board has it.
  static constexpr int kLinkColor = 4;

  void SetUp() override {
    ControllerTest::SetUp();
    rt::Screen::SetSize(640, 960);
    auto* go = rt::GameObject::Create("cam");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -20});
    cam = go->AddComponent<rt::Camera>();
    cam->orthographicSize = 10;
    // The painted pattern offers no link of its own: a finder that always has one keeps the shuffle away.
    gm->hintHandler = &hints;
  }
  ChosenHints hints;

  // Plays the level, lets it settle, and paints it: the pattern, then `cells` in kLinkColor.
  void Ready(const std::vector<Point>& cells = {}) {
    Play();
    ASSERT_TRUE(RunUntil(PUMP_STATE::IDLE));
    Paint(cells);
    Frame();
  }
  void Paint(const std::vector<Point>& cells) {
    for (Board* b : gm->Boards())
      if (b->IsFilled() && GameManager::IsNormalKind(b->PD())) b->ResetPiece(Normal(), (b->X() % 2) + 2 * (b->Y() % 2), -1);
    for (Point p : cells) gm->Item(p)->ResetPiece(Normal(), kLinkColor, -1);
  }

  rt::Vector2 At(Point p) const { return cam->WorldToScreenPoint(gm->Item(p)->Position()); }
  void Press(Point p) {
    rt::Input::InjectTouch(0, rt::TouchPhase::Began, At(p));
    Frame();
  }
  void MoveTo(Point p) {
    rt::Input::InjectTouch(0, rt::TouchPhase::Moved, At(p));
    Frame();
  }
  void Release(Point p) {
    rt::Input::InjectTouch(0, rt::TouchPhase::Ended, At(p));
    Frame();
  }
  // Presses the first cell, moves through the others and, when asked, releases over the last.
  void Drag(const std::vector<Point>& path, bool release = true) {
    if (path.empty()) return;
    Press(path.front());
    for (size_t i = 1; i < path.size(); ++i) MoveTo(path[i]);
    if (release) Release(path.back());
  }
  std::vector<Point> Link() const {
    std::vector<Point> out;
    for (const Board* b : gm->SelectedBoard()) out.push_back(b->PT);
    return out;
  }
  int Segments() const { return gm->lineHandler ? static_cast<int>(gm->lineHandler->Lines().size()) : -1; }

  rt::Camera* cam = nullptr;
};

}  // namespace puzzletest
