#pragma once
// Routes the pointer and the keyboard to UI objects. Each frame (in its Update) it reads rt::Input:
// the mouse's three buttons (the primary touch drives the left one) become pointers -1, -2, -3; it
// hit-tests the canvases' raycast targets (the topmost drawn first) and sends, in this order for a
// frame: exit and enter (left pointer only), down, begin drag and drag, then up, click or drop, and
// end drag. A press on an object selects its select handler (or clears the selection); the selected
// object gets update-selected every frame, then move (arrow keys), submit (Return) or cancel (Escape)
// unless the update used the event. Between the pointers and the keys, the text rt::Input typed this
// frame goes to the selected object's text handlers; the wheel goes, with the left pointer, to the
// nearest scroll handler at or above what the pointer is over.
//
// The same pointer path can be driven directly (ProcessPointer), and the test-automation server sends
// single events to one object with no search of its parents (SendPointerClick and friends).
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Object.h"
#include "runtime/ui/EventData.h"

namespace rt::ui {

class EventSystem final : public Behaviour {
  RT_COMPONENT(EventSystem, Behaviour, "Engine.EventSystems.EventSystem")

 public:
  // The first enabled event system, or null.
  static EventSystem* current();

  bool sendNavigationEvents = true;
  int pixelDragThreshold = 10;
  // Presses on the same object closer together than this count as a double click.
  float doubleClickTime = 0.3f;
  Ref<GameObject> firstSelectedGameObject;

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // Deselects the old object and selects the new one (null clears). Re-entrant calls are ignored.
  void SetSelectedGameObject(GameObject* go, BaseEventData* eventData = nullptr);
  bool alreadySelecting() const { return selecting_; }

  // Every raycast target under the screen point, topmost first.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);
  RaycastResult RaycastTop(Vector2 screenPoint);
  // Whether the pointer (-1: the left mouse button) is over a UI object.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // The pointer's state as the last frame left it (null before its first event).
  const PointerEventData* GetPointerData(int pointerId) const;

  // One frame of one pointer at a screen point; `pressed` and `released` are this frame's edges and
  // `scrollDelta` the wheel's turn (a delta that is not finite is ignored).
  void ProcessPointer(int pointerId, Vector2 position, bool pressed, bool released,
                      InputButton button = InputButton::Left, Vector2 scrollDelta = Vector2::zero());
  // Typed text for the selected object's text entry.
  void InjectText(std::string_view text);

  // Single events to one object, as the test-automation server sends them.
  static void SendPointerClick(GameObject* go, Vector2 position, Vector2 pressPosition);
  static void SendPointerDown(GameObject* go, Vector2 position);
  static void SendPointerUp(GameObject* go, Vector2 position);
  // The navigation move event (not a drag), reported at a screen point.
  static void SendMove(GameObject* go, Vector2 position, MoveDirection dir = MoveDirection::None);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  PointerEventData& Data(int pointerId);
  void HandleEnterExit(PointerEventData& d, GameObject* newEnter);
  void Press(PointerEventData& d, GameObject* over);
  void Release(PointerEventData& d, GameObject* over);
  void DragStep(PointerEventData& d);
  void SendKeys();
  void Scroll(PointerEventData& d, Vector2 delta);
  void UpdateTextInput();

  Ref<GameObject> selected_;
  bool selecting_ = false;
  std::map<int, std::unique_ptr<PointerEventData>> pointers_;
  std::map<int, bool> held_;
  bool textInputOn_ = false;  // this system turned the platform's text entry on
};

}  // namespace rt::ui
