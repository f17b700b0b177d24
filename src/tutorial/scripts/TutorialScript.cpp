/*
 * Makes the Step values that the lesson tables are written with. Each builder starts from a
 * default Step and sets just the fields its kind uses, so two steps built from equal arguments
 * compare equal. BoosterLesson joins several builders into one fixed sequence.
 */
#include "tutorial/scripts/TutorialScript.h"

namespace TutorialScript {

// The end is included: Upto(3) gives {0, 1, 2, 3}, and a negative last gives an empty list, which
// is not the same as kNoMovable.
std::vector<int> Upto(int last) {
  std::vector<int> out;
  for (int i = 0; i <= last; ++i) out.push_back(i);
  return out;
}

Step Cells(std::optional<Buttons> buttons, std::vector<int> pts, std::optional<std::vector<int>> movable, int pivot,
           int dir, Then then, std::string text, float textK) {
  Step s;
  s.kind = Kind::Phase;
  s.buttons = buttons;
  s.cells = true;
  s.pts = std::move(pts);
  s.movable = std::move(movable);
  s.pivot = pivot;
  s.dir = dir;
  s.then = then;
  s.text = std::move(text);
  s.textK = textK;
  return s;
}

Step Focus(std::optional<Buttons> buttons, std::vector<std::string> focus, bool targeted, Then then, std::string text,
           float textK) {
  Step s;
  s.kind = Kind::Phase;
  s.buttons = buttons;
  s.cells = false;
  s.focus = std::move(focus);
  s.targeted = targeted;
  s.then = then;
  s.text = std::move(text);
  s.textK = textK;
  return s;
}

Step Wait(float seconds) {
  Step s;
  s.kind = Kind::Wait;
  s.seconds = seconds;
  return s;
}

Step Grant(std::string item, std::string reason, std::string logItem, Refresh refresh) {
  Step s;
  s.kind = Kind::Grant;
  s.item = std::move(item);
  s.reason = std::move(reason);
  s.logItem = std::move(logItem);
  s.refresh = refresh;
  return s;
}

Step RaiseCamera() {
  Step s;
  s.kind = Kind::RaiseCamera;
  return s;
}

Step LowerCamera() {
  Step s;
  s.kind = Kind::LowerCamera;
  return s;
}

Step HideCurtain() {
  Step s;
  s.kind = Kind::HideCurtain;
  return s;
}

std::vector<Step> BoosterLesson(std::string item, std::string reason, std::string logItem, const char* toggle,
                                std::string text) {
  // Compares the text, not the pointers; a name other than "boosterItemB" selects BoosterItemA.
  const Refresh refresh = std::string_view(toggle) == "boosterItemB" ? Refresh::BoosterItemB : Refresh::BoosterItemA;
  Step phase = Focus(kNoButtons, {toggle}, false, Then::Tap, std::move(text), -3.f);
  // Puts the text at dlgBound + K, here 3 below dlgBound, because K is -3.
  phase.textAddsDlgBound = true;
  return {Grant(std::move(item), std::move(reason), std::move(logItem), refresh), RaiseCamera(), HideCurtain(),
          std::move(phase), LowerCamera()};
}

}  // namespace TutorialScript
