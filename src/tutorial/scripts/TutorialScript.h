#pragma once
// A lesson script as data: the steps the overlay's one interpreter (TutorialOverlayHandler::RunScript)
// runs between TutorialEnter and TutorialExit. The columns of a phase step are those of the lesson
// tables: the button row, the builder (cells or focus objects), the cells as (x, y) pairs, the movable
// list, pivot, hand code, the adjustment made after building, the text and the height K of the message
// (placed at K - dlgBound, or dlgBound + K for the booster lessons).
//
// Focus objects are named: "missionTarget", "boosterItemA" and "boosterItemB" are the overlay's own
// references; any other name is an active scene object found by that name ("ItemA").
#include <optional>
#include <string>
#include <vector>

namespace TutorialScript {

// SetButton(skip, next, done, k - dlgBound, x).
struct Buttons {
  bool skip = false;
  bool next = false;
  bool done = false;
  float k = 0.f;
  float x = 0.f;

  bool operator==(const Buttons&) const = default;
};

enum class Then {
  None,
  Look,     // touchOnTarget := false
  Tap,      // touchOnTarget := true
  InOrder,  // isInOrder := true
};

// What the grant refreshes once the items are in the wallet.
enum class Refresh {
  None,
  Items,         // "UpdateItems" to the play overlay's item buttons
  BoosterItemA,  // UpdateBooster on the overlay's boosterItemA
  BoosterItemB,
};

enum class Kind {
  Phase,
  Wait,
  Grant,
  // Booster lessons: the overlay camera drawn just above the open popup, and back.
  RaiseCamera,
  LowerCamera,
  // Booster lessons: the dimming layer off for the lesson (put back when the lesson closes).
  HideCurtain,
};

struct Step {
  Kind kind = Kind::Phase;

  // ---- Phase ----
  std::optional<Buttons> buttons;  // none: no SetButton call, so no button shows
  bool cells = true;               // MakeExplicitBlockPhase; false: MakePhase
  std::vector<int> pts;            // x0, y0, x1, y1, ...
  std::optional<std::vector<int>> movable;
  int pivot = 0;
  int dir = 0;
  std::vector<std::string> focus;
  bool targeted = false;  // MakePhase's flag
  Then then = Then::None;
  std::string text;
  float textK = 0.f;
  bool textAddsDlgBound = false;  // (0, dlgBound + K, 0) instead of (0, K - dlgBound, 0)

  // ---- Wait ----
  float seconds = 0.f;

  // ---- Grant: Wallet.Gain(item, 3, reason, 0), then the economy record when logItem is set ----
  std::string item;
  std::string reason;
  std::string logItem;
  Refresh refresh = Refresh::None;

  bool operator==(const Step&) const = default;
};

struct Script {
  std::string id;
  std::vector<Step> steps;
};

// ---- Building the tables ------------------------------------------------------------------------------

inline Buttons S(float k, float x) { return {true, false, false, k, x}; }
inline Buttons SN(float k, float x) { return {true, true, false, k, x}; }
inline Buttons D(float k, float x) { return {false, false, true, k, x}; }
// Shown buttons as the tables write them ("S", "S N", "D").
inline constexpr std::nullopt_t kNoButtons = std::nullopt;

// Movable 0-n: the indexes 0, 1, ..., n.
std::vector<int> Upto(int last);
inline constexpr std::nullopt_t kNoMovable = std::nullopt;

Step Cells(std::optional<Buttons> buttons, std::vector<int> pts, std::optional<std::vector<int>> movable, int pivot,
           int dir, Then then, std::string text, float textK);
Step Focus(std::optional<Buttons> buttons, std::vector<std::string> focus, bool targeted, Then then, std::string text,
           float textK);
Step Wait(float seconds);
Step Grant(std::string item, std::string reason, std::string logItem, Refresh refresh);
Step RaiseCamera();
Step LowerCamera();
Step HideCurtain();

// The booster lesson's steps: the grant, the camera above the popup, the curtain off, the toggle shown
// (tapped through), the camera back.
std::vector<Step> BoosterLesson(std::string item, std::string reason, std::string logItem, const char* toggle,
                                std::string text);

}  // namespace TutorialScript
