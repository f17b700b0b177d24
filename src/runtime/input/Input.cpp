#include "runtime/input/Input.h"

#include <array>
#include <cmath>
#include <mutex>

#include "runtime/Application.h"
#include "runtime/FrameHooks.h"
#include "runtime/Log.h"
#include "runtime/Time.h"
#include "runtime/data/Encoding.h"
#include "runtime/draw/Screen.h"
#include "runtime/Reset.h"

namespace rt {
namespace {

enum class EventKind { MouseButton, MouseMove, Touch, Key, Text, Scroll };

struct Event {
  Event(EventKind k, int i = 0, int a = 0, Vector2 p = {}, std::string t = {})
      : kind(k), id(i), action(a), position(p), text(std::move(t)) {}
  EventKind kind;
  int id = 0;        // button, finger id or key
  int action = 0;    // 1 down / 0 up, or the touch phase
  Vector2 position;  // or the wheel's delta
  std::string text;  // typed text
};

struct Finger {
  int id = 0;
  Vector2 position;
  Vector2 framePosition;  // where it was when the frame began
  TouchPhase phase = TouchPhase::Began;
  float lastChange = 0.f;
  bool primary = false;  // drives mouse button 0
};

// What already happened to one pointer this frame.
enum class Change { None, Moved, Pressed };

constexpr int kMouseKey = -1000000;  // the mouse among the pointers of one frame

// Events in arrival order: taken from the front, the storage kept once empty (a steady stream of
// input allocates nothing once warm).
class EventQueue {
 public:
  bool empty() const { return head_ == events_.size(); }
  size_t size() const { return events_.size() - head_; }
  const Event& front() const { return events_[head_]; }
  void pop_front() {
    if (++head_ == events_.size()) clear();
  }
  void push_back(const Event& e) { events_.push_back(e); }
  void clear() {
    events_.clear();
    head_ = 0;
  }

 private:
  std::vector<Event> events_;
  size_t head_ = 0;
};

struct State {
  EventQueue queue;             // main thread: what the coming frames apply
  std::mutex incomingMutex;     // injection may come from any thread
  std::vector<Event> incoming;  // queued since the last frame
  std::array<bool, Input::kMouseButtons> mouseHeld{}, mouseDown{}, mouseUp{};
  Vector2 mousePosition;
  bool mouseFromTouch = false;  // button 0 is held by the primary touch
  std::vector<Finger> fingers;
  std::vector<Touch> touchList;
  std::array<bool, static_cast<int>(KeyCode::Count)> keyHeld{}, keyDown{}, keyUp{};
  std::string typed;    // this frame's text
  Vector2 scroll;       // this frame's wheel
  bool textInput = false;
  bool multiTouch = true;
  int lastFrame = 0;
  bool installed = false;
  // Pointers changed in the frame being applied: finger ids, or kMouseKey.
  std::vector<std::pair<int, Change>> changes;
  std::vector<int> keysChanged;
};

State& S() {
  static State s;
  return s;
}

bool ValidButton(int b) { return b >= 0 && b < Input::kMouseButtons; }
bool ValidKey(KeyCode k) { return k > KeyCode::None && k < KeyCode::Count; }
bool Finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool OnScreen(Vector2 p) {
  return Finite(p) && p.x >= 0.f && p.y >= 0.f && p.x <= static_cast<float>(Screen::width()) &&
         p.y <= static_cast<float>(Screen::height());
}

void ClearAll(State& s, bool keepQueue) {
  if (!keepQueue) {
    s.queue.clear();
    std::lock_guard lock(s.incomingMutex);
    s.incoming.clear();
  }
  s.mouseHeld = {};
  s.mouseDown = {};
  s.mouseUp = {};
  s.mousePosition = {};
  s.mouseFromTouch = false;
  s.fingers.clear();
  s.touchList.clear();
  s.keyHeld = {};
  s.keyDown = {};
  s.keyUp = {};
  s.typed.clear();
  s.scroll = {};
  // A fresh world has no focused text field.
  if (s.textInput) {
    s.textInput = false;
    detail::SetSdlTextInput(false);
  }
  s.multiTouch = true;
  s.changes.clear();
  s.keysChanged.clear();
}

// A new test world starts its frame count again: whatever the last one held is forgotten.
void NoticeNewWorld(State& s) {
  if (Time::frameCount() < s.lastFrame) {
    ClearAll(s, false);
    s.lastFrame = Time::frameCount();
  }
}

Change ChangeOf(State& s, int key) {
  for (auto& [k, c] : s.changes)
    if (k == key) return c;
  return Change::None;
}

void Mark(State& s, int key, Change c) {
  for (auto& [k, old] : s.changes)
    if (k == key) {
      if (c == Change::Pressed) old = c;
      return;
    }
  s.changes.emplace_back(key, c);
}

Finger* FindFinger(State& s, int id) {
  for (Finger& f : s.fingers)
    if (f.id == id && f.phase != TouchPhase::Ended && f.phase != TouchPhase::Canceled) return &f;
  return nullptr;
}

int ActiveFingers(const State& s) {
  int n = 0;
  for (const Finger& f : s.fingers)
    if (f.phase != TouchPhase::Ended && f.phase != TouchPhase::Canceled) ++n;
  return n;
}

// Each Apply returns false when the event must wait for the next frame (its pointer already changed
// this frame); a dropped (bad) event returns true, it is consumed.
bool ApplyMouseButton(State& s, const Event& e) {
  if (!ValidButton(e.id)) return true;
  bool down = e.action != 0;
  if (down) {
    if (s.mouseHeld[e.id] || !OnScreen(e.position)) return true;
    if (e.id == 0 && s.mouseFromTouch) return true;  // the primary touch holds button 0
    if (ChangeOf(s, kMouseKey) != Change::None) return false;
    s.mouseHeld[e.id] = true;
    s.mouseDown[e.id] = true;
    s.mousePosition = e.position;
  } else {
    if (!s.mouseHeld[e.id] || (e.id == 0 && s.mouseFromTouch)) return true;
    if (ChangeOf(s, kMouseKey) != Change::None) return false;
    s.mouseHeld[e.id] = false;
    s.mouseUp[e.id] = true;
    if (OnScreen(e.position)) s.mousePosition = e.position;
  }
  Mark(s, kMouseKey, Change::Pressed);
  return true;
}

bool ApplyMouseMove(State& s, const Event& e) {
  if (!OnScreen(e.position) || s.mouseFromTouch) return true;
  if (ChangeOf(s, kMouseKey) == Change::Pressed) return false;
  s.mousePosition = e.position;
  Mark(s, kMouseKey, Change::Moved);
  return true;
}

bool ApplyTouch(State& s, const Event& e) {
  auto phase = static_cast<TouchPhase>(e.action);
  float now = Time::realtimeSinceStartup();
  if (phase == TouchPhase::Began) {
    if (FindFinger(s, e.id) || !OnScreen(e.position)) return true;
    int active = ActiveFingers(s);
    if (active >= Input::kMaxTouches || (!s.multiTouch && active > 0)) return true;
    bool primary = active == 0 && !s.mouseHeld[0];
    if (ChangeOf(s, e.id) != Change::None) return false;
    if (primary && ChangeOf(s, kMouseKey) != Change::None) return false;
    // A finger that ended this frame keeps its slot until the frame is over: start a fresh one.
    Finger f;
    f.id = e.id;
    f.position = f.framePosition = e.position;
    f.phase = TouchPhase::Began;
    f.lastChange = now;
    f.primary = primary;
    s.fingers.push_back(f);
    Mark(s, e.id, Change::Pressed);
    if (primary) {
      s.mouseFromTouch = true;
      s.mouseHeld[0] = s.mouseDown[0] = true;
      s.mousePosition = e.position;
      Mark(s, kMouseKey, Change::Pressed);
    }
    return true;
  }
  Finger* f = FindFinger(s, e.id);
  if (!f) return true;  // unknown finger, or one that already ended
  if (phase == TouchPhase::Moved) {
    if (!OnScreen(e.position)) return true;
    if (ChangeOf(s, e.id) == Change::Pressed) return false;
    f->position = e.position;
    f->phase = TouchPhase::Moved;
    f->lastChange = now;
    Mark(s, e.id, Change::Moved);
    if (f->primary) {
      s.mousePosition = e.position;
      Mark(s, kMouseKey, Change::Moved);
    }
    return true;
  }
  if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
    if (ChangeOf(s, e.id) != Change::None) return false;
    if (f->primary && ChangeOf(s, kMouseKey) != Change::None) return false;
    if (OnScreen(e.position)) f->position = e.position;
    f->phase = phase;
    f->lastChange = now;
    Mark(s, e.id, Change::Pressed);
    if (f->primary) {
      s.mouseFromTouch = false;
      s.mouseHeld[0] = false;
      s.mouseUp[0] = true;
      s.mousePosition = f->position;
      Mark(s, kMouseKey, Change::Pressed);
    }
    return true;
  }
  return true;  // Stationary is not an event
}

bool ApplyKey(State& s, const Event& e) {
  auto key = static_cast<KeyCode>(e.id);
  if (!ValidKey(key)) return true;
  auto i = static_cast<size_t>(e.id);
  bool down = e.action != 0;
  if (down == s.keyHeld[i]) return true;  // repeat, or a release of a key not held
  for (int k : s.keysChanged)
    if (k == e.id) return false;
  s.keyHeld[i] = down;
  (down ? s.keyDown : s.keyUp)[i] = true;
  s.keysChanged.push_back(e.id);
  return true;
}

// Text and wheel events never wait: they add to what the frame has.
void ApplyText(State& s, const Event& e) { s.typed += e.text; }

void ApplyScroll(State& s, const Event& e) {
  Vector2 sum = s.scroll + e.position;
  if (Finite(sum)) s.scroll = sum;  // two huge deltas could add up past the float range
}

void BeginFrame() {
  State& s = S();
  NoticeNewWorld(s);
  s.lastFrame = Time::frameCount();
  s.mouseDown = {};
  s.mouseUp = {};
  s.keyDown = {};
  s.keyUp = {};
  s.typed.clear();
  s.scroll = {};
  s.changes.clear();
  s.keysChanged.clear();
  {
    std::lock_guard lock(s.incomingMutex);
    for (Event& e : s.incoming) s.queue.push_back(e);
    s.incoming.clear();
  }
  std::erase_if(s.fingers, [](const Finger& f) { return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled; });
  for (Finger& f : s.fingers) {
    f.phase = TouchPhase::Stationary;
    f.framePosition = f.position;
  }
  // Losing focus (or pausing) mid-press: the platform may never send the releases, so everything held
  // lets go now (touches are canceled) and what was queued meanwhile is dropped.
  if (!Application::isFocused() || Application::isPaused()) {
    s.queue.clear();
    for (Finger& f : s.fingers) f.phase = TouchPhase::Canceled;
    for (int b = 0; b < Input::kMouseButtons; ++b)
      if (s.mouseHeld[b]) s.mouseHeld[b] = false, s.mouseUp[b] = true;
    s.mouseFromTouch = false;
    for (size_t k = 0; k < s.keyHeld.size(); ++k)
      if (s.keyHeld[k]) s.keyHeld[k] = false, s.keyUp[k] = true;
  }
  while (!s.queue.empty()) {
    const Event& e = s.queue.front();
    bool consumed = true;
    switch (e.kind) {
      case EventKind::MouseButton: consumed = ApplyMouseButton(s, e); break;
      case EventKind::MouseMove: consumed = ApplyMouseMove(s, e); break;
      case EventKind::Touch: consumed = ApplyTouch(s, e); break;
      case EventKind::Key: consumed = ApplyKey(s, e); break;
      case EventKind::Text: ApplyText(s, e); break;
      case EventKind::Scroll: ApplyScroll(s, e); break;
    }
    if (!consumed) break;  // keep the order: everything after it waits too
    s.queue.pop_front();
  }
  float now = Time::realtimeSinceStartup();
  s.touchList.clear();
  for (const Finger& f : s.fingers) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.deltaPosition = f.position - f.framePosition;
    t.phase = f.phase;
    t.deltaTime = now - f.lastChange;
    if (f.phase != TouchPhase::Stationary) t.deltaTime = Time::unscaledDeltaTime();
    s.touchList.push_back(t);
  }
}

void Enqueue(Event e) {
  State& s = S();
  if (Application::IsMainThread()) {
    Input::EnsureInstalled();
    NoticeNewWorld(s);
  }
  std::lock_guard lock(s.incomingMutex);
  // Moves of one pointer waiting in a row collapse into the last, so a fast stream cannot pile up.
  if (!s.incoming.empty()) {
    Event& last = s.incoming.back();
    bool move = (e.kind == EventKind::MouseMove) ||
                (e.kind == EventKind::Touch && e.action == static_cast<int>(TouchPhase::Moved));
    if (move && last.kind == e.kind && last.id == e.id && last.action == e.action) {
      last.position = e.position;
      return;
    }
    // So do wheel turns and typed text (they add up in the frame anyway).
    if (e.kind == EventKind::Scroll && last.kind == EventKind::Scroll && Finite(last.position + e.position)) {
      last.position = last.position + e.position;
      return;
    }
    if (e.kind == EventKind::Text && last.kind == EventKind::Text) {
      last.text += e.text;
      return;
    }
  }
  s.incoming.push_back(std::move(e));
}

}  // namespace

void Input::EnsureInstalled() {
  State& s = S();
  if (s.installed) return;
  s.installed = true;
  FrameHooks::Add(FramePhase::Input, BeginFrame, FrameOrder::PollInput);
  detail::InstallSdlInput();
}

bool Input::GetMouseButtonDown(int b) {
  EnsureInstalled();
  return ValidButton(b) && S().mouseDown[b];
}
bool Input::GetMouseButton(int b) {
  EnsureInstalled();
  return ValidButton(b) && S().mouseHeld[b];
}
bool Input::GetMouseButtonUp(int b) {
  EnsureInstalled();
  return ValidButton(b) && S().mouseUp[b];
}
Vector3 Input::mousePosition() {
  EnsureInstalled();
  return {S().mousePosition.x, S().mousePosition.y, 0.f};
}

int Input::touchCount() {
  EnsureInstalled();
  return static_cast<int>(S().touchList.size());
}
Touch Input::GetTouch(int index) {
  EnsureInstalled();
  const auto& list = S().touchList;
  if (index < 0 || index >= static_cast<int>(list.size())) {
    Log::Error("Input.GetTouch : index " + std::to_string(index) + " out of bounds.");
    Touch none;
    none.fingerId = -1;
    none.phase = TouchPhase::Canceled;
    return none;
  }
  return list[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::touches() {
  EnsureInstalled();
  return S().touchList;
}
bool Input::multiTouchEnabled() { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) {
  EnsureInstalled();
  S().multiTouch = enabled;
}

bool Input::GetKeyDown(KeyCode k) {
  EnsureInstalled();
  return ValidKey(k) && S().keyDown[static_cast<size_t>(k)];
}
bool Input::GetKey(KeyCode k) {
  EnsureInstalled();
  return ValidKey(k) && S().keyHeld[static_cast<size_t>(k)];
}
bool Input::GetKeyUp(KeyCode k) {
  EnsureInstalled();
  return ValidKey(k) && S().keyUp[static_cast<size_t>(k)];
}
bool Input::anyKeyDown() {
  EnsureInstalled();
  for (bool b : S().keyDown)
    if (b) return true;
  for (bool b : S().mouseDown)
    if (b) return true;
  return false;
}

const std::string& Input::inputString() {
  EnsureInstalled();
  return S().typed;
}
Vector2 Input::mouseScrollDelta() {
  EnsureInstalled();
  return S().scroll;
}

void Input::SetTextInputActive(bool active) {
  if (!Application::IsMainThread()) {
    Log::Error("Input.SetTextInputActive : called off the main thread.");
    return;
  }
  EnsureInstalled();
  State& s = S();
  if (s.textInput == active) return;
  s.textInput = active;
  detail::SetSdlTextInput(active);
}
bool Input::textInputActive() { return S().textInput; }
bool Input::platformTextInput() { return detail::SdlDeliversText(); }

void Input::InjectMouseButton(int button, bool down, Vector2 position) {
  Enqueue({EventKind::MouseButton, button, down ? 1 : 0, position});
}
void Input::InjectMouseMove(Vector2 position) { Enqueue({EventKind::MouseMove, 0, 0, position}); }
void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 position) {
  if (phase == TouchPhase::Stationary) return;
  Enqueue({EventKind::Touch, fingerId, static_cast<int>(phase), position});
}
void Input::InjectKey(KeyCode key, bool down) { Enqueue({EventKind::Key, static_cast<int>(key), down ? 1 : 0, {}}); }
void Input::InjectText(std::string utf8) {
  if (utf8.empty()) return;
  // A half or broken sequence would corrupt whatever the text is appended to.
  if (!data::IsValidUtf8(utf8)) {
    Log::Warning("Input.InjectText : dropped text that is not valid UTF-8 (" + std::to_string(utf8.size()) + " bytes).");
    return;
  }
  Enqueue({EventKind::Text, 0, 0, {}, std::move(utf8)});
}
void Input::InjectMouseScroll(Vector2 delta) {
  if (!Finite(delta) || (delta.x == 0.f && delta.y == 0.f)) return;
  Enqueue({EventKind::Scroll, 0, 0, delta});
}
void Input::InjectTap(Vector2 position) {
  InjectMouseButton(0, true, position);
  InjectMouseButton(0, false, position);
}

int Input::pendingEventCount() {
  State& s = S();
  std::lock_guard lock(s.incomingMutex);
  return static_cast<int>(s.queue.size() + s.incoming.size());
}

// Forgets every pressed button, touch, key and queued event.
const bool kReset = RegisterReset(Layer::Runtime, "Input", [] {
  Input::EnsureInstalled();
  State& s = S();
  ClearAll(s, false);
  s.lastFrame = Time::frameCount();
});

}  // namespace rt
