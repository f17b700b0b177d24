#pragma once
// The level editor as a designer meets it: the game as the program builds it (GameFixture), on a wide
// 1280 × 800 screen, changed to "LevelEditorScene". The helpers act with the mouse, the wheel and the
// keys at the screen positions of the cells and the palette's entries.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/GameFixture.h"
#include "editor/cells/LECell.h"
#include "editor/cells/LEHelper.h"
#include "editor/goals/EditWinningConditions.h"
#include "editor/palette/LEItem.h"
#include "editor/scene/LevelEditorSceneHandler.h"
#include "runtime/ui/RectTransform.h"
#include "support/TempDir.h"

class EditorTest : public GameFixture {
 protected:
  void BeforeStart() override { rt::Screen::SetSize(1280, 800); }

  void SetUp() override {
    GameFixture::SetUp();
    Scene::ChangeTo(LevelEditorSceneHandler::kSceneName);
    Settle();
    editor = LevelEditorSceneHandler::Instance();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(CurrentSceneName(), LevelEditorSceneHandler::kSceneName);
  }

  // ---- Where things are ----------------------------------------------------------------------------
  static rt::Vector2 UiPoint(rt::GameObject* go) {
    EXPECT_NE(go, nullptr);
    if (!go) return {-1.f, -1.f};
    auto corners = rt::ui::RectTransform::Of(go)->GetWorldCorners();
    rt::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    rt::Camera* cam = CameraOf(go);
    rt::Vector3 p = cam->WorldToScreenPoint(centre);
    return {p.x, p.y};
  }
  // Whether a layer of a cell shows (a layer the cell never needed does not exist, and shows nothing).
  template <class T>
  static bool Shown(const rt::Ref<T>& layer) {
    return layer && layer->gameObject()->activeSelf();
  }
  LECell* Cell(int x, int y) const { return editor->cells[static_cast<size_t>(x + 9 * y)].get(); }
  rt::Vector2 CellPoint(int x, int y) const { return UiPoint(Cell(x, y)->gameObject()); }
  rt::GameObject* Entry(const std::string& name) const { return Find(LevelEditorSceneHandler::kSceneName, name); }

  // ---- The mouse -------------------------------------------------------------------------------------
  static void MoveTo(rt::Vector2 p) {
    rt::Input::InjectMouseMove(p);
    Frame();
  }
  // A frame takes one move, press or release of the pointer: the move to the point comes first.
  static void Press(int button, rt::Vector2 p) {
    rt::Input::InjectMouseMove(p);
    Frame();
    rt::Input::InjectMouseButton(button, true, p);
    Frame();
  }
  static void Release(int button, rt::Vector2 p) {
    rt::Input::InjectMouseButton(button, false, p);
    Frame();
  }
  static void ClickWith(int button, rt::Vector2 p) {
    Press(button, p);
    Release(button, p);
  }
  static void HoldKey(rt::KeyCode key, bool down) {
    rt::Input::InjectKey(key, down);
    Frame();
  }

  // The entry becomes the current tool (a left click on it).
  void Choose(const std::string& entry) { ClickWith(0, UiPoint(Entry(entry))); }
  // A variant of the entry: a right click opens its variants, a click on the variant's button.
  void ChooseVariant(const std::string& entry, int variant) {
    ClickWith(1, UiPoint(Entry(entry)));
    ClickWith(0, UiPoint(Entry(entry + "_v" + std::to_string(variant))));
  }
  // A left click on a cell paints it.
  void Paint(int x, int y) { ClickWith(0, CellPoint(x, y)); }
  // Held on the first cell, moved over the others, released on the last.
  void Stroke(std::initializer_list<std::pair<int, int>> path) { Stroke(std::vector<std::pair<int, int>>(path)); }
  void Stroke(const std::vector<std::pair<int, int>>& path) {
    Press(0, CellPoint(path.front().first, path.front().second));
    for (size_t i = 1; i < path.size(); ++i) MoveTo(CellPoint(path[i].first, path[i].second));
    Release(0, CellPoint(path.back().first, path.back().second));
  }
  // The right button held over a cell for a frame, then let go.
  void Erase(int x, int y) {
    Press(1, CellPoint(x, y));
    Release(1, CellPoint(x, y));
  }
  void WheelOver(int x, int y, float notches) {
    MoveTo(CellPoint(x, y));
    rt::Input::InjectMouseScroll({0.f, notches});
    Frame();
  }

  // ---- A level folder of its own ---------------------------------------------------------------------
  // A copy of the shipped level sets, which the test may change.
  std::string CopyShippedLevels() {
    const std::filesystem::path to = temp / "levels";
    std::filesystem::create_directories(to);
    for (const char* set : {"MASTER", "A"})
      std::filesystem::copy(std::filesystem::path(NIB_SOURCE_DIR) / "assets/levels" / set, to / set,
                            std::filesystem::copy_options::recursive);
    editor->SetFolder(to.string());
    return to.string();
  }

  LevelEditorSceneHandler* editor = nullptr;
  nib::test::TempDir temp;
};
