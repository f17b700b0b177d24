/*
 * Shows the mission-complete ribbon for a fixed time and then closes itself, so that the caller's
 * next step can follow. Entering starts the sound and a delayed animation; once the entrance has
 * finished, a timer calls ClosePopup, which tries again until the scene lets it close.
 * ShowRibbonBonusPopup makes sure the continuation also runs when the popup cannot be shown.
 * HandTo lends the handler to the game manager as a plain pointer, and OnDestroy takes it back.
 */
#include "popups/ribbon/RibbonBonusPopupHandler.h"

#include "app/records/PopupRecords.h"
#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "app/root/Director.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/sound/QVSoundHelper.h"
#include "popups/common/PopupKit.h"
#include "runtime/draw/Animator.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tween/Sequence.h"
#include "runtime/tween/Tweens.h"
#include "screens/scene/Scene.h"

using Pallomir::Diagnostics::Debugger;

// "ClosePopup" is also called by name through Invoke, so its entry here must match the strings
// used below.
RT_MESSAGES(RibbonBonusPopupHandler, {"DoDataExchange", &RibbonBonusPopupHandler::DoDataExchange},
            {"OnEnterPopup", &RibbonBonusPopupHandler::OnEnterPopup},
            {"OnLeavePopup", &RibbonBonusPopupHandler::OnLeavePopup},
            {"OnDidEnterPopup", &RibbonBonusPopupHandler::OnDidEnterPopup},
            {"ClosePopup", &RibbonBonusPopupHandler::ClosePopup});

void RibbonBonusPopupHandler::Awake() { Director::InspectPublicField(this); }

namespace {

// Pause between two attempts to close while the scene is busy.
constexpr float kRetrySeconds = 0.1f;

// The mission-complete animation: the words spring in over a turning burst.
std::shared_ptr<rt::AnimatorController> ClearController() {
  // Built in code as a single state with one clip. The curve paths are object names below the
  // animator, so "burst" and "star0" to "star2" must match the children made in Build; the empty
  // path is the animator's own object.
  auto clip = std::make_shared<rt::AnimationClip>();
  clip->name = RibbonBonusPopupHandler::kClearState;
  // Grows from nothing to 1.18 at 0.25 s, dips to 0.95 and settles at full size at 0.55 s.
  rt::AnimationCurve grow({{0.f, 0.f}, {0.25f, 1.18f}, {0.4f, 0.95f}, {0.55f, 1.f}});
  clip->SetCurve("", "localScale", grow);
  // A quarter turn over the 3 s of the clip, or 30 degrees a second.
  clip->SetCurve("burst", "localEulerAngles.z", rt::AnimationCurve::Linear(0.f, 0.f, 3.f, -90.f));
  clip->SetCurve("burst", "color.a", rt::AnimationCurve::Linear(0.f, 0.f, 0.3f, 1.f));
  for (int i = 0; i < 3; ++i) {
    std::string star = "star" + std::to_string(i);
    // The stars pop one after another, at 0.35, 0.47 and 0.59 s. The last peaks at 0.74 s and
    // rests at 0.89 s.
    float t = 0.35f + 0.12f * static_cast<float>(i);
    // The second key at zero holds the star invisible until its turn; without it the star would
    // start growing at once.
    clip->SetCurve(star, "localScale", rt::AnimationCurve({{0.f, 0.f}, {t, 0.f}, {t + 0.15f, 1.3f}, {t + 0.3f, 1.f}}));
  }
  clip->SetLength(3.f);
  auto controller = std::make_shared<rt::AnimatorController>();
  controller->name = "RibbonBonus";
  controller->AddState(RibbonBonusPopupHandler::kClearState, clip);
  return controller;
}

}  // namespace

void RibbonBonusPopupHandler::OnEnterPopup(const rt::Any& param) {
  Debugger::Assert(rt::AnyAs<RibbonInfo>(param) != nullptr, "RibbonBonusPopupHandler.OnEnterPopup : Param is wrong.");
  // The level's music is faded out only when it is enabled and really playing.
  if (QVSoundHelper::EnableBGM() && QVSoundHelper::IsPlaying("play_bgm")) QVSoundHelper::StopBGM(0, false, 0.5f);
  QVSoundHelper::Play("clear_mission");
  StartCoroutine(CoShowClearAnimation());
}

// The animated object is inactive until the delay is over, so nothing of the ribbon's art shows
// early. It is activated before Play, which starts the state from time 0.
rt::Routine RibbonBonusPopupHandler::CoShowClearAnimation() {
  co_yield rt::WaitForSeconds{kAnimationDelay};
  if (!levelClearAnimation) co_return;
  levelClearAnimation->gameObject()->SetActive(true);
  levelClearAnimation->Play(kClearState, -1, 0.f);
}

// The display time counts from the end of the entrance, not from the moment the popup was
// requested.
void RibbonBonusPopupHandler::OnDidEnterPopup() { Invoke("ClosePopup", FADESEC); }

// Ends the retry chain when the popup is already gone, whoever closed it.
void RibbonBonusPopupHandler::ClosePopup() {
  if (!Scene::IsPopupOpen(kName)) return;
  // Closing needs this popup on top and no other popup opening or closing at that moment.
  bool clear = Scene::CurrentPopup() == gameObject() && !Scene::IsPopupShowing() && !Scene::IsPopupClosing();
  // Tries again every 0.1 s, both when the scene is busy and when ClosePopup itself refuses. A
  // popup covering this one for 1 s therefore costs about ten attempts.
  if (!clear || !Scene::ClosePopup(kName, {})) Invoke("ClosePopup", kRetrySeconds);
}

void RibbonBonusPopupHandler::OnLeavePopup() {
  // Hidden again so that the next showing also starts empty and waits for its delay.
  if (levelClearAnimation) levelClearAnimation->gameObject()->SetActive(false);
}

void RibbonBonusPopupHandler::ShowEffectTaffolin() {
  if (!taffolin || !rainbow) return;
  taffolin->SetColor({1.f, 1.f, 1.f, 0.f});
  rainbow->SetColor({1.f, 1.f, 1.f, 0.f});
  rt::Transform* t = taffolin->transform();
  rt::Transform* r = rainbow->transform();
  t->SetLocalScale({0.f, 0.f, 0.f});
  t->SetLocalPosition({0.f, -2.f, -3.f});
  r->SetLocalScale({2.5f, 2.5f, 2.5f});
  r->SetLocalPosition({0.f, -1.5f, -2.f});
  rt::tw::Sequence* ts = rt::tw::NewSequence();
  ts->Insert(0.f, rt::tw::DOColor(taffolin, rt::Color::white(), 0.2f)->SetEase(rt::tw::Ease::InCubic));
  ts->Insert(0.f, rt::tw::DOLocalMoveY(t, 0.f, 0.4f)->SetEase(rt::tw::Ease::OutSine));
  ts->Insert(0.f, rt::tw::DOScale(t, rt::Vector3(1.f, 1.6f, 1.f), 0.2f)->SetEase(rt::tw::Ease::InCubic));
  ts->Insert(0.18f, rt::tw::DOScaleX(t, 1.4f, 0.15f)->SetEase(rt::tw::Ease::OutCubic));
  ts->Insert(0.22f, rt::tw::DOScaleY(t, 1.f, 0.15f)->SetEase(rt::tw::Ease::OutCubic));
  ts->Insert(0.33f, rt::tw::DOScaleX(t, 1.f, 0.3f)->SetEase(rt::tw::Ease::OutCubic));
  rt::tw::Sequence* rs = rt::tw::NewSequence();
  rs->Insert(0.f, rt::tw::DOColor(rainbow, rt::Color::white(), 0.2f)->SetEase(rt::tw::Ease::InCubic));
  rs->Insert(0.f, rt::tw::DOScale(r, 1.f, 0.4f)->SetEase(rt::tw::Ease::OutCubic));
  rs->Insert(0.f, rt::tw::DOLocalMoveY(r, 0.f, 0.4f)->SetEase(rt::tw::Ease::OutSine));
  rt::tw::Sequence* all = rt::tw::NewSequence();
  all->Insert(0.f, ts);
  all->Insert(0.2f, rs);
  all->Play();
}

// Calls onClose once on either path: from the popup's close callback when it was shown, or
// directly when the scene refused it. An empty function is accepted.
void RibbonBonusPopupHandler::ShowRibbonBonusPopup(std::function<void()> onClose) {
  bool shown = Scene::ShowPopup(kName, RibbonInfo{RIBBON_TYPE::COMPLETE, nullptr}, [onClose](const rt::Any&) {
    if (onClose) onClose();
  });
  // Bonus time must follow whatever becomes of the ribbon.
  if (!shown && onClose) onClose();
}

// Looks the popup up among the registered ones, so it need not be open. When it is not found, the
// manager's pointer stays as it was.
void RibbonBonusPopupHandler::HandTo(GameManager* gm) {
  if (!gm) return;
  rt::GameObject* popup = Scene::FindRegisteredPopup(kName);
  if (auto* h = popup ? popup->GetComponent<RibbonBonusPopupHandler>() : nullptr) gm->bonusRibbon = h;
}

void RibbonBonusPopupHandler::OnDestroy() {
  // The manager does not own this object, so the pointer is cleared before it dangles. The
  // comparison leaves another handler's pointer alone.
  if (GameManager* gm = QKVUtils::GM; gm && gm->bonusRibbon == this) gm->bonusRibbon = nullptr;
}

rt::GameObject* RibbonBonusPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  PopupKit::Frame f = PopupKit::Member(root, name, position, PopupAnimation::DIRECTION::LEFT,
                                       PopupAnimation::DIRECTION::RIGHT, 0.45f);
  auto* h = f.member->AddComponent<RibbonBonusPopupHandler>();
  rt::Transform* form = f.form->transform();

  rt::GameObject* anim = rt::GameObject::Create("levelClearAnimation", form);
  anim->transform()->SetLocalPosition({0.f, 0.3f, 0.f});
  PopupKit::Sprite(anim->transform(), "burst", "burst", {0.f, 0.2f, 0.3f}, 1.9f);
  PopupKit::Sliced(anim->transform(), "band", "ribbon_band", {700.f, 230.f}, {0.f, 0.f, 0.1f});
  PopupKit::Text(anim->transform(), "words", "Mission Complete!", {0.f, 0.05f, -0.1f}, 0.5f, PopupKit::kWhite, true, true);
  // The names are the paths used by the star curves in ClearController, which also animate the
  // scale from zero.
  for (int i = 0; i < 3; ++i) {
    float x = (static_cast<float>(i) - 1.f) * 0.95f;
    float y = i == 1 ? 1.55f : 1.3f;
    PopupKit::Sprite(anim->transform(), "star" + std::to_string(i), "star_on", {x, y, -0.05f}, i == 1 ? 0.85f : 0.65f);
  }
  // Sits on the parent of the band, words, burst and stars, so the clip's empty path scales them
  // all together.
  h->levelClearAnimation = anim->AddComponent<rt::Animator>();
  h->levelClearAnimation->runtimeAnimatorController = ClearController();
  // Inactive until CoShowClearAnimation switches it on.
  anim->SetActive(false);

  // The character's cheer nothing plays yet.
  h->rainbow = PopupKit::Sprite(form, "rainbow", "burst", {0.f, -1.5f, 0.5f}, 2.5f);
  h->taffolin = PopupKit::Sprite(form, "taffolin", "redhood_happy1", {0.f, -2.f, -0.3f}, 0.f);
  h->rainbow->SetColor({1.f, 1.f, 1.f, 0.f});
  h->taffolin->SetColor({1.f, 1.f, 1.f, 0.f});
  h->taffolinObj = {h->taffolin->gameObject(), h->rainbow->gameObject()};
  h->taffolinSprites = {h->taffolin, h->rainbow};
  return f.member;
}
