#pragma once
// The heads-up display's layouts: the pooled goal icon "Mission" and the goal-met burst
// "ConvertToSpecial_02" as templates, and builders that put each widget on a parent (the play overlay
// builds them all; the HUD tests build them alone). Units are the overlay's (its camera shows 27 units
// from top to bottom).
#include "runtime/Math.h"

class MissionManager;
class ScoreProgress;
class SettingButton;
class TimeOrMove;

namespace rt {
class GameObject;
class Transform;
namespace tk {
class TextMesh;
}
}  // namespace rt

namespace HudWidgets {

// Registers the templates (again is harmless).
void RegisterTemplates();

// The goal bar on its plate.
MissionManager* BuildGoalBar(rt::Transform* parent, rt::Vector3 at);
// The "Moves"/"Time" counter: title above the number, the warning glow behind the number.
TimeOrMove* BuildTimeOrMove(rt::Transform* parent, rt::Vector3 at);
// The score bar (its track `scale` times its own 2.8 units), the stars on it and the score number at its
// right end.
ScoreProgress* BuildScoreProgress(rt::Transform* parent, rt::Vector3 at, float scale);
// The settings fan of the pause button standing at `at`: the strip opens to the left, its buttons send
// their handlers' messages to the fan itself, and a touch catcher covers the screen behind it.
SettingButton* BuildSettingButton(rt::Transform* parent, rt::Vector3 at);

// The whole top of the display, as the play overlay shows it above the board: the panel, the level
// label and the counter on the left, the goal bar in the middle, the pause button and its fan on the
// right, the score bar along the bottom edge.
struct TopPanel {
  rt::GameObject* root = nullptr;
  rt::tk::TextMesh* levelNumber = nullptr;
  TimeOrMove* counter = nullptr;
  MissionManager* goals = nullptr;
  ScoreProgress* score = nullptr;
  SettingButton* settings = nullptr;
};
// `top` is the y of the screen's top edge in the parent's units (the panel hangs below it).
TopPanel BuildTopPanel(rt::Transform* parent, float top);

}  // namespace HudWidgets
