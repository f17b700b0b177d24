/*
 * Runs one goal icon: Init and InitMissionCount set the goal and its target, UpdateLabel writes
 * the number still to go and bumps the label and picture, and SetMissionComplete swaps the number
 * for the check mark. The met state is not a field of its own; IsComplete reads it back from the
 * check mark's active flag. The target has to be set before the first UpdateLabel, because
 * ShowNumber holds some goals to it.
 */
#include "app/hud/Mission.h"

#include <algorithm>
#include <string>

#include "app/hud/GoalTable.h"
#include "app/hud/HudLog.h"
#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSoundHelper.h"
#include "leveldata/LevelTree.h"
#include "pieces/effects/ParticlePlayer.h"
#include "runtime/GameObject.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tween/Tweens.h"

namespace {

// Goals whose target is a number of the level (the bar counts them out), as opposed to those counted on
// the board, which can grow (caramel spreads, doughnuts and time bombs arrive, coins are earned).
bool LevelCountsOut(GAME_MODE mode) {
  switch (mode) {
    case GAME_MODE::CUPCAKE:
    case GAME_MODE::PENGUIN:
    case GAME_MODE::INGREDIENT:
    case GAME_MODE::BLOCKER:
    case GAME_MODE::JEWEL: return true;
    default: return false;
  }
}

}  // namespace

bool Mission::IsComplete() const { return completeIcon && completeIcon->gameObject()->activeSelf(); }

// Leaves missionCount_ and count_ as they were, so a reused icon still holds its last goal's
// numbers until InitMissionCount and UpdateLabel run.
void Mission::Init(GAME_MODE mode, int index) {
  mode_ = mode;
  index_ = index;
  UpdateIcon(mode, index);
  ShowComplete(false);
}

void Mission::UpdateIcon(GAME_MODE mode, int index) {
  if (!icon) return;
  icon->SetScale({0.9f, 0.9f, 0.9f});
  const std::string sprite = GoalTable::SpriteName(mode, index);
  if (!sprite.empty()) icon->SetSprite(sprite);
}

// On a boss level the count is not shown at all; the text comes from the controller's current
// health. Otherwise, with a target of 20, a cupcake count of 25 shows 20, while a snow count of 25
// shows 25.
void Mission::ShowNumber(int count) {
  if (!label) return;
  const GameManager* gm = QKVUtils::GM;
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  if (level && level->isBossGame) {
    label->SetText(std::to_string(gm->BossHealth()) + " / " + std::to_string(level->bossHealth));
  } else {
    int shown = count;
    if (shown < 0) {
      HudLog::WarnOnce(std::string("Mission.UpdateLabel : the ") + GoalTable::ModeName(mode_) +
                       " goal was given a count below 0; it shows 0.");
      shown = 0;
    } else if (LevelCountsOut(mode_) && shown > missionCount_) {
      HudLog::WarnOnce(std::string("Mission.UpdateLabel : the ") + GoalTable::ModeName(mode_) +
                       " goal was given a count above its target; it shows the target.");
      shown = missionCount_;
    }
    label->SetText(std::to_string(shown));
  }
  label->Commit();
}

void Mission::UpdateLabel(int count) {
  ShowNumber(count);
  // The count is kept as given, not as limited for the text, so CopyFrom runs it through the same
  // limits again.
  count_ = count;
  Pulse(0);
  Pulse(1);
}

void Mission::SetMissionComplete() {
  const GameManager* gm = QKVUtils::GM;
  if (gm && gm->State() == QKV_GAMESTATE::PENDING) return;
  if (auto* effect = QVPool::GetItem<ParticlePlayer>("ConvertToSpecial_02", nullptr)) {
    if (label) effect->transform()->SetPosition(label->transform()->position());
    effect->Play(true);
  }
  QVSoundHelper::Play("mission_complete", false, 1.f);
  ShowComplete(true);
  Pulse(2);
}

void Mission::SetMissionState() {
  if (count_ <= 0) SetMissionComplete();
}

void Mission::SetIconScale(float to) {
  if (icon) icon->SetScale({to, to, 1.f});
}

void Mission::CopyFrom(const Mission& source) {
  mode_ = source.mode_;
  index_ = source.index_;
  missionCount_ = source.missionCount_;
  count_ = source.count_;
  UpdateIcon(mode_, index_);
  // ShowNumber rather than UpdateLabel, so the copy appears without a bump.
  ShowNumber(count_);
  ShowComplete(source.IsComplete());
}

rt::Component* Mission::Part(int part) const {
  if (part == 0) return label;
  if (part == 1) return icon;
  return completeIcon;
}

// The controller's continuous-gain bump (QKVUtils::AnimateScaleForContinuousGain: the same id, steps and
// eases), with the scale to put back kept here so its completion carries two words and the goal bar
// allocates nothing per gain.
void Mission::Pulse(int part) {
  rt::Component* c = Part(part);
  if (!c) return;
  rt::GameObject* go = c->gameObject();
  const long long id = QKVUtils::ViewTweenId(go, 0);
  // Ends a bump still running under the same id before the scale is read, so a quick second gain
  // does not store a mid-tween scale as the rest scale.
  rt::tw::Complete(id, false);
  rt::tw::Kill(id);
  rt::Transform* t = go->transform();
  rest_[part] = t->localScale();
  rt::tw::NewSequence()
      ->Append(rt::tw::DOScale(t, rt::Vector3{0.9f, 0.9f, 0.9f}, 0.1f)->SetEase(rt::tw::Ease::OutSine))
      ->Append(rt::tw::DOScale(t, rt::Vector3{1.f, 1.f, 1.f}, 0.15f)->SetEase(rt::tw::Ease::InSine))
      ->OnComplete([this, part] {
        // A part resting at 1.2 goes to 0.9, then to 1, and is set back to 1.2 here after 0.25
        // seconds.
        if (rt::Component* p = Part(part)) p->transform()->SetLocalScale(rest_[part]);
      })
      ->SetId(id)
      ->SetTarget(go);
}

void Mission::ShowComplete(bool complete) {
  if (label) label->gameObject()->SetActive(!complete);
  if (completeIcon) completeIcon->gameObject()->SetActive(complete);
}
