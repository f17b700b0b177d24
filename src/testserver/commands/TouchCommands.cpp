/*
 * Turns touch commands into pointer events on a single object. The element commands resolve their
 * target through ObjectOf, fail if that gives an error, and hand the object and position to one of
 * the Send functions; ComplexTapElement uses the server's own object instead. A Send function goes
 * to the UI event system first and to the collider receivers last, testing in between that the
 * object still exists, since a handler may destroy it. The long click spreads over several Process
 * calls and keeps its deadline in its fields between them.
 */
#include "testserver/commands/TouchCommands.h"

#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/Time.h"
#include "runtime/physics/PointerEvents.h"
#include "runtime/tk/UIItem.h"
#include "runtime/ui/EventSystem.h"
#include "testserver/server/Server.h"

namespace QXH::Requests {
namespace {

using PointerEvent = void (rt::IPointerHandler::*)();

// The collider touch receivers of the object, in component order, taken before the first call (a
// receiver may change the object).
void Deliver(rt::GameObject* go, std::initializer_list<PointerEvent> events) {
  // The outer loop runs over the events, so with two receivers both get the press before either
  // gets the release. Receivers are gathered anew for each event, so a change made by the press
  // shows in who gets the release.
  for (PointerEvent ev : events) {
    if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return;
    std::vector<rt::Ref<rt::Behaviour>> receivers;
    for (auto& c : go->components())
      if (auto* b = dynamic_cast<rt::Behaviour*>(c.get()); b && !b->IsDestroyed() && dynamic_cast<rt::IPointerHandler*>(b))
        receivers.emplace_back(b);
    rt::Ref<rt::GameObject> keep(go);
    for (auto& r : receivers) {
      rt::Behaviour* b = r.get();
      if (!keep || !keep->activeInHierarchy()) return;
      // Asked again right before the call, because an earlier receiver may have destroyed or
      // disabled this one since the list was made. The cast cannot give null here: only components
      // that passed the same cast were listed.
      if (b && b->isActiveAndEnabled()) (dynamic_cast<rt::IPointerHandler*>(b)->*ev)();
    }
  }
}

rt::Vector2 Position(const JobRequest& request) {
  return {static_cast<float>(request.Number("x")), static_cast<float>(request.Number("y"))};
}

// Failures of the lookup are passed on with their own text; a success means the object existed at
// this moment, so callers use the pointer at once and do not store it.
rt::data::Result<rt::GameObject*> ObjectOf(const JobRequest& request) {
  auto element = ElementOf(request);
  if (!element) return rt::data::Result<rt::GameObject*>::Fail(element.error());
  rt::GameObject* go = (*element)->gameObject();
  if (!go || go->IsDestroyed()) return rt::data::Result<rt::GameObject*>::Fail("The element's object was destroyed");
  return rt::data::Result<rt::GameObject*>::Ok(go);
}

}  // namespace

void SendClick(rt::GameObject* go, rt::Vector2 position) {
  // Handlers run inside the calls below and may destroy the object, so this reference is tested
  // before go is used again.
  rt::Ref<rt::GameObject> keep(go);
  rt::ui::EventSystem::SendPointerClick(go, position, position);
  if (keep)
    if (auto* item = go->GetComponent<rt::tk::UIItem>()) item->SimulateClick();
  // A collider view gets the full sequence of a tap, press and release before the tap itself, as
  // separate rounds of Deliver.
  if (keep)
    Deliver(go, {&rt::IPointerHandler::OnPointerPressed, &rt::IPointerHandler::OnPointerReleased,
                 &rt::IPointerHandler::OnPointerTapped});
}

void SendDown(rt::GameObject* go, rt::Vector2 position) {
  rt::Ref<rt::GameObject> keep(go);
  rt::ui::EventSystem::SendPointerDown(go, position);
  if (keep) Deliver(go, {&rt::IPointerHandler::OnPointerPressed});
}

void SendMove(rt::GameObject* go, rt::Vector2 position) {
  rt::Ref<rt::GameObject> keep(go);
  rt::ui::EventSystem::SendMove(go, position);
  if (keep) Deliver(go, {&rt::IPointerHandler::OnPointerEntered});
}

void SendUp(rt::GameObject* go, rt::Vector2 position) {
  rt::Ref<rt::GameObject> keep(go);
  rt::ui::EventSystem::SendPointerUp(go, position);
  if (keep) Deliver(go, {&rt::IPointerHandler::OnPointerReleased});
}

JobRequest::Outcome ClickElement::Process() {
  auto go = ObjectOf(*this);
  if (!go) return Failure(go.error());
  SendClick(*go, Position(*this));
  return Answer(Responses::StringResponse());
}

JobRequest::Outcome ComplexTapElement::Process() {
  if (Server* server = Server::Find()) SendClick(server->gameObject(), Position(*this));
  return Answer(Responses::StringResponse());
}

JobRequest::Outcome TouchDownElement::Process() {
  auto go = ObjectOf(*this);
  if (!go) return Failure(go.error());
  SendDown(*go, Position(*this));
  return Answer(Responses::StringResponse());
}

JobRequest::Outcome TouchMoveElement::Process() {
  auto go = ObjectOf(*this);
  if (!go) return Failure(go.error());
  SendMove(*go, Position(*this));
  return Answer(Responses::StringResponse());
}

JobRequest::Outcome TouchUpElement::Process() {
  auto go = ObjectOf(*this);
  if (!go) return Failure(go.error());
  SendUp(*go, Position(*this));
  return Answer(Responses::StringResponse());
}

// Works the stage out from pressed_ and the clock, so no stage has to be stored. Pressed at time
// 10 with a duration of 2, the deadline is 12: calls at 10.5 and 11.9 wait, and a call at 12
// releases. A duration of zero or less releases on the first call after the press.
TouchLongClickElement::EState TouchLongClickElement::Stage() const {
  if (!pressed_) return EState::STAGE_1;
  return rt::Time::unscaledTime() < endTime_ ? EState::STAGE_2 : EState::STAGE_3;
}

JobRequest::Outcome TouchLongClickElement::Process() {
  switch (Stage()) {
    case EState::STAGE_1: return ProcessDown();
    case EState::STAGE_2: return ProcessWait();
    case EState::STAGE_3: break;
  }
  return ProcessUp();
}

JobRequest::Outcome TouchLongClickElement::ProcessDown() {
  const double duration = Number("duration");
  // Refused before anything is sent, so a hold that is too long leaves no press behind without its
  // release.
  if (duration > kMaxDuration)
    return Failure("TouchLongClickElement: a hold lasts at most " + std::to_string(static_cast<int>(kMaxDuration)) + " seconds");
  auto go = ObjectOf(*this);
  if (!go) return Failure(go.error());
  startTime_ = rt::Time::unscaledTime();
  endTime_ = startTime_ + duration;
  // Set only once the object has been found; from here on Stage() no longer returns STAGE_1, so
  // the press is sent once.
  pressed_ = true;
  SendDown(*go, Position(*this));
  return NotYet();
}

JobRequest::Outcome TouchLongClickElement::ProcessWait() { return NotYet(); }

JobRequest::Outcome TouchLongClickElement::ProcessUp() {
  startTime_ = endTime_ = 0;
  auto go = ObjectOf(*this);  // resolved again: the object may have gone meanwhile
  if (!go) return Failure(go.error());
  SendUp(*go, Position(*this));
  return Answer(Responses::StringResponse());
}

}  // namespace QXH::Requests
