/*
 * Draws a link as pooled two-point segments under the transform that Awake stores. The live line
 * is rebuilt whole on each MakeLine, while the hint adds its segments over time from a coroutine.
 * A fade-out moves the segments from lines_ to fading_, so a new line can be drawn while the old
 * one still fades. The colour tweens of the cycle and the fade-in carry an id derived from the
 * segment's object, which lets them be killed before the segment is faded or given back.
 */
#include "engine/LineHandler.h"

#include "engine/Board.h"
#include "engine/GamePiece.h"
#include "engine/QKVUtils.h"
#include "framework/pool/QVPool.h"
#include "runtime/GameObject.h"
#include "runtime/draw/LineRenderer.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/tween/Tweens.h"

namespace tw = rt::tw;

namespace {

constexpr float kLineZ = 1.f;
const rt::Color kWhiteLine = rt::Color32{255, 255, 255, 204};

long long SegmentTweenId(const rt::LineRenderer* segment) { return QKVUtils::ViewTweenId(segment->gameObject(), 0); }

// A segment without a LineSegment component falls back to a width of 1.
float WidthUnit(const rt::LineRenderer* segment) {
  const auto* s = segment->gameObject()->GetComponent<LineSegment>();
  return s ? s->widthUnit : 1.f;
}

void Bounce(Board* b) {
  if (b && b->Piece()) b->Piece()->Bounce();
}

}  // namespace

void LineHandler::Awake() {
  myTransform = transform();
  fadeOutId_ = QKVUtils::ViewTweenId(this, 0);
}

// The thresholds are tested from the highest down, so 8 cells fail the first test and take
// colors[1].
rt::Color LineHandler::ColorOf(int n) const {
  if (n >= 10) return colors[2];
  if (n >= 7) return colors[1];
  if (n >= 5) return colors[0];
  return kWhiteLine;
}

// Angles grow in steps of 45 from UP at 0, so a step to the left gives 90 and one to the right
// 270. A null a, or cells that are not neighbours, give 0.
rt::Vector3 LineHandler::GetAngles(const Board* a, const Board* b) {
  float z = 0.f;
  switch (a ? a->GetNeighborDirection(b) : QKV_DIRECTION::NONE) {
    case QKV_DIRECTION::UP: z = 0.f; break;
    case QKV_DIRECTION::UPLEFT: z = 45.f; break;
    case QKV_DIRECTION::LEFT: z = 90.f; break;
    case QKV_DIRECTION::DOWNLEFT: z = 135.f; break;
    case QKV_DIRECTION::DOWN: z = 180.f; break;
    case QKV_DIRECTION::DOWNRIGHT: z = 225.f; break;
    case QKV_DIRECTION::RIGHT: z = 270.f; break;
    case QKV_DIRECTION::UPRIGHT: z = 315.f; break;
    case QKV_DIRECTION::NONE: break;
  }
  return {0.f, 0.f, z};
}

rt::LineRenderer* LineHandler::TakeSegment(const Board* a, const Board* b) {
  auto* segment = QVPool::GetItem<rt::LineRenderer>("LineRenderer", myTransform);
  if (!segment) return nullptr;
  rt::Transform* t = segment->transform();
  t->SetLocalPosition(rt::Vector3::zero());
  t->SetLocalScale({1, 1, 1});
  segment->useWorldSpace = false;
  segment->SetPositionCount(2);
  segment->SetPosition(0, {a->LocalPosition().x, a->LocalPosition().y, kLineZ});
  segment->SetPosition(1, {b->LocalPosition().x, b->LocalPosition().y, kLineZ});
  const float w = WidthUnit(segment);
  segment->SetWidth(w, w);
  return segment;
}

void LineHandler::GiveBack(rt::LineRenderer* segment) {
  // The cycling tween of a long line has no end of its own; left alive, it would go on recolouring
  // a segment that is back in the pool.
  tw::Kill(SegmentTweenId(segment));
  QVPool::Abandon(segment->gameObject());
}

void LineHandler::ResetLine() {
  for (rt::LineRenderer* segment : lines_) GiveBack(segment);
  lines_.clear();
  for (SelectLine* sparkle : effects_) QVPool::Abandon(sparkle->gameObject());
  effects_.clear();
}

void LineHandler::MakeLine(std::span<Board* const> cells) {
  ResetLine();
  const int n = static_cast<int>(cells.size());
  if (n < 2 || !myTransform) return;
  const rt::Color color = ColorOf(n);
  // n cells make n - 1 pairs: 5 cells give 4 segments, each with its sparkle. A pair the pool has
  // no segment for is skipped, sparkle included.
  for (int i = 0; i + 1 < n; ++i) {
    const Board* a = cells[static_cast<size_t>(i)];
    const Board* b = cells[static_cast<size_t>(i) + 1];
    rt::LineRenderer* segment = TakeSegment(a, b);
    if (!segment) continue;
    if (n >= 10) {
      // The cycle starts on the colour it ends on, so the loop restarts without a jump; one round
      // takes 3 x 0.4 = 1.2 seconds.
      segment->SetColors(colors[2], colors[2]);
      tw::NewSequence()
          ->Append(tw::DOColor(segment, colors[0], kCycleStepSeconds)->SetEase(tw::Ease::Linear))
          ->Append(tw::DOColor(segment, colors[1], kCycleStepSeconds)->SetEase(tw::Ease::Linear))
          ->Append(tw::DOColor(segment, colors[2], kCycleStepSeconds)->SetEase(tw::Ease::Linear))
          ->SetLoops(-1)
          ->SetId(SegmentTweenId(segment))
          ->SetTarget(segment->gameObject());
    } else {
      segment->SetColors(color, color);
    }
    lines_.push_back(segment);
    if (n < 5) continue;
    if (auto* sparkle = QVPool::GetItem<SelectLine>("SelectLine", segment->transform())) {
      rt::Transform* st = sparkle->transform();
      // TakeSegment put the segment at local zero, so the midpoint in board coordinates also holds
      // inside the segment: cells at (0, 0) and (2, 0) put the sparkle at (1, 0).
      const rt::Vector3 mid = (a->LocalPosition() + b->LocalPosition()) * 0.5f;
      st->SetLocalPosition({mid.x, mid.y, 0.f});
      st->SetLocalRotation(rt::Quaternion::Euler(GetAngles(a, b)));
      if (sparkle->flare) sparkle->flare->gameObject()->SetActive(n >= 10);
      effects_.push_back(sparkle);
    }
  }
}

void LineHandler::MakeLineFadeIn(std::span<Board* const> cells, float delay) {
  ResetLine();
  if (cells.size() <= 1) return;
  StopLineRoutine();
  // The coroutine gets its own copy of the cells, because the caller's span may be gone by the
  // time a later step reads it.
  lineRoutine = StartCoroutine(CoFadeIn(std::vector<Board*>(cells.begin(), cells.end()), delay));
}

rt::Routine LineHandler::CoFadeIn(std::vector<Board*> cells, float delay) {
  for (size_t i = 0; i + 1 < cells.size(); ++i) {
    // Each step pops the cell that starts the segment, so the last cell of the link is not popped.
    // With 4 cells, segments appear at about 0, 1 and 2 times the delay.
    Bounce(cells[i]);
    if (rt::LineRenderer* segment = TakeSegment(cells[i], cells[i + 1])) {
      segment->SetColors(rt::Color{1, 1, 1, 0}, rt::Color{1, 1, 1, 0});
      tw::DOColor(segment, kWhiteLine, kFadeInSeconds)->SetId(SegmentTweenId(segment));
      lines_.push_back(segment);
    }
    co_yield rt::WaitForSeconds{delay};
  }
}

void LineHandler::StopLineRoutine() {
  if (lineRoutine) StopCoroutine(lineRoutine);
  lineRoutine = {};
}

void LineHandler::ResetLineFadeOut(std::span<Board* const> cells) {
  // A fade still running ends first, so each fade gives back exactly its own segments.
  tw::Complete(fadeOutId_, true);
  // The segments change owner here: from now on ResetLine no longer reaches them, and only this
  // fade's completion gives them back.
  fading_.swap(lines_);
  lines_.clear();
  tw::Sequence* seq = tw::NewSequence();
  for (size_t i = 0; i < fading_.size(); ++i) {
    rt::LineRenderer* segment = fading_[i];
    // A fade-in may still be running on this segment and would write its colour against the
    // fade-out.
    tw::Kill(SegmentTweenId(segment));
    segment->SetColors(rt::Color::white(), rt::Color::white());
    // Everything is inserted at time 0, so all segments fade together and all pops happen at once,
    // unlike the staggered fade-in.
    seq->Insert(0.f, tw::DOColor(segment, rt::Color{1, 1, 1, 0}, kFadeOutSeconds));
    Board* cell = i < cells.size() ? cells[i] : nullptr;
    seq->InsertCallback(0.f, [cell] { Bounce(cell); });
  }
  seq->SetId(fadeOutId_)->SetTarget(this)->OnComplete([this] {
    for (rt::LineRenderer* segment : fading_) QVPool::Abandon(segment->gameObject());
    fading_.clear();
  });
}
