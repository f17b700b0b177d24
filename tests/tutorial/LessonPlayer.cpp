/*
 * Drives the overlay through a lesson one script step at a time and reports the first mismatch as
 * text. Play walks the steps in order, waits for the overlay to show a phase it has not seen yet,
 * and hands the step to Act. Act compares the phase with the step, optionally checks its holes,
 * then links or taps and waits for that phase to go. The last phase seen is kept between waits, so
 * each shown phase is matched with one step, and an error ends the run.
 */
#include "LessonPlayer.h"

#include <cstdlib>

#include "runtime/draw/Screen.h"
#include "runtime/tk/UIItem.h"
#include "screens/scene/Scene.h"

namespace tuttest {

using TutorialScript::Kind;
using TutorialScript::Step;

bool IsRing(const std::vector<std::pair<int, int>>& cells) {
  // Three cells can all touch each other, as (2,4), (3,4), (3,5) do, so without this an ordinary
  // short link would count as a ring.
  if (cells.size() < 4) return false;
  auto near = [](std::pair<int, int> a, std::pair<int, int> b) {
    // Diagonal cells are neighbours too; a cell is not its own neighbour.
    return a != b && std::abs(a.first - b.first) <= 1 && std::abs(a.second - b.second) <= 1;
  };
  for (size_t i = 1; i < cells.size(); ++i)
    if (!near(cells[i - 1], cells[i]) && cells[i] != cells[i - 1]) return false;
  return cells.front() == cells.back() || near(cells.back(), cells.front());
}

std::vector<std::pair<int, int>> LinkCells(const Step& step, bool closeRing) {
  std::vector<std::pair<int, int>> out;
  if (step.movable) {
    // Each entry is a cell's index, not a position in pts: {0, 2} over {2,4, 3,4, 4,4} gives (2,4)
    // and (4,4). Indices without a full pair are skipped.
    for (int m : *step.movable)
      if (m >= 0 && 2 * static_cast<size_t>(m) + 1 < step.pts.size())
        out.emplace_back(step.pts[2 * static_cast<size_t>(m)], step.pts[2 * static_cast<size_t>(m) + 1]);
  } else {
    for (size_t i = 0; i + 1 < step.pts.size(); i += 2) out.emplace_back(step.pts[i], step.pts[i + 1]);
  }
  // A table that already repeats its first cell is left alone, or the link would end on that cell
  // twice.
  if (closeRing && IsRing(out) && out.front() != out.back()) out.push_back(out.front());
  return out;
}

bool LessonPlayer::WaitForNewPhase(double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
    TutorialOverlayHandler* o = t_.Overlay();
    if (!TutorialOverlayHandler::IsActive()) return false;
    // Holding last_ keeps the old phase allocated, so a new one cannot reuse its address and pass
    // for it.
    if (o->current && o->current != last_) {
      last_ = o->current;
      TutorialTest::Run(0.35);  // fades and slides end
      return true;
    }
    TutorialTest::Frame();
  }
  return false;
}

std::string LessonPlayer::Placement(const TutorialOverlayHandler::Phase& p) const {
  constexpr float kTolerance = 2.f;  // pixels
  auto describe = [](rt::Vector2 v) {
    std::string out = std::to_string(static_cast<int>(v.x));
    out += ", ";
    out += std::to_string(static_cast<int>(v.y));
    return out;
  };
  auto check = [&](rt::Vector2 hole, rt::Vector2 shown, const std::string& what) -> std::string {
    // Tested before the distance, so a hole that matches an object outside the screen still fails.
    if (shown.x < 0.f || shown.y < 0.f || shown.x > static_cast<float>(rt::Screen::width()) ||
        shown.y > static_cast<float>(rt::Screen::height()))
      return what + " is off the screen at " + describe(shown);
    if (std::abs(hole.x - shown.x) > kTolerance || std::abs(hole.y - shown.y) > kTolerance)
      return what + " shows at " + describe(shown) + ", its hole at " + describe(hole);
    return {};
  };
  if (!p.masks) return "no masks";
  if (p.blks) {
    for (size_t i = 0; i < p.blks->size() && i < p.masks->size(); ++i) {
      const Point c = (*p.blks)[i];
      const std::string e = check(TutorialTest::PointOf((*p.masks)[i].get()), t_.CellPoint(c.X, c.Y),
                                  "cell " + std::to_string(c.X) + "," + std::to_string(c.Y));
      if (!e.empty()) return e;
    }
  } else if (p.focusObj && !p.focusObj->empty() && !p.masks->empty()) {
    rt::GameObject* target = (*p.focusObj)[0].get();
    if (!target) return "a focus object is gone";
    rt::Bounds box = Scene::GetRenderBound(target);
    // One mask covers all the focus objects, so its centre is compared with that of their joint
    // box.
    for (size_t i = 1; i < p.focusObj->size(); ++i)
      if (rt::GameObject* go = (*p.focusObj)[i].get()) box.Encapsulate(Scene::GetRenderBound(go));
    rt::Camera* view = Scene::FindCameraForObject(target);
    if (!view) return target->name() + ": no camera draws it";
    const rt::Vector3 s = view->WorldToScreenPoint(box.center);
    return check(TutorialTest::PointOf((*p.masks)[0].get()), {s.x, s.y}, target->name());
  }
  return {};
}

std::string LessonPlayer::Act(const Step& step) {
  TutorialOverlayHandler* o = t_.Overlay();
  const std::shared_ptr<TutorialOverlayHandler::Phase> p = o->current;
  if (!p) return "no phase shown";
  // Catches an overlay that has run ahead of the script or behind it.
  if (p->text != step.text) return "shows \"" + p->text + "\" for \"" + step.text + "\"";
  if (checkPlacement)
    if (std::string e = Placement(*p); !e.empty()) return e;
  // Two numbers in pts are one cell, which is tapped unless a movable list is given; a link also
  // needs a targeted phase.
  const bool link = step.cells && p->touchOnTarget && (step.movable || step.pts.size() > 2);
  if (link) {
    if (beforeLink) beforeLink(step);
    ++links;
    if (!t_.Link(LinkCells(step, closeRings))) return "the link over the movable cells was refused\n" + t_.BoardText();
  } else {
    ++taps;
    rt::GameObject* target = nullptr;
    if (p->touchOnTarget) {
      if (!p->masks || p->masks->empty() || !(*p->masks)[0]) return "a targeted phase without a mask";
      target = (*p->masks)[0].get();
    } else if (rt::GameObject* next = t_.ShownButton("next")) {
      target = next;
    } else if (rt::GameObject* done = t_.ShownButton("done")) {
      target = done;
    } else if (step.cells && p->masks && !p->masks->empty()) {
      target = (*p->masks)[0].get();
    }
    if (target)
      t_.TapOverlay(target);
    else
      t_.TapAt({12.f, 948.f});  // the curtain, in a corner nothing else covers
  }
  // The local p keeps the phase alive for this comparison. 240 frames are four seconds at the 60 a
  // second WaitForNewPhase counts.
  for (int i = 0; i < 240 && t_.Overlay()->current == p && TutorialOverlayHandler::IsActive(); ++i) TutorialTest::Frame();
  if (t_.Overlay()->current == p) return "the phase did not end";
  return {};
}

std::string LessonPlayer::Play(const TutorialScript::Script& script) {
  int phase = 0;
  for (const Step& step : script.steps) {
    // Other kinds show nothing to act on here and do not advance the phase number in messages.
    if (step.kind != Kind::Phase) continue;
    ++phase;
    const std::string where = script.id + " phase " + std::to_string(phase) + ": ";
    if (!WaitForNewPhase(10.0)) return where + "never shown";
    std::string error = Act(step);
    if (!error.empty()) return where + error;
  }
  if (!t_.WaitForClose(10.0)) return script.id + ": the overlay stays open after the last phase";
  return {};
}

}  // namespace tuttest
