// What the level controller asks the overlay to animate: collected items flying to their goal icons,
// an item jumping from a package into a cell, the caramel spreading, the rockets' flights, and the
// more-moves hand. Every flight runs its completion exactly once and gives its pooled objects back, also
// when its icon is missing, when the level is set up again meanwhile, or when its sequence is cut short:
// the controller counts the goal on the display only then, and a level cannot end without it.
#include <algorithm>
#include <cmath>

#include "app/hud/GoalTable.h"
#include "app/hud/MissionManager.h"
#include "app/play/PlayLayouts.h"
#include "app/play/PlayOverlayHandler.h"
#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GameManager.h"
#include "engine/GamePiece.h"
#include "engine/Puzzle.h"
#include "engine/QKVUtils.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/util/QVTool.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Animator.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tween/Tweens.h"
#include "screens/scene/Scene.h"

using Pallomir::Diagnostics::Debugger;
using rt::Vector3;
namespace tw = rt::tw;

namespace {

// The four weights add up to 1, so t = 0 gives p0 and t = 1 gives p3; at t = 0.5 they are 1/8,
// 3/8, 3/8 and 1/8. Equal steps of t do not cover equal distances, which is why Follow converts
// distance to t through the length table first.
Vector3 Bezier(const Vector3& p0, const Vector3& c1, const Vector3& c2, const Vector3& p3, float t) {
  const float u = 1.f - t;
  return p0 * (u * u * u) + c1 * (3.f * u * u * t) + c2 * (3.f * u * t * t) + p3 * (t * t * t);
}

// The z angle (degrees) of the turn that points the up vector along the way from a to b.
float GetAngle(const Vector3& a, const Vector3& b) {
  // Zero is straight up and the angle grows counterclockwise: a step to the right, dx = 1 and dy =
  // 0, gives atan2(-1, 0), which is -90 degrees. Two equal points have no direction, so Follow
  // asks for an angle only after a measurable step.
  const float dx = b.x - a.x, dy = b.y - a.y;
  return std::atan2(-dx, dy) * 57.29578f;
}

// A missing object, animator or state leaves the view as it is, so a flight goes on even when its
// view cannot play the state asked for.
void PlayState(rt::GameObject* go, const char* state) {
  if (!go) return;
  if (auto* a = go->GetComponent<rt::Animator>(); a && a->HasState(state)) a->Play(state);
}

// The IsOccupied test matters because one object can reach this twice: the treasure flight keeps
// its dipped treasure both as an extra and as the flown object, and Land gives back both.
void Give(rt::GameObject* go) {
  if (go && QVPool::IsOccupied(go)) QVPool::Abandon(go);
}

}  // namespace

// The draw is reduced to 0..1000, so both ends can come up, in steps of a thousandth of the range.
// Between(0.7, 0.9) with a remainder of 500 gives 0.8.
float PlayOverlayHandler::Between(float lo, float hi) {
  return lo + (hi - lo) * static_cast<float>(speeds_() % 1001) / 1000.f;
}

// ---- Flight slots ----

int PlayOverlayHandler::NewFlight(Action onComplete, rt::GameObject* flown, bool giveBack) {
  // The first slot that is not live is reused, and the list grows only when all are in the air.
  // Callers keep the slot's index, never a lasting reference, because growing may move the slots.
  int slot = -1;
  for (size_t i = 0; i < flights_.size(); ++i)
    if (!flights_[i].live) {
      slot = static_cast<int>(i);
      break;
    }
  if (slot < 0) {
    flights_.emplace_back();
    slot = static_cast<int>(flights_.size()) - 1;
  }
  Flight& f = flights_[static_cast<size_t>(slot)];
  f.onComplete = std::move(onComplete);
  f.flown = flown;
  f.extras = {};
  f.giveBack = giveBack;
  f.live = true;
  // The new serial is what tells this flight from earlier ones in the same slot. A late callback
  // still holding the old number fails the comparison in Land and does nothing.
  f.serial = ++serial_;
  f.mover = flown ? flown->transform() : nullptr;
  f.facesTravel = false;
  // The scale is recorded as it stands now, so goal flights call HandOver first. The treasure
  // flight needs this copy later, when the original object has already gone back to the pool.
  f.s0 = flown ? flown->transform()->localScale() : Vector3{1, 1, 1};
  ++flightsInAir_;
  return slot;
}

// Ends a flight once, however often it is called. A sequence may report both its completion and
// its kill; the second report finds the slot dead, or taken by a flight with another serial, and
// returns.
void PlayOverlayHandler::Land(int slot, unsigned serial) {
  if (slot < 0 || slot >= static_cast<int>(flights_.size())) return;
  Flight& f = flights_[static_cast<size_t>(slot)];
  if (!f.live || f.serial != serial) return;
  // Taken out of the slot first: the completion may start new flights, which may reuse or move it.
  f.live = false;
  --flightsInAir_;
  Action done = std::move(f.onComplete);
  f.onComplete = nullptr;
  // Everything needed after the completion is copied to locals here, since f may no longer refer
  // to this flight once done has run. With giveBack false the flown object is left out and stays
  // with its owner.
  const std::array<rt::Ref<rt::GameObject>, 2> extras = f.extras;
  const rt::Ref<rt::GameObject> flown = f.giveBack ? f.flown : nullptr;
  f.extras = {};
  f.flown = nullptr;
  f.mover = nullptr;
  // The completion runs before anything is given back, so it can still restore a scale or rotation
  // on the flown object. Extras follow before the flown object because some of them, such as the
  // package's ribbon, are its children.
  if (done) done();
  for (const auto& extra : extras) Give(extra.get());
  Give(flown.get());
}

// Prepares the slot's curve and returns a tween that moves its progress from 0 to 1; the caller
// sets the ease and inserts it. The start point is read now, not when the tween begins, so the
// mover must already be in place and stay there through any delay.
tw::Tween* PlayOverlayHandler::PathTween(int slot, Vector3 c1, Vector3 c2, Vector3 end, float duration) {
  Flight& f = flights_[static_cast<size_t>(slot)];
  f.p0 = f.mover ? f.mover->position() : Vector3{};
  f.c1 = c1;
  f.c2 = c2;
  f.p3 = end;
  f.prev = f.p0;
  f.progress = 0.f;
  // Ten samples: the path is followed at an even speed, as a path of resolution 10 is.
  f.lengths[0] = 0.f;
  Vector3 last = f.p0;
  // Each entry holds the summed straight distances between samples up to t = i / 10, so
  // lengths[10] approximates the length of the whole curve.
  for (int i = 1; i <= 10; ++i) {
    const Vector3 p = Bezier(f.p0, c1, c2, end, static_cast<float>(i) / 10.f);
    f.lengths[static_cast<size_t>(i)] = f.lengths[static_cast<size_t>(i - 1)] + (p - last).magnitude();
    last = p;
  }
  // For example, a length of 6 with a duration of -2 means 2 units a second and becomes 3 seconds.
  if (duration < 0.f) duration = f.lengths[10] / -duration;  // a negative duration is a speed
  // Getter and setter look the slot up by index on each call, because a flight started meanwhile
  // may have moved the list's storage.
  return tw::ToFloat([this, slot] { return flights_[static_cast<size_t>(slot)].progress; },
                     [this, slot](float v) {
                       flights_[static_cast<size_t>(slot)].progress = v;
                       Follow(slot);
                     },
                     1.f, duration, this);
}

void PlayOverlayHandler::Follow(int slot) {
  Flight& f = flights_[static_cast<size_t>(slot)];
  rt::Transform* mover = f.mover.get();
  if (!f.live || !mover) return;
  const float total = f.lengths[10];
  // Progress is a share of the distance, not of t. With a total of 20 and progress 0.3, d is 6; if
  // lengths[3] is 5 and lengths[4] is 7, the loop stops at i = 3, frac is 0.5 and the curve is
  // evaluated at t = 0.35. The clamp keeps an ease that overshoots from leaving the table.
  const float d = std::clamp(f.progress, 0.f, 1.f) * total;
  int i = 0;
  while (i < 9 && f.lengths[static_cast<size_t>(i + 1)] < d) ++i;
  const float segment = f.lengths[static_cast<size_t>(i + 1)] - f.lengths[static_cast<size_t>(i)];
  // Samples that coincide give a segment of length zero; the test avoids dividing by it.
  const float frac = segment > 0.f ? (d - f.lengths[static_cast<size_t>(i)]) / segment : 0.f;
  const Vector3 p = Bezier(f.p0, f.c1, f.c2, f.p3, (static_cast<float>(i) + frac) / 10.f);
  mover->SetPosition(p);
  // The heading is taken from the last point that was far enough away, about 0.00001 units.
  // Shorter steps leave prev alone, so they add up until the direction can be measured instead of
  // making the rotation jitter.
  if (f.facesTravel && (p - f.prev).sqrMagnitude() > 1e-10f) {
    mover->SetLocalEulerAngles({0.f, 0.f, GetAngle(f.prev, p)});
    f.prev = p;
  }
}

// The goal icon's point and own scale; without the icon, the overlay's centre and a small scale.
static void Target(const MissionManager* bar, const rt::Transform* overlay, GAME_MODE mode, int index, Vector3& point,
                   Vector3& iconScale) {
  // A missing bar and a missing icon are treated alike, so each goal flight has an end point and
  // can land.
  rt::tk::Sprite* icon = bar ? bar->GetMissionSprite(mode, index) : nullptr;
  point = icon ? icon->transform()->position() : overlay->position();
  iconScale = icon ? icon->scale() : Vector3{0.5f, 0.5f, 0.5f};
}

// Moves an object from the board camera's view to the same screen point in the overlay camera's
// view, and puts it at depth z. Only x and y of the returned point belong to the object's new
// position; its z is the one from before z was applied, so callers build their start points from x
// and y.
Vector3 PlayOverlayHandler::HandOver(rt::GameObject* go, float z) const {
  rt::Camera* board = boardCam_ ? boardCam_.get() : rt::Camera::main();
  Vector3 w = go->transform()->position();
  if (board && cam) {
    const Vector3 screen = board->WorldToScreenPoint(w);
    w = cam->ScreenToWorldPoint({screen.x, screen.y, 10.f});
  }
  // Into the overlay's effects, the size on screen kept.
  const Vector3 world = go->transform()->lossyScale();
  if (effects) {
    go->transform()->SetParent(effects, false);
    const Vector3 e = effects->lossyScale();
    go->transform()->SetLocalScale({world.x / e.x, world.y / e.y, world.z / (e.z != 0.f ? e.z : 1.f)});
  }
  // The position is set last because SetParent with false keeps the local values, which moves the
  // object in the world.
  go->transform()->SetPosition({w.x, w.y, z});
  return w;
}

// The sequence of a flight: its end lands the flight, and so does a cut (a kill) before the end.
static tw::Sequence* Flying(PlayOverlayHandler* overlay, std::function<void()> land) {
  // Completion and kill share one callback, so land must tolerate being called twice; the callers
  // pass a Land call carrying slot and serial, which does.
  tw::Sequence* seq = tw::NewSequence();
  seq->OnComplete(land)->OnKill(land)->SetTarget(overlay);
  return seq;
}

// ---- The goal flights ----

void PlayOverlayHandler::AnimateGainMissionItem(const GainItem& item, Action onComplete) {
  Debugger::Assert(item.object != nullptr, "PlayOverlayHandler.AnimateGainMissionItem : Items are null.");
  // Without an object there is nothing to fly, but the completion still has to run for the goal to
  // be counted. The other goal flights follow the same rule.
  if (!item.object) {
    if (onComplete) onComplete();
    return;
  }
  Vector3 P, icon;
  Target(missionManager, transform(), item.mode, item.index, P, icon);
  // The order matters here: the depth comes from the icon's point, and NewFlight and s0 must see
  // the object after HandOver has changed its parent and scale.
  const Vector3 W = HandOver(item.object, P.z - 2.f);
  const int slot = NewFlight(std::move(onComplete), item.object, true);
  const unsigned serial = flights_[static_cast<size_t>(slot)].serial;
  rt::Transform* t = item.object->transform();
  const Vector3 s0 = t->localScale();
  // The path first sags below the item and then rises to the icon, bending towards the icon's
  // side. From W = (0, 0) with the icon to the right, the control points are (0.5, -2) and (3,
  // -6). An icon straight above counts as left.
  const float s = P.x - W.x > 0.f ? 0.5f : -0.5f;
  const Vector3 tilt{0.f, 0.f, P.x > W.x ? 10.f : -10.f};
  // The path, the last scaling and the turn back to upright all end at 1 second, and that is when
  // the flight lands.
  Flying(this, [this, slot, serial] { Land(slot, serial); })
      ->Insert(0.f, tw::DOScale(t, s0 * 1.2f, 0.2f)->SetEase(tw::Ease::InSine))
      ->Insert(0.f, PathTween(slot, {W.x + s, W.y - 2.f, P.z - 1.f}, {W.x + 6.f * s, W.y - 6.f, P.z}, P, 1.f)
                        ->SetEase(tw::Ease::InOutSine))
      ->Insert(0.f, tw::DOLocalRotate(t, tilt, 0.1f)->SetEase(tw::Ease::Linear))
      ->Insert(0.9f, tw::DOLocalRotate(t, {0, 0, 0}, 0.1f)->SetEase(tw::Ease::Linear))
      ->Insert(0.5f, tw::DOScale(t, icon * 2.f, 0.5f)->SetEase(tw::Ease::OutSine));
}

// Runs in two sequences on one flight slot. The first, 0.9 seconds long, dips the treasure and
// gives it back to the pool; its last callback takes a separate pooled object and starts the
// second, a flight of 1 second to the icon.
void PlayOverlayHandler::AnimateGainMissionTreasure(const GainItem& item, Action onComplete) {
  Debugger::Assert(item.object != nullptr, "PlayOverlayHandler.AnimateGainMissionTreasure : Items are null.");
  if (!item.object) {
    if (onComplete) onComplete();
    return;
  }
  Vector3 P, icon;
  Target(missionManager, transform(), item.mode, item.index, P, icon);
  const Vector3 W = HandOver(item.object, P.z - 2.f);
  const int slot = NewFlight(std::move(onComplete), item.object, true);
  Flight& f = flights_[static_cast<size_t>(slot)];
  const unsigned serial = f.serial;
  f.extras[0] = item.exitMarker;
  rt::Transform* t = item.object->transform();
  const float s = P.x - W.x > 0.f ? 0.5f : -0.5f;
  const Vector3 c1{W.x + s, W.y - 2.f, P.z - 1.f}, c2{W.x + 6.f * s, W.y - 6.f, P.z};
  // The callbacks run after this method has returned, when the item reference may no longer be
  // valid, so what they need is copied.
  const int index = item.index;
  // The marker's dip and the treasure dropping into it; the cut of this first part lands the flight,
  // its end hands over to the chocolate-dipped treasure's own flight.
  tw::Sequence* dip = tw::NewSequence();
  dip->Append(tw::DOMoveY(t, t->position().y - 1.f, 0.1f))
      ->AppendCallback([this, slot, serial] {
        Flight& g = flights_[static_cast<size_t>(slot)];
        if (!g.live || g.serial != serial) return;
        if (rt::GameObject* marker = g.extras[0].get()) {
          tw::DOScale(marker->transform(), 1.5f, 0.2f)->SetEase(tw::Ease::OutSine);
          if (rt::Transform* drop = marker->transform()->Find("SinkerDrop")) drop->gameObject()->SetActive(true);
        }
        if (rt::GameObject* go = g.flown.get()) {
          // prev serves here as storage for the place where the treasure vanished, since the
          // dipped one must appear near it. PathTween overwrites it when the second part starts.
          g.prev = go->transform()->position();
          Give(go);
        }
        // The treasure has just gone back, so the slot forgets it and Land will not give it back
        // again.
        g.flown = nullptr;
      })
      ->AppendInterval(0.8f)
      ->AppendCallback([this, slot, serial, P, icon, c1, c2, index] {
        Flight& g = flights_[static_cast<size_t>(slot)];
        if (!g.live || g.serial != serial) return;
        if (rt::GameObject* marker = g.extras[0].get()) {
          tw::DOScale(marker->transform(), 1.f, 0.1f)->SetEase(tw::Ease::OutSine);
          if (rt::Transform* drop = marker->transform()->Find("SinkerDrop")) drop->gameObject()->SetActive(false);
        }
        g.extras[0] = nullptr;  // the controller's marker stays
        rt::GameObject* collect = QVPool::GetItem("MissionCollect", effects);
        // The slot is looked up again because taking an object from the pool may have started or
        // ended flights, leaving g outdated.
        Flight& h = flights_[static_cast<size_t>(slot)];
        if (!h.live || h.serial != serial) {  // cut while the pool handed it out
          Give(collect);
          return;
        }
        // Without a pooled object the second part is skipped and the goal counts at once.
        if (!collect) {
          Land(slot, serial);
          return;
        }
        if (auto* sprite = collect->GetComponent<rt::tk::Sprite>()) sprite->SetSprite(GoalTable::SpriteName(GAME_MODE::INGREDIENT, index));
        rt::Transform* ct = collect->transform();
        const Vector3 s0 = h.s0;
        ct->SetPosition(h.prev + Vector3{0.05f, -0.2f, 0.f});
        ct->SetLocalScale(s0 * 1.5f);
        ct->SetLocalEulerAngles({0, 0, 46});
        // A filled extras[1] tells the first sequence's kill callback that the second part has
        // taken over the landing. The mover must be replaced before PathTween below, which reads
        // the start position from it.
        h.extras[1] = collect;
        h.mover = ct;
        h.flown = collect;
        Flying(this, [this, slot, serial] { Land(slot, serial); })
            ->Insert(0.f, tw::DOScale(ct, s0 * 1.2f, 0.2f)->SetEase(tw::Ease::InSine))
            ->Insert(0.f, PathTween(slot, c1, c2, P, 1.f)->SetEase(tw::Ease::InOutSine))
            ->Insert(0.f, tw::DOLocalRotate(ct, {0, 0, 0}, 0.2f)->SetEase(tw::Ease::Linear))
            ->Insert(0.5f, tw::DOScale(ct, icon * 2.f, 0.5f)->SetEase(tw::Ease::OutSine));
      })
      ->OnKill([this, slot, serial] {
        // Cut before the dipped treasure took off: nothing will land it later.
        const Flight& g = flights_[static_cast<size_t>(slot)];
        if (g.live && g.serial == serial && !g.extras[1]) Land(slot, serial);
      })
      ->SetTarget(this);
}

void PlayOverlayHandler::AnimateGainMissionPenguin(const GainItem& item, Action onComplete) {
  Debugger::Assert(item.object != nullptr, "PlayOverlayHandler.AnimateGainMissionPenguin : Items are null.");
  if (!item.object) {
    if (onComplete) onComplete();
    return;
  }
  Vector3 P, icon;
  Target(missionManager, transform(), item.mode, item.index, P, icon);
  const Vector3 W = HandOver(item.object, P.z - 2.f);
  PlayState(item.object, "fly");
  const int slot = NewFlight(std::move(onComplete), item.object, true);
  const unsigned serial = flights_[static_cast<size_t>(slot)].serial;
  rt::Transform* t = item.object->transform();
  const Vector3 s0 = t->localScale();
  // The distance is measured from where HandOver put the object, depth included, so the flight has
  // a constant speed: offsets of 3, 6 and 2 make 7 units, flown in 7 / (1.2 * kSpeedScale)
  // seconds. The scaling ends at 1.2 seconds regardless, and the flight lands when the later of
  // the two is done.
  const float way = (P - Vector3{W.x, W.y, P.z - 2.f}).magnitude();
  Flying(this, [this, slot, serial] { Land(slot, serial); })
      ->Insert(0.f, tw::DOScale(t, s0 * 1.2f, 0.3f)->SetEase(tw::Ease::Linear))
      ->Insert(0.3f, tw::DOMove(t, P, way / (1.2f * PlayLayouts::kSpeedScale))->SetEase(tw::Ease::Linear))
      ->Insert(0.3f, tw::DOScale(t, icon * 2.5f, 0.9f)->SetEase(tw::Ease::Linear));
}

void PlayOverlayHandler::AnimateGainMissionCupcake(const GainItem& item, Action onComplete) {
  Debugger::Assert(item.object != nullptr, "PlayOverlayHandler.AnimateGainMissionCupcake : Items are null.");
  if (!item.object) {
    if (onComplete) onComplete();
    return;
  }
  Vector3 P, icon;
  Target(missionManager, transform(), item.mode, item.index, P, icon);
  // The layer order keeps items collected together at separate depths. With n = 3 the end lies 0.3
  // below the icon's z and the start 0.6 below it.
  const float n = static_cast<float>(item.layerOrder);
  const Vector3 target = P + Vector3{0.f, 0.f, -0.1f * n};
  const Vector3 W = HandOver(item.object, target.z - 0.1f * n);
  // The one random value has two uses: it is the length of the scaling in seconds and a factor of
  // the moving speed. A larger d therefore shrinks the item more slowly but moves it faster.
  const float d = Between(0.7f, 0.9f);
  PlayState(item.object, "3rd");
  const int slot = NewFlight(std::move(onComplete), item.object, true);
  const unsigned serial = flights_[static_cast<size_t>(slot)].serial;
  rt::Transform* t = item.object->transform();
  const float way = (target - Vector3{W.x, W.y, target.z - 0.1f * n}).magnitude();
  Flying(this, [this, slot, serial] { Land(slot, serial); })
      ->Insert(1.3f, tw::DOMove(t, target, way / (d * PlayLayouts::kSpeedScale))->SetEase(tw::Ease::InOutSine))
      ->Insert(1.3f, tw::DOScale(t, icon * 0.5f, d)->SetEase(tw::Ease::InOutSine));
}

void PlayOverlayHandler::AnimateGainMissionPackage(const GainItem& item, Action onComplete) {
  Debugger::Assert(item.object != nullptr, "PlayOverlayHandler.AnimateGainMissionPackage : Items are null.");
  if (!item.object) {
    if (onComplete) onComplete();
    return;
  }
  Vector3 P, icon;
  Target(missionManager, transform(), item.mode, item.index, P, icon);
  HandOver(item.object, P.z - 2.f);
  const float d = Between(0.7f, 0.9f);
  const int slot = NewFlight(std::move(onComplete), item.object, true);
  Flight& f = flights_[static_cast<size_t>(slot)];
  const unsigned serial = f.serial;
  rt::Transform* t = item.object->transform();
  const Vector3 s0 = t->localScale();
  // The decorations become children of the item and are kept as extras so that Land gives them
  // back. This has to follow NewFlight, which empties the extras; a decoration the pool cannot
  // supply is left out.
  if (rt::GameObject* ribbon = QVPool::GetItem("PackageRibbon", t)) {
    ribbon->transform()->SetLocalPosition({0, 0, -1});
    ribbon->transform()->SetLocalScale({0.88f, 0.88f, 0.88f});
    f.extras[0] = ribbon;
  }
  if (rt::GameObject* shine = QVPool::GetItem("ArrowShine", t)) {
    shine->transform()->SetLocalPosition({0, 0, 1});
    shine->transform()->SetLocalScale({2, 2, 2});
    f.extras[1] = shine;
  }
  // After swelling and settling, the item waits until 1 second and then travels for d seconds. The
  // two scalings during the trip take 0.3 d and 0.7 d, so they end with the move: for d = 0.8 the
  // growth ends at 1.24 and everything at 1.8.
  Flying(this, [this, slot, serial] { Land(slot, serial); })
      ->Insert(0.f, tw::DOScale(t, s0 * 1.8f, 0.2f)->SetEase(tw::Ease::OutSine))
      ->Insert(0.2f, tw::DOScale(t, s0 * 1.6f, 0.1f)->SetEase(tw::Ease::InSine))
      ->InsertCallback(1.1f,
                       [this, slot, serial] {
                         Flight& g = flights_[static_cast<size_t>(slot)];
                         if (!g.live || g.serial != serial) return;
                         // The shine goes back 0.1 seconds after take-off. Clearing the extra
                         // afterwards keeps Land from giving it back a second time.
                         Give(g.extras[1].get());
                         g.extras[1] = nullptr;
                       })
      ->Insert(1.f, tw::DOMove(t, P, d)->SetEase(tw::Ease::InOutSine))
      ->Insert(1.f, tw::DOScale(t, s0 * 2.f, 0.3f * d)->SetEase(tw::Ease::OutSine))
      ->Insert(1.f + 0.3f * d, tw::DOScale(t, icon * 0.1f, 0.7f * d)->SetEase(tw::Ease::InSine));
}

void PlayOverlayHandler::AnimateGainMissionPuzzle(const GainItem& item, Action onComplete) {
  QVSoundHelper::Play("collect_chocolate", false, 1.f);
  Debugger::Assert(item.object != nullptr, "PlayOverlayHandler.AnimateGainMissionPuzzle : Items are null.");
  if (!item.object) {
    if (onComplete) onComplete();
    return;
  }
  Vector3 P, icon;
  Target(missionManager, transform(), item.mode, item.index, P, icon);
  const float n = static_cast<float>(item.layerOrder);
  const Vector3 target = P + Vector3{0.f, 0.f, -0.1f * n};
  HandOver(item.object, target.z - 0.1f * n);
  // Without this component the piece still flies, but with no wobble and no shine, and with the
  // timing of the untilted shapes.
  auto* fragment = item.object->GetComponent<::Puzzle>();
  rt::Transform* t = item.object->transform();
  rt::Transform* sprite = fragment && fragment->sprite ? fragment->sprite->transform() : nullptr;
  const Vector3 S0 = t->position(), s0 = t->localScale();
  const bool tall = fragment && (fragment->Type == PuzzleControl::IMAGE_TYPE::PUZZLE1x2 ||
                                 fragment->Type == PuzzleControl::IMAGE_TYPE::PUZZLE2x3);
  // The two tall shapes are laid on their side. Their first swing gets 0.35 seconds instead of
  // 0.15 because it also has to cover that quarter turn.
  const Vector3 R{0.f, 0.f, tall ? -90.f : 0.f};
  const float first = tall ? 0.35f : 0.15f;
  const int slot = NewFlight(
      [done = std::move(onComplete), ref = rt::Ref<rt::Transform>(sprite)] {
        // The sprite's rotation is cleared here because Land runs this before giving the fragment
        // back; otherwise a tall piece would return to the pool lying on its side.
        if (done) done();
        if (rt::Transform* s = ref.get()) s->SetLocalEulerAngles({0, 0, 0});
      },
      item.object, true);
  const unsigned serial = flights_[static_cast<size_t>(slot)].serial;
  tw::Sequence* seq = Flying(this, [this, slot, serial] { Land(slot, serial); });
  // The swing dies out around R: for a tall piece it goes to -110, -75, -95, -87 and then rests at
  // -90. It takes 0.85 seconds, or 0.65 for the other shapes, so it is over before the trip starts
  // at 1 second.
  if (sprite)
    seq->Insert(0.f, tw::NewSequence()
                         ->Append(tw::DOLocalRotate(sprite, R + Vector3{0, 0, -20}, first)->SetEase(tw::Ease::OutSine))
                         ->Append(tw::DOLocalRotate(sprite, R + Vector3{0, 0, 15}, 0.2f)->SetEase(tw::Ease::OutSine))
                         ->Append(tw::DOLocalRotate(sprite, R + Vector3{0, 0, -5}, 0.15f)->SetEase(tw::Ease::OutSine))
                         ->Append(tw::DOLocalRotate(sprite, R + Vector3{0, 0, 3}, 0.1f)->SetEase(tw::Ease::OutSine))
                         ->Append(tw::DOLocalRotate(sprite, R, 0.05f)->SetEase(tw::Ease::OutSine)));
  seq->Insert(0.f, tw::NewSequence()
                       ->Append(tw::DOScale(t, s0 * 1.4f, first)->SetEase(tw::Ease::OutSine))
                       ->Append(tw::DOScale(t, s0 * 1.2f, 0.2f)->SetEase(tw::Ease::OutSine)));
  seq->Insert(0.f, tw::NewSequence()
                       ->Append(tw::DOMove(t, S0 + Vector3{0.3f, 0.5f, 0.f}, first)->SetEase(tw::Ease::OutSine))
                       ->Append(tw::DOMove(t, S0 + Vector3{0.2f, 0.5f, 0.f}, 0.2f)->SetEase(tw::Ease::OutSine)));
  seq->Insert(1.f, tw::NewSequence()
                       ->Append(tw::DOScale(t, s0 * 1.6f, 0.3f)->SetEase(tw::Ease::OutSine))
                       ->Append(tw::DOScale(t, icon * 0.1f, 0.7f)->SetEase(tw::Ease::InSine)));
  seq->Insert(1.f, tw::DOMove(t, target, 1.f)->SetEase(tw::Ease::InOutSine));
  rt::Ref<::Puzzle> shiner(fragment);
  // The shine starts when the lift and the second scaling end, at 0.35 seconds or 0.55 for a tall
  // piece. The fragment is held by a weak-style reference and checked, as it may be gone by then.
  seq->InsertCallback(first + 0.2f, [shiner] {
    if (::Puzzle* p = shiner.get()) p->ShowShine();
  });
}

// ---- Board animations ----

void PlayOverlayHandler::AnimateGainPackageItem(rt::GameObject* go, Board* target, Action onComplete) {
  Debugger::Assert(go != nullptr, "PlayOverlayHandler.AnimateGainPackageItem : Items are null.");
  // With no cell to jump to, the item is given back directly, since no flight will do it.
  if (!go || !target) {
    Give(go);
    if (onComplete) onComplete();
    return;
  }
  rt::Transform* t = go->transform();
  // The depth shift comes before L0 is read, so the z movement below starts from the shifted
  // position.
  t->SetLocalPosition(t->localPosition() + Vector3{0.f, 0.f, -10.f});
  const Vector3 L0 = t->localPosition(), E = target->LocalPosition(), s0 = t->localScale();
  // The item rolls in the direction it travels: clockwise when the cell lies to its right,
  // counterclockwise otherwise.
  const Vector3 spin{0.f, 0.f, L0.x < E.x ? -360.f : 360.f};
  // The landing bumps the package the item lands in; the flight's end gives the item back.
  const int slot = NewFlight(
      [done = std::move(onComplete), target, s0, ref = rt::Ref<rt::Transform>(t)] {
        // The jump ends at 0.8 of the original scale, so the scale is restored before the item
        // returns to the pool. The cell is held as a plain pointer and must still exist at the
        // landing; its piece is looked up only then.
        if (rt::Transform* tr = ref.get()) tr->SetLocalScale(s0);
        if (GamePiece* gp = target->Piece())
          if (rt::GameObject* view = gp->GO()) {
            const int id = view->GetInstanceID();
            // A bump still running from an earlier landing is stopped first. The new one takes its
            // rest height from the cell and not from the view, so an interrupted bump cannot leave
            // the piece displaced.
            tw::Kill(id);
            const float y = target->LocalPosition().y;
            tw::NewSequence()
                ->Append(tw::DOLocalMoveY(view->transform(), y - 0.15f, 0.03f)->SetEase(tw::Ease::OutSine))
                ->Append(tw::DOLocalMoveY(view->transform(), y, 0.3f)->SetEase(tw::Ease::OutQuad))
                ->SetId(id)
                ->SetTarget(view);
          }
        if (done) done();
      },
      go, true);
  const unsigned serial = flights_[static_cast<size_t>(slot)].serial;
  Flying(this, [this, slot, serial] { Land(slot, serial); })
      ->Insert(0.f, tw::DOLocalJump(t, E, 3.4f, 1, 0.7f)->SetEase(tw::Ease::Linear))
      ->Insert(0.f, tw::DOLocalMoveZ(t, L0.z + 1.f, 0.7f))
      ->Insert(0.f, tw::DOScale(t, s0 * 1.2f, 0.35f)->SetEase(tw::Ease::InQuad))
      ->Insert(0.f, tw::DOLocalRotate(t, spin, 0.7f, tw::RotateMode::FastBeyond360)->SetRelative()->SetEase(tw::Ease::InQuad))
      ->Insert(0.35f, tw::DOScale(t, s0 * 0.8f, 0.35f)->SetEase(tw::Ease::InQuad));
}

void PlayOverlayHandler::AnimateToIncrease(Board* bdA, Board* bdB, Action onComplete) {
  // Without a back panel the jelly goes under the overlay's effects and is not fitted to a cell.
  rt::GameObject* back = bdA && bdA->Panel() ? bdA->Panel()->Item(BoardPanel::TYPE::BACK) : nullptr;
  rt::GameObject* jelly = QVPool::GetItem("JellyBlock", back ? back->transform() : effects);
  if (jelly) {
    jelly->transform()->SetLocalPosition({0, 0, -15});
    if (back) QKVUtils::autoScale(jelly);
    if (bdA && bdB) switch (bdA->GetNeighborDirection(bdB)) {
        case QKV_DIRECTION::UP: PlayState(jelly, "up"); break;
        case QKV_DIRECTION::DOWN: PlayState(jelly, "down"); break;
        case QKV_DIRECTION::LEFT: PlayState(jelly, "left"); break;
        case QKV_DIRECTION::RIGHT: PlayState(jelly, "right"); break;
        default: break;
      }
  }
  // This flight moves nothing; the slot only times the completion and the return of the jelly.
  // Without a jelly the completion still comes after the same half second.
  const int slot = NewFlight(std::move(onComplete), jelly, true);
  const unsigned serial = flights_[static_cast<size_t>(slot)].serial;
  Flying(this, [this, slot, serial] { Land(slot, serial); })->AppendInterval(0.5f);
}

std::pair<float, float> PlayOverlayHandler::RocketControlOffsets(int dx, int dy) {
  // Gives the sideways offsets of the rocket path's two control points, the first from the start
  // and the second from the target. They widen as the columns get closer. For dx = 3 and dy = 2, a
  // is 6 and the result is (-4, 1); dx = -3 mirrors it to (4, -1), and dx = 0 takes the mirrored
  // form too.
  const float a = 9.f - static_cast<float>(std::abs(dx));
  const float ady = static_cast<float>(std::abs(dy));
  float k1, k2;
  if (dy >= 0) {
    k1 = -0.5f * a - 0.5f * ady;
    k2 = 0.5f * a - ady;
  } else {
    k1 = -0.5f * a + 0.5f * ady;
    k2 = 0.5f * a + ady;
  }
  return dx > 0 ? std::pair{k1, k2} : std::pair{-k1, -k2};
}

void PlayOverlayHandler::AnimateFireRocket(rt::GameObject* go, Board* startBoard, Board* target, float startSec,
                                           Action onComplete) {
  if (!go || !startBoard || !target) {
    if (onComplete) onComplete();
    return;
  }
  rt::Transform* t = go->transform();
  Vector3 r0 = t->position();
  r0.z -= 15.f;
  t->SetPosition(r0);
  t->SetLocalEulerAngles({0, 0, 0});
  const Vector3 o0 = t->localScale();
  const auto [c1, c2] = RocketControlOffsets(target->X() - startBoard->X(), target->Y() - startBoard->Y());
  // The end point is fixed at launch, on the rocket's own depth; the path does not follow a target
  // that moves later.
  const Vector3 e{target->Position().x, target->Position().y, r0.z};
  // The rocket is its volley's own: it is not given back.
  const int slot = NewFlight(
      [done = std::move(onComplete), o0, ref = rt::Ref<rt::Transform>(t)] {
        if (rt::Transform* tr = ref.get()) tr->SetLocalScale(o0);
        if (done) done();
      },
      go, false);
  Flight& f = flights_[static_cast<size_t>(slot)];
  const unsigned serial = f.serial;
  // This must come after NewFlight, which switches it off for each new flight.
  f.facesTravel = true;
  // Both control points lie 5 above their ends, so the rocket climbs out and comes down on the
  // target. The negative duration is a speed, so longer paths take longer.
  tw::Tween* path = PathTween(slot, {r0.x + c1, r0.y + 5.f, r0.z}, {e.x + c2, e.y + 5.f, r0.z}, e, -1.1f * PlayLayouts::kSpeedScale);
  Flying(this, [this, slot, serial] { Land(slot, serial); })
      ->Insert(startSec, tw::DOScale(t, o0 * 1.05f, 0.5f * PlayLayouts::kSpeedScale)->SetSpeedBased()->SetEase(tw::Ease::InSine))
      ->Insert(startSec + 0.9f,
               tw::DOScale(t, o0 * 0.95f, 0.2f * PlayLayouts::kSpeedScale)->SetSpeedBased()->SetEase(tw::Ease::OutSine))
      ->Insert(startSec, path->SetEase(tw::Ease::InSine));
}

// The fairy is hidden at once and go returns to the pool a second later. Both are passed as
// references that are checked on use, since either may be destroyed during the wait.
rt::Routine PlayOverlayHandler::AbandonFairy(rt::Ref<rt::GameObject> go, rt::Ref<rt::Transform> fairy) {
  if (rt::Transform* f = fairy.get()) f->gameObject()->SetActive(false);
  co_yield rt::WaitForSeconds{1.f};
  Give(go.get());
}

// ---- The more-moves hand ----

void PlayOverlayHandler::AnimateMoreMoveHand(int move) {
  if (!moreMoveHand) return;
  moreMoveHand->gameObject()->SetActive(true);
  // Only 5 and 3 start an animation; another number just shows the hand.
  if (move == 5) moreMoveHand->Play("5move");
  else if (move == 3) moreMoveHand->Play("play");
}

void PlayOverlayHandler::StopMoreMoveHand() {
  if (moreMoveHand) moreMoveHand->gameObject()->SetActive(false);
}
