#pragma once
// One goal icon (pooled template "Mission"): the goal's picture, the number still to go and a check mark
// once the goal is met. The goal bar makes one per goal; the popups that frame a level take their own
// copies (MissionRow.h).
#include "engine/PuzzleTypes.h"
#include "framework/pool/QVRecycler.h"
#include "runtime/Math.h"

namespace rt::tk {
class Sprite;
class TextMesh;
}  // namespace rt::tk

class Mission : public QVRecycler {
  RT_COMPONENT(Mission, QVRecycler, "Mission")

 public:
  Mission() = default;

  // The template's own parts.
  rt::tk::Sprite* icon = nullptr;
  rt::tk::Sprite* completeIcon = nullptr;
  rt::tk::TextMesh* label = nullptr;

  GAME_MODE Mode() const { return mode_; }
  int Index() const { return index_; }
  // The number asked for when the icon was made.
  int missionCount() const { return missionCount_; }
  // The number last given to the label.
  int Count() const { return count_; }
  // The check mark is shown.
  bool IsComplete() const;

  // Mode and index, the icon's picture, the label shown and the check mark hidden.
  void Init(GAME_MODE mode, int index);
  // The picture of the goal at scale 0.9; a kind without a picture keeps the one it has.
  void UpdateIcon(GAME_MODE mode, int index);
  // The number (on a boss level the boss's health "{now} / {full}"), with the bump of a gain. A number
  // below 0, or above the level's own target for goals the level counts out (cupcakes, penguins,
  // treasures, blockers, colours), is bad input: logged once and shown within 0 .. target.
  void UpdateLabel(int count);
  // The effect, the sound "mission_complete", the label hidden and the check mark shown; nothing while
  // the board is being set up (state PENDING).
  void SetMissionComplete();
  // SetMissionComplete when the count is 0 or less.
  void SetMissionState();
  void SetIconScale(float to);
  void InitMissionCount(int count) { missionCount_ = count; }

  // A popup's copy of a bar icon: same goal, target and number, met or not, without effect or sound.
  void CopyFrom(const Mission& source);

 private:
  // The label's text for a count (the boss's health on a boss level).
  void ShowNumber(int count);
  void ShowComplete(bool complete);
  // The goal bump of a gain on one part (0 label, 1 icon, 2 check mark).
  void Pulse(int part);
  rt::Component* Part(int part) const;

  GAME_MODE mode_ = GAME_MODE::COUNT;
  int index_ = 0;
  int missionCount_ = 0;
  int count_ = 0;
  // Each part's scale before its bump, put back when the bump ends.
  rt::Vector3 rest_[3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
};
