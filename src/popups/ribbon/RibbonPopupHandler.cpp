/*
 * Shows a level's goals on a ribbon and takes it away again without the player doing anything.
 * Opening reads the level from the param, dresses the character and fills one slot per goal; once
 * the ribbon is in, a timer asks for the close and repeats until it succeeds or the ribbon is
 * gone. The slots live in three parallel lists that share an index, and this code only adds to
 * them, so a ribbon can be filled again for a level with more or fewer goals.
 */
#include "popups/ribbon/RibbonPopupHandler.h"

#include <algorithm>

#include "app/records/PopupRecords.h"
#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "app/root/Director.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/sound/QVSoundHelper.h"
#include "leveldata/LevelTree.h"
#include "popups/common/GoalSlots.h"
#include "popups/common/PopupKit.h"
#include "popups/ribbon/RibbonBonusPopupHandler.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"

using Pallomir::Diagnostics::Debugger;

// The Invoke calls below name ClosePopup by this same string, so the two have to be renamed
// together.
RT_MESSAGES(RibbonPopupHandler, {"DoDataExchange", &RibbonPopupHandler::DoDataExchange},
            {"OnEnterPopup", &RibbonPopupHandler::OnEnterPopup}, {"OnLeavePopup", &RibbonPopupHandler::OnLeavePopup},
            {"OnDidEnterPopup", &RibbonPopupHandler::OnDidEnterPopup}, {"ClosePopup", &RibbonPopupHandler::ClosePopup});

void RibbonPopupHandler::Awake() { Director::InspectPublicField(this); }

// Row n - 1 holds the x positions for n goals, 1.9 apart and centred on zero: two goals stand at
// -0.95 and 0.95, four run from -2.85 to 2.85. The unused places of a row are zero.
const float RibbonPopupHandler::TARGET_POS_X[4][4] = {
    {0.f, 0.f, 0.f, 0.f}, {-0.95f, 0.95f, 0.f, 0.f}, {-1.9f, 0.f, 1.9f, 0.f}, {-2.85f, -0.95f, 0.95f, 2.85f}};
const float RibbonPopupHandler::TARGET_POS_Y[4] = {0.96f, 0.29f, 1.06f, 0.39f};

namespace {

constexpr float kSlotY = 0.77f;
constexpr float kIconScale = 0.75f;
constexpr float kRowPitch = 1.5f;

}  // namespace

void RibbonPopupHandler::OnEnterPopup(const rt::Any& param) {
  const RibbonInfo* info = rt::AnyAs<RibbonInfo>(param);
  Debugger::Assert(info != nullptr, "RibbonPopupHandler.OnEnterPopup : Param is wrong.");
  // The level is starting: the bonus ribbon is the one its controller opens when the goals are met.
  if (GameManager* gm = QKVUtils::GM; gm && !gm->bonusRibbon) RibbonBonusPopupHandler::HandTo(gm);
  if (character) character->SetSprite("redhood_happy1");
  // Has to follow the happy sprite above, because a level with a bonus goal swaps it for the coin
  // one. Without info the layout works from default goals.
  ArrangeMissionDetail(info ? info->level : nullptr);
  QVSoundHelper::Play("mission_start");
}

void RibbonPopupHandler::OnDidEnterPopup() { Invoke("ClosePopup", FADESEC); }

void RibbonPopupHandler::ClosePopup() {
  // The way is blocked while another popup shows or closes, or sits over the ribbon: try again later
  // rather than leave the level unstarted. Once the ribbon has left the stack there is nothing to close.
  if (!Scene::IsPopupOpen(kName)) return;
  rt::GameObject* current = Scene::CurrentPopup();
  bool clear = current == gameObject() && !Scene::IsPopupShowing() && !Scene::IsPopupClosing();
  // The close is only attempted when the way is clear, and a false result counts as a refusal.
  // Either way one new try is queued, which starts again at the open check above, so the chain
  // ends once the ribbon is gone.
  if (!clear || !Scene::ClosePopup(kName, {})) Invoke("ClosePopup", kRetrySeconds);
}

void RibbonPopupHandler::ArrangeMissionDetail(const Data::Level* level) {
  GoalSlots::Goals goals = level ? GoalSlots::Of(*level) : GoalSlots::Goals{};
  if (missionTitle) PopupKit::SetText(missionTitle, goals.title);
  if (goals.bonus && character) character->SetSprite("redhood_coin");
  // Comes before the loops so that each goal has a slot to fill and the scale reset reaches new
  // icons too.
  EnsureSlots(goals.slots.size());
  // Slots are reused, so a scale left by an earlier goal is cleared here, on hidden slots as well.
  for (rt::tk::Sprite* icon : missionIcons) icon->transform()->SetLocalScale({kIconScale, kIconScale, 1.f});
  const int n = static_cast<int>(goals.slots.size());
  std::vector<GoalSlots::Place> places = GoalSlots::Layout(n, TARGET_POS_X, kRowPitch);
  // Picks the table row for parking hidden slots, held to 0..3: no goals gives row 0, six goals
  // give row 3.
  const int row = std::clamp(n - 1, 0, 3);
  for (size_t j = 0; j < missions.size(); ++j) {
    bool shown = static_cast<int>(j) < n;
    missions[j]->SetActive(shown);
    if (!shown) {
      // The % 4 keeps the column inside the table when there are more than four slots. With two
      // goals, slot 2 is parked at x 0.
      missions[j]->transform()->SetLocalPosition({TARGET_POS_X[row][j % 4], kSlotY, 0.f});
      continue;
    }
    const GoalSlots::Slot& slot = goals.slots[j];
    PopupKit::SetGoalSprite(missionIcons[j], slot.sprite);
    float s = kIconScale * slot.scale;
    missionIcons[j]->transform()->SetLocalScale({s, s, 1.f});
    // A goal without a count gets an empty text, so a number from an earlier filling does not
    // stay.
    PopupKit::SetText(missionTexts[j], slot.hasCount ? std::to_string(slot.count) : std::string());
    const GoalSlots::Place& p = places[j];
    // The place's y is an offset from the common line at 0.77. Its scale goes on the whole slot
    // and so multiplies with the icon's own scale set above.
    missions[j]->transform()->SetLocalPosition({p.x, kSlotY + p.y, 0.f});
    missions[j]->transform()->SetLocalScale({p.scale, p.scale, 1.f});
  }
}

std::string RibbonPopupHandler::GetBlockName(int index) { return GoalSlots::GetBlockName(index); }

std::string RibbonPopupHandler::GetSJName(int index) {
  static const char* const kNames[] = {"mission_l",   "mission_l_l",  "mission_b_l", "mission_rb_l", "mission_b",
                                       "mission_b_b", "mission_rb_b", "mission_rb",  "mission_rb_rb"};
  // Index 0 gives "mission_l" and 8 gives "mission_rb_rb"; a negative index or one from 9 up gives
  // an empty string.
  return index >= 0 && index < 9 ? kNames[index] : "";
}

// Adds slots until there are at least n and removes none. The index is the list size before the
// push, so the first slot is "mission0", and all three lists grow in the same pass to keep their
// indices in step.
void RibbonPopupHandler::EnsureSlots(size_t n) {
  while (missions.size() < n) {
    size_t j = missions.size();
    rt::GameObject* slot = rt::GameObject::Create("mission" + std::to_string(j), missionRoot->transform());
    rt::tk::Sprite* icon = PopupKit::GoalSprite(slot->transform(), "icon", "coins", {0.f, 0.f, 0.f}, kIconScale);
    rt::tk::TextMesh* text = PopupKit::Text(slot->transform(), "count", "", {0.f, -0.66f, -0.05f}, 0.42f, PopupKit::kWhite, true, true);
    slot->SetActive(false);
    missions.push_back(slot);
    missionIcons.push_back(icon);
    missionTexts.push_back(text);
  }
}

rt::GameObject* RibbonPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  PopupKit::Frame f = PopupKit::Member(root, name, position, PopupAnimation::DIRECTION::RIGHT,
                                       PopupAnimation::DIRECTION::RIGHT, 0.35f);
  auto* h = f.member->AddComponent<RibbonPopupHandler>();
  rt::Transform* form = f.form->transform();
  PopupKit::Sliced(form, "band", "ribbon_band", {720.f, 300.f}, {0.f, 0.35f, 0.2f});
  h->character = PopupKit::Sprite(form, "character", "redhood_happy1", {-2.05f, 1.95f, 0.1f}, 0.85f);
  // The slot positions are the ribbon's own; the row is drawn at 0.8 so four goals fit a 9:16 screen.
  rt::GameObject* goals = rt::GameObject::Create("missions", form);
  goals->transform()->SetLocalPosition({0.f, -0.1f, -0.1f});
  // At this scale the outermost of four slots, at x 2.85, lands 2.28 from the centre.
  goals->transform()->SetLocalScale({0.8f, 0.8f, 1.f});
  h->missionRoot = goals;
  // Needs missionRoot, set just above, as the parent of the new slots.
  h->EnsureSlots(4);
  h->missionTitle = PopupKit::Text(form, "missionTitle", GoalSlots::kDefaultTitle, {0.f, -0.62f, -0.1f}, 0.46f,
                                   PopupKit::kWhite, true, true);
  return f.member;
}
