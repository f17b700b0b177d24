/*
 * Turns a released link into tokens, splash hits and sounds. Both token makers first pass a token
 * already on the cell to the controller's queue through QueueResident, then set the new one; a
 * line link leaves its token lying, while a closed loop queues its own at once. SplashHit gathers
 * its cells with GetAroundBoards and gives each a delay. Delayed placements and sound runs are
 * tweens under the id from MoveTweenId, so they can be ended together.
 */
#include "engine/MatchResolution.h"

#include <algorithm>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GameManager.h"
#include "engine/LinkRules.h"
#include "engine/PanelDefinition.h"
#include "engine/QKVUtils.h"
#include "framework/sound/QVSound.h"
#include "framework/sound/QVSoundHelper.h"
#include "runtime/tween/Tweens.h"

using Data::PanelCode;
namespace tw = rt::tw;

namespace {

constexpr float kLoopTokenWait = 0.4f;
constexpr const char* kCreateClip = "create_linebreaker";

// A token already lying on the cell fires first: queued, shown waiting and taken off the cell.
void QueueResident(GameManager* gm, Board* bd) {
  // The pointer is read before RemoveBreaker, since the queue still needs the token after the cell
  // has given it up.
  LineBreaker* old = bd->Breaker();
  if (!old) return;
  gm->PerformPowerWaitingQueue().push_back(old);
  old->WaitingDestroy(0.f);
  bd->RemoveBreaker();
}

// The placing step of a line link's token.
void PlaceLineToken(GameManager* gm, Board* last, LineBreaker::TYPE type) {
  // Has to come before ResetBreaker, or the old token would be replaced without ever being queued.
  QueueResident(gm, last);
  last->ResetBreaker(type);
  QVSoundHelper::Play(kCreateClip, false, 1.f);
}

bool IsCave(const Board* b) { return b->PND() && b->PND()->Is(PanelCode::CavePanel); }

// Whether the base cell's edge blocker on that side separates it from its neighbour.
bool EdgeCut(const Board* base, QKV_DIRECTION d) {
  switch (d) {
    case QKV_DIRECTION::UP: return base->IsBlockedUp();
    case QKV_DIRECTION::DOWN: return base->IsBlockedDown();
    case QKV_DIRECTION::LEFT: return base->IsBlockedLeft();
    case QKV_DIRECTION::RIGHT: return base->IsBlockedRight();
    default: return true;  // diagonals are never splashed
  }
}

}  // namespace

long long MatchResolution::MoveTweenId(const GameManager* gm) { return QKVUtils::ViewTweenId(gm, 6); }

void MatchResolution::CreateLineBreaker(GameManager* gm, std::span<Board* const> link, float delay) {
  // More than 4 cells also means the link is not empty, so back() is valid.
  if (!gm || link.size() <= 4) return;
  Board* last = link.back();
  // Worked out now, while the link can still be read. The callback carries only the last cell and
  // the type's number, because the span does not own its cells and the caller may reuse them
  // before the delay ends.
  const LineBreaker::TYPE type = LinkRules::GetLineBreakerType(link);
  const int code = static_cast<int>(type);
  if (delay <= 0.f) {
    PlaceLineToken(gm, last, type);
    return;
  }
  tw::NewSequence()
      ->AppendInterval(delay)
      ->AppendCallback([last, code] {
        // The controller is looked up again when the delay ends, and nothing is placed if there is
        // none by then.
        if (GameManager* m = QKVUtils::GM) PlaceLineToken(m, last, static_cast<LineBreaker::TYPE>(code));
      })
      ->SetId(MoveTweenId(gm))
      ->SetTarget(gm);
}

void MatchResolution::CreateLineBreakerByRoundMatch(GameManager* gm, std::span<Board* const> link,
                                                    std::span<Board* const> enclosed) {
  if (!gm || link.empty()) return;
  const LineBreaker::TYPE type = LinkRules::GetRoundMatchType(link);
  // One sound for the whole loop, played even when it encloses no cell.
  QVSoundHelper::Play(kCreateClip, false, 1.f);
  for (Board* bd : enclosed) {
    QueueResident(gm, bd);
    bd->ResetBreaker(type);
    // The new token is queued and taken off again, so the cell ends up without one. A cell that
    // already held a token adds two queue entries, the old one first.
    if (LineBreaker* token = bd->Breaker()) {
      gm->PerformPowerWaitingQueue().push_back(token);
      token->WaitingDestroy(kLoopTokenWait);
      bd->RemoveBreaker();
    }
  }
}

void MatchResolution::GetAroundBoards(std::span<Board* const> baseBoards, bool caveRepeats, std::vector<Splash>& out) {
  out.clear();
  for (size_t i = 0; i < baseBoards.size(); ++i) {
    const Board* base = baseBoards[i];
    for (Board* nb : base->Neighbours()) {
      const QKV_DIRECTION d = base->GetNeighborDirection(nb);
      if (!LinkRules::IsOrthogonal(d)) continue;
      if (std::find(baseBoards.begin(), baseBoards.end(), nb) != baseBoards.end()) continue;
      // The first linked cell that reaches a neighbour sets its index, and with it the delay of
      // its hit.
      const bool seen = std::any_of(out.begin(), out.end(), [nb](const Splash& s) { return s.first == nb; });
      // With caveRepeats, a cave beside linked cells 2 and 3 is listed twice, with indices 2 and
      // 3, and so is hit twice.
      if (seen && !(caveRepeats && IsCave(nb))) continue;
      // A cut neighbour is not recorded, so a later linked cell with an open edge to it can still
      // add it.
      if (EdgeCut(base, d)) continue;
      out.emplace_back(nb, static_cast<int>(i));
    }
  }
}

void MatchResolution::SplashHit(GameManager* gm, std::span<Board* const> baseBoards, float roundMatchDelay,
                                std::vector<Splash>& targets) {
  if (!gm || baseBoards.empty()) return;
  GetAroundBoards(baseBoards, true, targets);
  const int matchColor = baseBoards.front()->ColorIndex();
  for (const auto& [cell, i] : targets) {
    // With startDelay 0.1 and sequenceDelay 0.05, a neighbour found from linked cell 3 is hit at
    // 0.25 s. For a loop with roundMatchDelay 0.5 each cell is hit at 0.6 s, whatever its index.
    const float delay = roundMatchDelay > 0.f ? gm->startDelay + roundMatchDelay
                                              : gm->startDelay + gm->sequenceDelay * static_cast<float>(i);
    cell->SplashHit(delay, matchColor);
  }
}

void MatchResolution::PlaySoundSequence(GameManager* gm, const char* clipName, int count, float delay, float volume) {
  if (!gm || count <= 0 || !QVSoundHelper::EnableSFX()) return;
  // In runs of at most a pooled sequence's kept room, each delayed to its place, so a long link's
  // sounds do not grow a sequence's list mid-frame.
  constexpr int kPerRun = static_cast<int>(tw::Sequence::kRoomForItems);
  for (int first = 0; first < count; first += kPerRun) {
    tw::Sequence* run = tw::NewSequence();
    const int last = std::min(count, first + kPerRun);
    for (int i = first; i < last; ++i) {
      // The callback keeps the pointer and not the text, so clipName must outlive the last sound,
      // as a string literal does.
      run->AppendCallback([clipName, volume] { QVSound::Instance()->Play(clipName, volume, false, 1.f); });
      // No interval follows a run's last sound, because the next run's own start delay supplies
      // that gap. With runs of 8, sound 8 opens the second run at 8 x delay, one delay after sound
      // 7.
      if (i + 1 < last) run->AppendInterval(delay);
    }
    if (first > 0) run->SetDelay(delay * static_cast<float>(first));
    run->SetId(MoveTweenId(gm))->SetTarget(gm);
  }
}
