// The one interpreter of every lesson script: TutorialEnter, the script's steps in order, each resumed
// when what it started has finished, then TutorialExit.
#include "framework/diagnostics/Debugger.h"
#include "framework/store/Wallet.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "screens/scene/Scene.h"
#include "tutorial/overlay/SceneContacts.h"
#include "tutorial/overlay/TutorialHooks.h"
#include "tutorial/overlay/TutorialOverlayHandler.h"
#include "tutorial/scripts/TutorialScript.h"

using Pallomir::Diagnostics::Debugger;
using TutorialScript::Kind;
using TutorialScript::Step;

// Reads the script again after each yield, so the table entry must not be replaced or cleared
// while the routine runs.
rt::Routine TutorialOverlayHandler::RunScript(const TutorialScript::Script* script) {
  co_yield TutorialEnter();
  for (size_t i = 0; i < script->steps.size(); ++i) {
    const Step& step = script->steps[i];
    if (step.kind == Kind::Wait) {
      co_yield rt::WaitForSeconds{step.seconds};
    } else if (step.kind == Kind::Grant) {
      Grant(step);
    } else if (step.kind == Kind::RaiseCamera) {
      // A failed raise has already abandoned the lesson, so the routine ends without TutorialExit.
      if (!RaiseCamera()) co_return;
    } else if (step.kind == Kind::LowerCamera) {
      // The saved depth means something only after a raise; without one the camera is left alone.
      if (cam && cameraRaised_) cam->depth = savedCameraDepth_;
      cameraRaised_ = false;
      overPopup_.Reset();
    } else if (step.kind == Kind::HideCurtain) {
      // The flag keeps a second hide from recording the already hidden state as the one to
      // remember.
      if (curtain && !curtainHidden_) {
        curtainWasActive_ = curtain->activeSelf();
        curtain->SetActive(false);
        curtainHidden_ = true;
      }
    } else {
      if (step.buttons) SetButton(step.buttons->skip, step.buttons->next, step.buttons->done, step.buttons->k - dlgBound,
                                  step.buttons->x);
      std::shared_ptr<Phase> p = BuildPhase(step);
      co_yield CoProcessPhase(std::move(p));
    }
  }
  co_yield TutorialExit();
}

std::shared_ptr<TutorialOverlayHandler::Phase> TutorialOverlayHandler::BuildPhase(const Step& step) {
  // With dlgBound 3 and textK 10 the board's height is 13 when the bound is added and 7 otherwise.
  const rt::Vector3 offset{0.f, step.textAddsDlgBound ? dlgBound + step.textK : step.textK - dlgBound, 0.f};
  std::shared_ptr<Phase> p;
  if (step.cells) {
    p = MakeExplicitBlockPhase(step.pts, step.pivot, step.dir, step.text, offset);
    // Copied only when the script has a list: an empty list allows no cell, while an absent one
    // allows every cell.
    if (step.movable) p->movableBlks = *step.movable;
  } else {
    std::vector<rt::GameObject*> focus;
    for (const std::string& name : step.focus) {
      rt::GameObject* go = FindFocus(name);
      if (go)
        focus.push_back(go);
      else
        Debugger::LogWarning("TutorialOverlay : no focus object '", name, "'; the phase shows without it");
    }
    p = MakePhase(focus, step.pivot, step.targeted, step.text, offset);
  }
  // Applied last, so the script's choice overrides what the phase maker set.
  if (step.then == TutorialScript::Then::Look) p->touchOnTarget = false;
  if (step.then == TutorialScript::Then::Tap) p->touchOnTarget = true;
  if (step.then == TutorialScript::Then::InOrder) p->isInOrder = true;
  return p;
}

// Three names stand for references the handler holds itself; other names are looked up among the
// active scene objects.
rt::GameObject* TutorialOverlayHandler::FindFocus(std::string_view name) {
  if (name == "missionTarget") return missionTarget.get();
  if (name == "boosterItemA") return boosterItemA.get();
  if (name == "boosterItemB") return boosterItemB.get();
  return SceneContacts::FindActive(name);
}

void TutorialOverlayHandler::Grant(const Step& step) {
  constexpr int kCount = 3;
  // The wallet is credited before the refresh below, so the display is updated after the gain.
  Pallomir::Wallet::Gain(step.item, kCount, step.reason, 0.f);
  if (!step.logItem.empty()) TutorialHooks::SendEconomyLog(step.logItem, kCount);
  switch (step.refresh) {
    case TutorialScript::Refresh::Items:
      SceneContacts::SendToHandlers(SceneContacts::kPlayOverlayHandlerType, "UpdateItems");
      break;
    case TutorialScript::Refresh::BoosterItemA:
      SceneContacts::UpdateBooster(boosterItemA.get());
      break;
    case TutorialScript::Refresh::BoosterItemB:
      SceneContacts::UpdateBooster(boosterItemB.get());
      break;
    case TutorialScript::Refresh::None:
      break;
  }
}

// Puts the overlay's camera just above the open popup's. On false the lesson has been abandoned
// and the caller must stop.
bool TutorialOverlayHandler::RaiseCamera() {
  // The ready popup may have closed during the lesson's wait: without it there is nothing to draw over.
  rt::GameObject* popup = Scene::CurrentPopup();
  rt::Camera* popupCamera = popup ? Scene::GetCamera(popup) : nullptr;
  if (!popupCamera) {
    Abandon("no popup open for a booster lesson");
    return false;
  }
  if (cam) {
    // Saved on the first raise only. From depth 5, a popup at 20 puts the camera at 21; another
    // raise over a popup at 30 gives 31, and lowering still returns to 5.
    if (!cameraRaised_) savedCameraDepth_ = cam->depth;
    cam->depth = popupCamera->depth + 1.f;
  }
  cameraRaised_ = true;
  overPopup_.Reset(popup);
  return true;
}
