// The event system: pointer events from rt::Input, hit tests in drawing order, selection, single
// events to one object, and event triggers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/EventTrigger.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"

using namespace rt;
using namespace rt::ui;

namespace {
// An 800 x 600 overlay canvas with an event system.
struct Stage {
  // Both are plain pointers, and Stage has no destructor, so the canvas and the event system stay
  // in the scene when a Stage goes out of scope.
  GameObject* canvas;
  EventSystem* events;
  Stage() {
    // Every pixel position used with a Stage assumes this size; (400, 300), for example, is the
    // centre of the screen.
    Screen::SetSize(800, 600);
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }
  // A box with an image, centred at (x, y) in screen pixels.
  GameObject* Box(const char* name, Vector2 centre, Vector2 size, Transform* parent = nullptr) {
    // Without a parent the box hangs directly under the canvas, and siblings made later are drawn
    // on top of earlier ones.
    GameObject* go = CreateUIObject(name, parent ? parent : canvas->transform());
    auto* r = go->GetComponent<RectTransform>();
    // With both anchors at the canvas's bottom-left corner, the anchored position equals the
    // screen pixel of the box's centre.
    r->SetAnchors({0, 0}, {0, 0});
    // Under a parent the anchors move to the parent's middle, so centre becomes an offset from
    // there: {0, 0} inside a box at (400, 300) is again (400, 300) on screen.
    if (parent) r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(centre);
    // The image gives pointer raycasts something to hit; tests take a box out of hit testing by
    // clearing raycastTarget on it.
    go->AddComponent<Image>();
    return go;
  }
};

// Records every trigger kind it is given, with the object's name.
EventTrigger* Record(GameObject* go, std::vector<std::string>& log, std::initializer_list<EventTriggerType> kinds) {
  // Each call adds a trigger of its own, and the caller gets it back so that it can add further
  // entries to the same component.
  auto* t = go->AddComponent<EventTrigger>();
  // Indexed by the numeric value of EventTriggerType, so the order must match the enum's. There
  // are 17 names; a value above 16 would read past the end of the array.
  static const char* names[] = {"enter", "exit", "down", "up", "click", "drag", "drop", "scroll", "update",
                                "select", "deselect", "move", "init", "begin", "end", "submit", "cancel"};
  for (EventTriggerType k : kinds) {
    std::string entry = go->name() + ":" + names[static_cast<int>(k)];
    // The log is captured by reference and must outlive any event sent to the trigger. The entry
    // is copied, because the string is gone after this turn of the loop.
    t->AddEntry(k, [&log, entry](BaseEventData&) { log.push_back(entry); });
  }
  return t;
}

// These helpers just inject input; the tests run Frame() afterwards to have the event system turn
// it into events. Button 0 arrives at handlers as InputButton::Left.
void Press(Vector2 p) { Input::InjectMouseButton(0, true, p); }
void Release(Vector2 p) { Input::InjectMouseButton(0, false, p); }
void MoveTo(Vector2 p) { Input::InjectMouseMove(p); }
}  // namespace

class UiEventTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
  }
};

TEST_F(UiEventTest, TriggerGetsEnterDownUpClickThenExitInOrder) {
  Stage s;
  GameObject* button = s.Box("Button", {400, 300}, {200, 100});
  std::vector<std::string> log;
  // The order of the kinds here has no effect on the result: exit is listed before click but is
  // logged after it, since entries are logged as events arrive.
  Record(button, log, {EventTriggerType::PointerEnter, EventTriggerType::PointerDown, EventTriggerType::PointerUp,
                       EventTriggerType::PointerExit, EventTriggerType::PointerClick});
  Frame();
  MoveTo({420, 310});
  Frame();
  Press({420, 310});
  Frame();
  Release({420, 310});
  Frame();
  // The box covers x 300..500 and y 250..350, so this point is outside it and causes the exit.
  MoveTo({50, 50});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"Button:enter", "Button:down", "Button:up", "Button:click", "Button:exit"}));
}

TEST_F(UiEventTest, PressAndReleaseOnDifferentObjectsIsNoClick) {
  Stage s;
  GameObject* a = s.Box("A", {200, 300}, {100, 100});
  GameObject* b = s.Box("B", {600, 300}, {100, 100});
  std::vector<std::string> log;
  Record(a, log, {EventTriggerType::PointerDown, EventTriggerType::PointerUp, EventTriggerType::PointerClick});
  // B listens for the same kinds as A, so the absence of any B entry in the log shows that the
  // release over it was not delivered to it.
  Record(b, log, {EventTriggerType::PointerDown, EventTriggerType::PointerUp, EventTriggerType::PointerClick});
  Press({200, 300});
  Frame();
  // A covers x 150..250 and B covers 550..650, so the pointer is over B, and no longer over A,
  // when the button comes up.
  MoveTo({600, 300});
  Frame();
  Release({600, 300});
  Frame();
  // The release goes to what was pressed; nothing is clicked.
  EXPECT_EQ(log, (std::vector<std::string>{"A:down", "A:up"}));
}

TEST_F(UiEventTest, HitsGoToTheTopmostRaycastTarget) {
  Stage s;
  GameObject* back = s.Box("Back", {400, 300}, {300, 300});
  GameObject* front = s.Box("Front", {400, 300}, {100, 100});  // drawn later: on top
  GameObject* label = s.Box("Label", {0, 0}, {50, 50}, front->transform());
  std::vector<std::string> log;
  Record(back, log, {EventTriggerType::PointerClick});
  Record(front, log, {EventTriggerType::PointerClick});

  // Press and release each get their own frame, so that the event system handles them as two
  // separate steps.
  auto click = [](Vector2 p) {
    Press(p);
    Frame();
    Release(p);
    Frame();
  };
  // The label on top of the front box has no trigger: the click goes up to its parent.
  click({400, 300});
  // The raycast reports the graphic that was hit, here the label, and not the ancestor whose
  // trigger receives the click.
  EXPECT_EQ(s.events->RaycastTop({400, 300}).gameObject.get(), label);
  // Front covers x 350..450 and Back covers 250..550, so at 330 Back is the one under the pointer.
  click({330, 300});  // outside the front box
  label->GetComponent<Image>()->raycastTarget = false;
  front->GetComponent<Image>()->raycastTarget = false;
  click({400, 300});  // through both to the back
  // Front is made a raycast target again so that the next click tests the group alone:
  // blocksRaycasts set to false must be enough to let the pointer through to Back.
  front->GetComponent<Image>()->raycastTarget = true;
  front->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  click({400, 300});
  EXPECT_EQ(log, (std::vector<std::string>{"Front:click", "Back:click", "Back:click", "Back:click"}));

  // A canvas with a higher sorting order is on top of the first one.
  GameObject* top = GameObject::Create("Top");
  top->AddComponent<Canvas>()->sortingOrder = 5;
  GameObject* cover = CreateUIObject("Cover", top->transform());
  // Anchors at opposite corners with a zero size delta stretch the cover over its whole canvas, so
  // it lies above the point tested below.
  cover->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
  cover->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
  cover->AddComponent<Image>();
  Frame();
  EXPECT_EQ(s.events->RaycastTop({400, 300}).gameObject.get(), cover);
}

TEST_F(UiEventTest, PressSelectsAndArrowKeysSendMoveToTheSelection) {
  Stage s;
  GameObject* item = s.Box("Item", {400, 300}, {100, 100});
  auto* sel = item->AddComponent<Button>();
  std::vector<std::string> log;
  Record(item, log, {EventTriggerType::Select, EventTriggerType::Deselect, EventTriggerType::Move});
  int clicks = 0;
  sel->onClick.AddListener([&] { ++clicks; });
  Press({400, 300});
  Frame();
  Release({400, 300});
  Frame();
  EXPECT_EQ(s.events->currentSelectedGameObject(), item);
  EXPECT_EQ(clicks, 1);
  // Item is the sole selectable here, so the arrow has nowhere to go: the move event is sent and
  // the selection stays, which the Return key below relies on.
  Input::InjectKey(KeyCode::RightArrow, true);
  Frame();
  // Released before the next frame so that the arrow does not count as held there; the log expects
  // exactly one move.
  Input::InjectKey(KeyCode::RightArrow, false);
  Input::InjectKey(KeyCode::Return, true);  // submit clicks the selected button
  Frame();
  Press({50, 50});  // on nothing: the selection is dropped
  Frame();
  EXPECT_EQ(s.events->currentSelectedGameObject(), nullptr);
  // One click came from the pointer and one from the Return key; the press on empty space adds
  // none.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"Item:select", "Item:move", "Item:deselect"}));
}

TEST_F(UiEventTest, SingleEventsGoToOneObjectOnlyWithTheirPositions) {
  Stage s;
  GameObject* button = s.Box("Button", {400, 300}, {200, 100});
  GameObject* label = s.Box("Label", {0, 0}, {100, 40}, button->transform());
  label->AddComponent<Text>()->SetText("OK");
  int clicks = 0;
  button->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  std::vector<std::string> log;
  std::vector<Vector2> positions, pressPositions;
  auto* t = Record(button, log, {EventTriggerType::PointerDown, EventTriggerType::PointerUp, EventTriggerType::PointerClick,
                                 EventTriggerType::Move});
  // A second entry for a kind that Record already listed: both run for one click. The cast is
  // valid because pointer events arrive as PointerEventData.
  t->AddEntry(EventTriggerType::PointerClick, [&](BaseEventData& e) {
    auto& p = static_cast<PointerEventData&>(e);
    positions.push_back(p.position);
    pressPositions.push_back(p.pressPosition);
  });

  // To the label: its parent button hears nothing.
  EventSystem::SendPointerClick(label, {400, 300}, {400, 300});
  // A click made through Input would climb from the label to the button. A Send call stays with
  // the object it is given, so neither onClick nor the trigger reacts.
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(log.empty());

  // The Send calls dispatch at once: the results are checked below without running a frame.
  EventSystem::SendPointerDown(button, {401, 302});
  EventSystem::SendPointerUp(button, {401, 302});
  // The first point is the current position and the second is where the press began; they differ
  // here so that a mix-up of the two would show.
  EventSystem::SendPointerClick(button, {410, 305}, {400, 300});
  EventSystem::SendMove(button, {5, 6});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"Button:down", "Button:up", "Button:click", "Button:move"}));
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_EQ(positions[0], Vector2(410, 305));
  EXPECT_EQ(pressPositions[0], Vector2(400, 300));
  // A null target is ignored.
  EventSystem::SendPointerClick(nullptr, {0, 0}, {0, 0});
}

TEST_F(UiEventTest, DragEventsCarryDeltasAndEndAtRelease) {
  Stage s;
  GameObject* handle = s.Box("Handle", {400, 300}, {100, 100});
  std::vector<std::string> log;
  std::vector<Vector2> deltas;
  auto* t = Record(handle, log, {EventTriggerType::PointerDown, EventTriggerType::BeginDrag, EventTriggerType::EndDrag,
                                 EventTriggerType::PointerUp, EventTriggerType::PointerClick});
  // Drag goes to this separate entry, not to the log, so the log shows the order of events and
  // deltas holds the distances.
  t->AddEntry(EventTriggerType::Drag, [&](BaseEventData& e) { deltas.push_back(static_cast<PointerEventData&>(e).delta); });
  Press({400, 300});
  Frame();
  MoveTo({403, 300});  // under the drag threshold
  Frame();
  // Now far enough from the press to begin the drag. The delta is counted from the previous
  // frame's position, not from the press: 420 - 403 = 17, not 20.
  MoveTo({420, 310});
  Frame();
  MoveTo({500, 300});
  Frame();
  Release({500, 300});
  Frame();
  // Up comes before end, and no click appears although clicks are recorded.
  EXPECT_EQ(log, (std::vector<std::string>{"Handle:down", "Handle:begin", "Handle:up", "Handle:end"}));
  // Two deltas for three moves: the one that stayed under the threshold sends no drag event, and
  // neither does the release, which happens where the pointer already was.
  ASSERT_EQ(deltas.size(), 2u);
  EXPECT_EQ(deltas[0], Vector2(17, 10));
  EXPECT_EQ(deltas[1], Vector2(80, -10));
}

TEST_F(UiEventTest, EventSystemComesFromItsPrefabWhenNoneExists) {
  // This test makes no Stage, because a Stage would create an event system and current() has to
  // start out null.
  EXPECT_EQ(EventSystem::current(), nullptr);
  GameObject* go = Instantiate("EventSystem");
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(EventSystem::current(), go->GetComponent<EventSystem>());
  // Deactivating the object is enough to make current() null again; it need not be destroyed.
  go->SetActive(false);
  EXPECT_EQ(EventSystem::current(), nullptr);
}

TEST_F(UiEventTest, ButtonStateTintLeavesTheImageColour) {
  Stage s;
  GameObject* go = s.Box("Button", {400, 300}, {100, 100});
  auto* image = go->GetComponent<Image>();
  image->SetColor(Color::red());
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = image;
  MoveTo({400, 300});
  Frame();
  Press({400, 300});
  Frame();
  // The pressed colour goes into the state tint, which is kept apart from the image's own colour,
  // so the red set above survives each change of state.
  EXPECT_EQ(image->stateTint(), button->colors.pressedColor);
  EXPECT_EQ(image->color(), Color::red());
  Release({400, 300});
  Frame();
  button->SetInteractable(false);
  // No frame runs in between: SetInteractable applies the disabled tint itself.
  EXPECT_EQ(image->stateTint(), button->colors.disabledColor);
}

TEST_F(UiEventTest, RightClicksCarryTheirButton) {
  Stage s;
  GameObject* item = s.Box("Item", {400, 300}, {100, 100});
  std::vector<InputButton> buttons;
  item->AddComponent<EventTrigger>()->AddEntry(EventTriggerType::PointerClick, [&](BaseEventData& e) {
    buttons.push_back(static_cast<PointerEventData&>(e).button);
  });
  // Mouse button 1 is the right one; the same click is then repeated with button 0 through Press
  // and Release for comparison.
  Input::InjectMouseButton(1, true, {400, 300});
  Frame();
  Input::InjectMouseButton(1, false, {400, 300});
  Frame();
  Press({400, 300});
  Frame();
  Release({400, 300});
  Frame();
  EXPECT_EQ(buttons, (std::vector<InputButton>{InputButton::Right, InputButton::Left}));
}

TEST_F(UiEventTest, CameraCanvasIsHitThroughItsCamera) {
  Screen::SetSize(800, 600);
  GameObject* camObject = GameObject::Create("Camera");
  camObject->transform()->SetPosition({3, 0, -10});
  auto* cam = camObject->AddComponent<Camera>();
  // Half the height of the view: it is 6 units high and, at 800 x 600, 8 wide. With the camera at
  // x = 3 it spans x from -1 to 7.
  cam->orthographicSize = 3.f;
  GameObject* canvasObject = GameObject::Create("Canvas");
  auto* canvas = canvasObject->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  canvas->planeDistance = 5.f;
  auto* events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  // The right half of the view.
  GameObject* half = CreateUIObject("Half", canvasObject->transform());
  half->GetComponent<RectTransform>()->SetAnchors({0.5f, 0}, {1, 1});
  half->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
  half->AddComponent<Image>();
  Frame();
  RaycastResult hit = events->RaycastTop({600, 300});
  EXPECT_EQ(hit.gameObject.get(), half);
  EXPECT_EQ(hit.camera, cam);
  // Pixel 600 of 800 is 6 units from the left edge of the view, and -1 + 6 = 5, which is the 3 + 2
  // written here.
  EXPECT_NEAR(hit.worldPosition.x, 3.f + 2.f, 1e-3f);  // half way across the right half of a 8-unit-wide view
  // Pixel 200 lies in the left half, which the image does not cover, so the result holds no
  // object.
  EXPECT_EQ(events->RaycastTop({200, 300}).gameObject.get(), nullptr);
}

TEST_F(UiEventTest, HandlersThatDestroyOrHideWhatTheyWereGivenEndTheDispatchQuietly) {
  Stage s;
  GameObject* popup = s.Box("Popup", {400, 300}, {300, 300});
  GameObject* close = s.Box("Close", {0, 0}, {100, 100}, popup->transform());
  Ref<GameObject> closeRef(close);  // read after the object is freed: a weak handle, not the pointer
  GameObject* other = s.Box("Other", {100, 100}, {50, 50});
  int later = 0;
  // The first listener destroys the button at once; the second one on the same object must not run.
  auto* t = close->AddComponent<EventTrigger>();
  // The object is freed while its own click is still being dispatched, so the dispatch must not
  // touch it or its remaining components after this handler returns.
  t->AddEntry(EventTriggerType::PointerClick, [&](BaseEventData&) { DestroyImmediate(close); });
  // A second trigger component, not a second entry, so the dispatch has to stop between components
  // of the same object.
  close->AddComponent<EventTrigger>()->AddEntry(EventTriggerType::PointerClick, [&](BaseEventData&) { ++later; });
  // Pressing the other box hides the whole popup from its down handler.
  other->AddComponent<EventTrigger>()->AddEntry(EventTriggerType::PointerDown, [&](BaseEventData&) { popup->SetActive(false); });
  MoveTo({400, 300});
  Frame();
  Press({400, 300});
  Frame();
  Release({400, 300});
  Frame();
  EXPECT_FALSE(closeRef) << "destroyed by its own click";
  EXPECT_EQ(later, 0);
  // The popup covers x 250..550 and y 150..450, so it does not hide the other box, and this press
  // reaches the handler that deactivates it.
  Press({100, 100});
  Frame();
  Release({100, 100});
  Frames(2);
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_EQ(s.events->RaycastTop({400, 300}).gameObject.get(), nullptr);
}

TEST_F(UiEventTest, TriggersTakeOnlyTheEventsTheyListTo) {
  Stage s;
  // A press-feedback trigger on a cell inside a draggable list: the drag still reaches the list.
  GameObject* list = s.Box("List", {400, 300}, {300, 300});
  GameObject* cell = s.Box("Cell", {0, 0}, {100, 100}, list->transform());
  std::vector<std::string> log;
  // The cell lists no drag kinds, so it must not take the drag, although it is the object that was
  // pressed.
  Record(cell, log, {EventTriggerType::PointerDown, EventTriggerType::PointerUp});
  Record(list, log, {EventTriggerType::BeginDrag, EventTriggerType::EndDrag});  // no Drag entry: still the drag's receiver
  Press({400, 300});
  Frame();
  // Forty pixels is enough to begin a drag, and the pointer is still over the cell, which reaches
  // up to y = 350.
  MoveTo({400, 340});
  Frame();
  Release({400, 340});
  Frame();
  // The press and the drag have different receivers: the cell gets down and up, the list gets
  // begin and end, and the cell's up comes before the list's end.
  EXPECT_EQ(log, (std::vector<std::string>{"Cell:down", "List:begin", "Cell:up", "List:end"}));
}
