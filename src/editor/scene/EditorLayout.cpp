/*
 * Builds the whole editor screen in code and stores the parts in the handler's fields, through
 * which the editor reaches them later. Build picks one of two fixed plans, makes the canvas, then
 * the labels, the board with its cells, the palettes, the files panel and the goals. Creation
 * order is also drawing order, so what must lie on top is made later. Cells start with a few
 * images only; BuildLayers is handed to each as a callback that adds the rest on demand.
 */
#include "editor/scene/EditorLayout.h"

#include "editor/cells/EditorCodes.h"
#include "editor/cells/LECell.h"
#include "editor/goals/EditLevelConditions.h"
#include "editor/goals/EditWinningConditions.h"
#include "editor/goals/GoalsPanel.h"
#include "editor/palette/EditorPalettes.h"
#include "editor/scene/BoardPointer.h"
#include "editor/scene/EditorUi.h"
#include "editor/scene/LevelEditorSceneHandler.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

namespace EditorLayout {
namespace {

using EditorUi::Art;
using EditorUi::Box;
using EditorUi::Centred;

struct Area {
  float x, y, w, h;
};

// Where everything stands, in canvas units from the top-left corner.
struct Plan {
  float width, height;
  Area title, board, message, palette, goals, files;
};

// Each area is x, y, width, height. The columns are the board (16 to 624), the palette (640 to
// 996) and the goals above the files (1008 to 1264); all three end at y = 792.
Plan Wide() {
  return {1280.f, 800.f, {16, 8, 980, 84}, {16, 96, 608, 608}, {16, 712, 608, 80},
          {640, 96, 356, 696}, {1008, 96, 256, 496}, {1008, 600, 256, 192}};
}
// The board is centred: 96 units remain on either side of its 608 in a width of 800. The lower
// panels end at y = 1272.
Plan Tall() {
  return {800.f, 1280.f, {16, 8, 768, 84}, {96, 96, 608, 608}, {16, 712, 768, 60},
          {16, 780, 440, 492}, {468, 780, 316, 300}, {468, 1088, 316, 184}};
}

// Nine cells take 8 · 68 + 64 = 608 units, the board's size in both plans, so a change here must
// be carried into them.
constexpr float kPitch = kCellSize + 4.f;

// Takes an offset from the cell's centre with y upward and turns it into a distance from the
// top-left corner with y downward: y = -20 becomes 32 + 20 = 52, below the centre.
rt::ui::Image* Layer(rt::Transform* cell, const char* name, float x, float y, float w, float h) {
  return EditorUi::AddImage(Centred(name, cell, kCellSize / 2 + x, kCellSize / 2 - y, w, h), nullptr);
}

rt::ui::Text* Counter(rt::Transform* cell, const char* name, float x, float y, rt::Color colour) {
  rt::ui::Text* t = EditorUi::Label(cell, name, 0, 0, 30.f, 20.f, "", 14, colour, rt::TextAnchor::MiddleCenter);
  auto* r = t->gameObject()->GetComponent<rt::ui::RectTransform>();
  // Label pivots on the top-left corner. With the pivot in the middle, the position below is the
  // counter's centre, as for a layer.
  r->SetPivot({0.5f, 0.5f});
  r->SetAnchoredPosition({kCellSize / 2 + x, -(kCellSize / 2 - y)});
  t->SetFont("Bold");
  t->wrap = false;
  t->gameObject()->SetActive(false);
  return t;
}

// The layers few cells use, built the first time a cell needs one, each at its place in the drawing order.
void BuildLayers(LECell& c) {
  rt::Transform* t = c.transform();
  c.shadeImg = Layer(t, "shade", 0, 0, 64, 64);
  c.shadeImg->transform()->SetSiblingIndex(1);  // over the background, under the panel and the piece
  c.puzzleImg = Layer(t, "puzzle", 0, 0, 60, 60);
  c.puzzleImg->SetColor({1.f, 1.f, 1.f, 0.6f});
  c.portalImg = Layer(t, "portal", 0, -20, 40, 24);
  c.blockerHImg = Layer(t, "blockerH", 0, 30, 64, 12);
  c.blockerVImg = Layer(t, "blockerV", 30, 0, 64, 12);
  // Made as a lying 64 by 12 bar like the horizontal one, then turned about its centre into an
  // upright bar 30 units right of the middle.
  c.blockerVImg->transform()->SetLocalRotation(rt::Quaternion::Euler(0.f, 0.f, 90.f));
  c.treasureGoalImg = Layer(t, "treasureGoal", -20, -20, 22, 22);
  c.treasureGoalImg->SetSprite(Art("editor", "editor_treasure"));
  c.penguinSpawnImg = Layer(t, "penguinSpawn", -20, 20, 22, 22);
  c.penguinSpawnImg->SetSprite(Art("editor", "editor_penguin"));
  for (rt::ui::Image* img : {c.shadeImg.get(), c.puzzleImg.get(), c.portalImg.get(), c.blockerHImg.get(),
                             c.blockerVImg.get(), c.treasureGoalImg.get(), c.penguinSpawnImg.get()})
    img->gameObject()->SetActive(false);
  // The belt's open ends, one per side in direction order (left, down, right, up).
  rt::GameObject* ends = EditorUi::Fill("ConveyorPortal", t);
  // An end is 12 units deep, so a centre at 32 - 6 = 26 puts its outer edge on the cell's border.
  // Each row below holds x, y and the turn in degrees.
  const float side = kCellSize / 2 - 6.f;
  const float at[4][3] = {{-side, 0, 0}, {0, -side, 90}, {side, 0, 0}, {0, side, 90}};
  // The position in this list is the direction, so the list has to start empty.
  c.conveyorPortals.clear();
  for (int d = 0; d < 4; ++d) {
    rt::ui::Image* end = EditorUi::AddImage(
        Centred("end" + std::to_string(d), ends->transform(), kCellSize / 2 + at[d][0], kCellSize / 2 - at[d][1], 12, 42),
        Art("editor", "editor_belt_end"));
    end->transform()->SetLocalRotation(rt::Quaternion::Euler(0.f, 0.f, at[d][2]));
    end->gameObject()->SetActive(false);
    c.conveyorPortals.push_back(rt::Ref<rt::GameObject>(end->gameObject()));
  }
  c.fallbackTimeLabel = Counter(t, "fallbackTime", 18, -20, {1.f, 0.85f, 0.3f, 1.f});
  c.portalIndexLabel = Counter(t, "portalIndex", 18, 20, {0.4f, 0.95f, 1.f, 1.f});
  c.packageCountLabel = Counter(t, "packageCount", 0, -22, rt::Color::white());
  c.puzzleSizeLabel = Counter(t, "puzzleSize", 0, 0, {1.f, 0.5f, 0.9f, 1.f});
  // Made last, so that the selection frame covers the other layers.
  c.selectionImg = EditorUi::AddImage(EditorUi::Fill("selection", t), Art("editor", "editor_selection"));
  c.selectionImg->gameObject()->SetActive(false);
}

LECell* BuildCell(rt::Transform* board, int index) {
  // Index 0 is the bottom left cell, but Box measures from the top: with a width of 9, index 10 is
  // cell (1, 1) and stands at (68, 7 · 68 = 476).
  const int x = index % EditorCodes::kWidth, y = index / EditorCodes::kWidth;
  rt::GameObject* go = Box("Cell_" + std::to_string(index), board, kPitch * static_cast<float>(x),
                           kPitch * static_cast<float>(EditorCodes::kWidth - 1 - y), kCellSize, kCellSize);
  auto* c = go->AddComponent<LECell>();
  rt::Transform* t = go->transform();
  c->defaultImg = EditorUi::AddImage(EditorUi::Fill("default", t), nullptr);
  c->backPanelImg = Layer(t, "backPanel", 0, 0, 64, 64);
  c->pieceImg = Layer(t, "piece", 0, 0, 52, 52);
  c->pieceImg->SetPreserveAspect(true);
  c->frontPanelImg = Layer(t, "frontPanel", 0, 0, 64, 64);
  // Set before Init and ResetAll, so the callback is in place should either need a layer.
  c->buildLayers = &BuildLayers;
  c->Init(index);
  c->ResetAll();
  return c;
}

void BuildFiles(LevelEditorSceneHandler& h, rt::Transform* parent, const Area& a) {
  rt::GameObject* panel = Box("Files", parent, a.x, a.y, a.w, a.h);
  EditorUi::AddImage(panel, nullptr, EditorUi::kPanelColour, true);
  rt::Transform* p = panel->transform();
  const float inner = a.w - 16.f;
  EditorUi::Label(p, "folderLabel", 8, 6, inner, 18, "Level folder", 12, EditorUi::kPaper);
  h.folderField = EditorUi::Field(p, "folder", 8, 24, inner, 26, h.Folder(), 11);
  h.folderField->SetCharacterLimit(1024);
  EditorUi::Label(p, "setLabel", 8, 56, 60, 26, "Set", 13, EditorUi::kPaper);
  h.setField = EditorUi::Field(p, "set", 44, 56, 84, 26, h.DataSet(), 13);
  h.setField->SetCharacterLimit(64);
  EditorUi::Label(p, "levelLabel", 136, 56, 50, 26, "Level", 13, EditorUi::kPaper);
  // Ends at the same right margin as the folder field: 182 + inner - 174 = inner + 8.
  h.levelField = EditorUi::Field(p, "level", 182, 56, inner - 174, 26, "", 13);
  h.levelField->SetCharacterLimit(6);
  // The buttons keep a reference and test it on each click, so a click without a handler does
  // nothing.
  rt::Ref<LevelEditorSceneHandler> self(&h);
  // Four buttons and three gaps of 4 fill the inner width: 240 gives buttons of 57.
  const float bw = (inner - 12.f) / 4.f;
  struct Command {
    const char* name;
    const char* text;
    void (*run)(LevelEditorSceneHandler&);
  };
  const Command commands[] = {
      {"Load", "Load", [](LevelEditorSceneHandler& x) { x.OnLoadButton(); }},
      {"Save", "Save", [](LevelEditorSceneHandler& x) { x.OnSaveButton(); }},
      {"Play", "Play", [](LevelEditorSceneHandler& x) { x.PlayLevel(); }},
      {"New", "New", [](LevelEditorSceneHandler& x) { x.NewLevel(); }},
  };
  for (int i = 0; i < 4; ++i) {
    // Copied out because the commands array is local and gone by the time of a click.
    auto run = commands[i].run;
    EditorUi::TextButton(p, std::string("btn") + commands[i].name, 8 + static_cast<float>(i) * (bw + 4.f), 92, bw, 34,
                         commands[i].text, [self, run] {
                           if (auto* x = self.get()) run(*x);
                         });
  }
  EditorUi::Label(p, "help", 8, 132, inner, a.h - 138,
                  "Shift + right button: erase a piece so the cell starts empty. Alt: keep a belt stroke open. "
                  "Right button or a long press on a tool: its variants.",
                  10, {0.7f, 0.78f, 0.9f, 1.f}, rt::TextAnchor::UpperLeft);
}

}  // namespace

void Build(LevelEditorSceneHandler& h) {
  rt::GameObject* member = h.gameObject();
  // Chosen once, here; a square screen counts as wide. Nothing below changes the plan when the
  // screen is resized later.
  const Plan plan = rt::Screen::width() >= rt::Screen::height() ? Wide() : Tall();
  // Pointer events need an event system, but one already running is kept rather than doubled.
  if (!rt::ui::EventSystem::current()) rt::Instantiate("EventSystem");
  if (rt::Transform* camT = member->transform()->Find("cam")) h.cam = camT->gameObject()->GetComponent<rt::Camera>();
  if (rt::Transform* curtainT = member->transform()->Find("curtain")) h.curtain = curtainT->gameObject();

  rt::GameObject* canvasObject = rt::GameObject::Create("Canvas", member->transform());
  auto* canvas = canvasObject->AddComponent<rt::ui::Canvas>();
  canvas->renderMode = rt::ui::RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = h.cam;
  canvas->planeDistance = 5.f;
  auto* scaler = canvasObject->AddComponent<rt::ui::CanvasScaler>();
  scaler->uiScaleMode = rt::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  // The plan's own size is the reference, so its numbers serve directly as canvas units.
  scaler->referenceResolution = {plan.width, plan.height};
  scaler->screenMatchMode = rt::ui::CanvasScaler::ScreenMatchMode::Shrink;
  rt::Transform* root = canvasObject->transform();
  // The canvas's own image is the backdrop; everything is placed from its top-left corner.
  EditorUi::AddImage(canvasObject, nullptr, EditorUi::kBackdrop);
  rt::Transform* p = root;

  h.levelInfoLabel = EditorUi::Label(p, "levelInfo", plan.title.x, plan.title.y, plan.title.w, 40, "New level", 24,
                                     EditorUi::kPaper);
  h.levelInfoLabel->SetFont("Bold");
  h.modifedLabel = EditorUi::Label(p, "modified", plan.title.x, plan.title.y + 44, plan.title.w, 28, "", 15,
                                   {1.f, 0.85f, 0.45f, 1.f});
  h.messageLabel = EditorUi::Label(p, "message", plan.message.x, plan.message.y, plan.message.w, plan.message.h, "", 14,
                                   {0.8f, 0.9f, 1.f, 1.f}, rt::TextAnchor::UpperLeft);

  // The grid.
  rt::GameObject* board = Box("Board", p, plan.board.x, plan.board.y, plan.board.w, plan.board.h);
  // The board takes the pointer for its cells, whatever each shows (a hole too).
  EditorUi::AddImage(board, nullptr, rt::Color(0.f, 0.f, 0.f, 0.f), true);
  auto* pointer = board->AddComponent<BoardPointer>();
  // The hit test must use the same pitch and size as BuildCell, or the pointer would find a cell
  // other than the one drawn there.
  pointer->pitch = kPitch;
  pointer->cellSize = kCellSize;
  h.cellContainer = board->transform();
  h.CELL_GAP_DISTANCE = kPitch - kCellSize;
  h.cells.clear();
  // Built in index order, so a cell's place in the list equals the index it was given.
  for (int i = 0; i < EditorCodes::kCellCount; ++i) h.cells.push_back(rt::Ref<LECell>(BuildCell(board->transform(), i)));
  h.cellMold = h.cells.front();

  // The palettes, with their variant panels drawn over everything else.
  rt::GameObject* palette = Box("Palette", p, plan.palette.x, plan.palette.y, plan.palette.w, plan.palette.h);
  rt::GameObject* goalsObject = Box("Goals", p, plan.goals.x, plan.goals.y, plan.goals.w, plan.goals.h);
  BuildFiles(h, p, plan.files);
  // Covers the whole plan from (0, 0), so positions inside it are canvas positions; that is why
  // the palette's own corner is passed along. Made after the panels, it is drawn over them.
  rt::GameObject* flyouts = Box("Variants", p, 0, 0, plan.width, plan.height);
  rt::GameObject* store = rt::GameObject::Create("PaletteImages", member->transform());
  // Switched off before the palettes get it, so whatever is put under it stays inactive in the
  // scene.
  store->SetActive(false);
  EditorPalettes::Build(h, palette->transform(), flyouts->transform(), store->transform(), plan.palette.x, plan.palette.y,
                        plan.palette.w);

  // The goals, the load and save panel's state and the view of the goals.
  h.winningConditions = goalsObject->AddComponent<EditWinningConditions>();
  h.conditions = goalsObject->AddComponent<EditLevelConditions>();
  auto* goals = goalsObject->AddComponent<GoalsPanel>();
  // The panel gets its conditions before its own Build runs.
  goals->inspector = h.winningConditions;
  goals->Build(plan.goals.w, plan.goals.h);
  rt::Ref<LevelEditorSceneHandler> self(&h);
  // Attached after the panel is built. An accepted edit marks the level modified and shows its
  // text; a refused one leaves the mark alone and shows the text with the second argument true.
  goals->onEdit = [self](bool accepted, const std::string& text) {
    LevelEditorSceneHandler* x = self.get();
    if (!x) return;
    if (accepted) x->MarkModified();
    x->ShowMessage(text, !accepted);
  };
  h.goals = goals;
}

}  // namespace EditorLayout
