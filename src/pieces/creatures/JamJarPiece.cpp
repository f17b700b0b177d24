/*
 * Fills a jar hit by hit and, once it is destroyed, runs a timed routine that beams at pieces of
 * one colour and hits their cells. The piece record holds stage and colour, and the view copies
 * both through Reset and Fill to answer whether it can be splashed or matched. Each destroyed jar
 * gets a Run holding its view, beams and target cells, so that the routine's own end and a forced
 * stop both clean up through EndRun. Ended runs are kept and reused.
 */
#include "pieces/creatures/JamJarPiece.h"

#include <algorithm>
#include <utility>

#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/QKVRelay.h"
#include "engine/Trackers.h"
#include "framework/pool/QVPool.h"
#include "pieces/effects/CellEffects.h"
#include "runtime/draw/Animator.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Renderer.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/physics/Collider.h"
#include "runtime/tween/Tweens.h"

using Data::PieceCode;
namespace tw = rt::tw;

namespace {
JamJar* ViewOf(const GamePiece* gp) {
  rt::GameObject* go = gp ? gp->GO() : nullptr;
  return go ? go->GetComponent<JamJar>() : nullptr;
}
}  // namespace

JamJarPiece::JamJarPiece() {
  destroyScore = 150;
  isFallable = true;
  isMatchable = true;  // the view's stage answers for the piece
  isDestroyable = true;
  isSplashHitable = true;
  skin.assign(6, "JamJar");
  missionSkin = "JamJar";
}

void JamJarPiece::OnPieceCreate(GamePiece* gp) {
  if (!gp) return;
  // At creation -1 means that no stage was given, while after hits the same value means full, so
  // it must be replaced before the view reads it.
  if (gp->Durability() == -1) gp->SetDurability(kEmpty);
  JamJar* view = ViewOf(gp);
  if (!view) return;
  view->Reset(gp->ColorIndex, gp->Durability());
  // Reset shows an empty jar whatever the stage, so a jar that starts at 1 or lower is filled on
  // top of that.
  if (gp->Durability() <= 1) view->Fill(gp->ColorIndex, gp->Durability());
}

void JamJarPiece::OnHit(GamePiece* gp) {
  // A new jar goes 2, 1, 0, -1 in three hits; at -1 further hits change nothing and make no sound.
  if (!gp || gp->Durability() < 0) return;
  CellEffects::Sound("jamjar_hit");
  gp->SetDurability(gp->Durability() - 1);
  // The colour is taken on the step from 2 to 1 alone, so later hits deepen the fill without
  // recolouring the jar.
  if (gp->Durability() == 1)
    if (const GameManager* gm = GM()) gp->ColorIndex = gm->LastColorIndex;
  if (JamJar* view = ViewOf(gp)) view->Fill(gp->ColorIndex, gp->Durability());
}

int JamJarPiece::OnPieceDestroy(GamePiece* gp, bool, int colorIndex) {
  rt::GameObject* view = gp ? gp->GO() : nullptr;
  std::unique_ptr<Run> run;
  if (spareRuns_.empty()) {
    run = std::make_unique<Run>();
    // A jar can reach every cell: the lists never grow once made.
    run->targets.reserve(GameManager::kCellCount);
    run->beams.reserve(GameManager::kCellCount);
  } else {
    run = std::move(spareRuns_.back());
    spareRuns_.pop_back();
  }
  run->jar.Reset(view);
  if (Block* block = view ? view->GetComponent<Block>() : nullptr) {
    // The routine keeps the view past the record's destroy: the record no longer owns it (so it does
    // not give it back), and it takes no touch meanwhile.
    block->Owner = nullptr;
    if (block->PT) block->PT->SetEnabled(false);
    if (block->BC) block->BC->SetEnabled(false);
  }
  // The Run itself stays at one address while its owning pointer moves between runs_ and
  // spareRuns_, so the routine can hold this raw pointer.
  Run* raw = run.get();
  // Listed before the routine starts, because EndRun looks the run up here even when the routine
  // gives up at once.
  runs_.push_back(std::move(run));
  StartCoroutine(MagicJam(raw, colorIndex));
  return destroyScore;
}

void JamJarPiece::GetTargetBoards(int colorIndex, std::vector<Board*>& out) const {
  out.clear();
  const GameManager* gm = GM();
  if (!gm) return;
  for (int y = GameManager::HEIGHT - 1; y >= 0; --y) {
    for (int x = 0; x < GameManager::WIDTH; ++x) {
      Board* bd = gm->Item(x, y);
      if (!bd->IsFilled()) continue;
      const PieceDefinition* pd = bd->PD();
      if (pd->Is(PieceCode::PackagePiece) || pd->Is(PieceCode::JamJarPiece)) continue;
      if (bd->ColorIndex() == colorIndex && bd->Piece()->IsMatchable()) out.push_back(bd);
    }
  }
}

std::vector<Board*> JamJarPiece::GetTargetBoards(int colorIndex) const {
  std::vector<Board*> out;
  out.reserve(GameManager::kCellCount);
  GetTargetBoards(colorIndex, out);
  return out;
}

// The waits add up to 0.3 + 0.2 + 1 + 1 = 2.5 s before the hits, which carry a 0.1 s delay of
// their own; frame timing can stretch this. With no targets the 1 s of beams drops out.
rt::Routine JamJarPiece::MagicJam(Run* run, int colorIndex) {
  GameManager* gm = GM();
  rt::GameObject* jar = run->jar.get();
  if (!jar || !gm) {
    EndRun(run);
    co_return;
  }
  JamJar* view = jar->GetComponent<JamJar>();
  rt::Transform* t = jar->transform();
  rt::Vector3 raised = t->position();
  raised.z -= 10.f;
  t->SetPosition(raised);
  rt::Vector3 departure = raised;
  departure.z -= 0.1f;
  // Read before any tween runs, so 1.8 and 1.5 are both multiples of the resting size and not of
  // each other.
  const rt::Vector3 scale = t->localScale();
  co_yield rt::WaitForSeconds{kRiseSeconds};

  tw::NewSequence()
      ->Append(tw::DOScale(t, scale * 1.8f, kSwellSeconds)->SetEase(tw::Ease::OutSine))
      ->Append(tw::DOScale(t, scale * 1.5f, kEaseBackSeconds)->SetEase(tw::Ease::InSine))
      ->SetTarget(t);
  // Shorter than the 0.3 s sequence: the beams begin as the jar starts easing back from its
  // largest size.
  co_yield rt::WaitForSeconds{kBeforeBeamsSeconds};

  std::vector<Board*>& targets = run->targets;
  // The cells are chosen once, here; pieces that move or change colour later do not alter the
  // list.
  GetTargetBoards(colorIndex, targets);
  // The beams leave one after another within a second; with no target there is nothing to space.
  const float step = targets.empty() ? 0.f : kBeamSeconds / static_cast<float>(targets.size());
  const rt::Color jam = view ? view->SyrupColor(colorIndex) : rt::Color::white();
  for (Board* target : targets) {
    CellEffects::Sound("jamjar_beam");
    rt::GameObject* beam = QVPool::GetItem("JamBeam", gm->transform());
    if (beam) {
      // Noted in the run as soon as it is taken, so a stop in the middle of the loop still gives
      // it back.
      run->beams.emplace_back(beam);
      beam->transform()->SetPosition(departure + rt::Vector3{0.f, 1.f, 0.f});
      if (auto* sprite = beam->GetComponent<rt::SpriteRenderer>()) sprite->color = jam;
      tw::DOJump(beam->transform(), target->Position(), kBeamJumpHeight, 1, kBeamSeconds)->SetEase(tw::Ease::Linear);
    }
    // Four targets leave 0.25 s apart. The wait also follows the last beam, so the loop takes
    // about 1 s for any number of targets.
    co_yield rt::WaitForSeconds{step};
  }

  if (view) view->CloseCover();
  // The last beam left one step before the loop ended and flies for 1 s, so it lands within this
  // wait.
  co_yield rt::WaitForSeconds{kClosedSeconds};

  tw::DOScale(t, rt::Vector3{0.f, 0.f, 0.f}, kShrinkSeconds)->SetEase(tw::Ease::OutSine);
  for (auto& beam : run->beams)
    if (rt::GameObject* go = beam.get()) {
      // The tween goes first, or it would keep moving an object the pool may have handed out
      // again.
      tw::Kill(go->transform());
      QVPool::Abandon(go);
    }
  // Emptied so that EndRun does not give the same beams back a second time, when they may already
  // serve someone else.
  run->beams.clear();
  // Whatever each cell holds by now.
  for (Board* target : targets) target->Hit(kHitDelay);
  CellEffects::Sound("destroy_normal");
  // Lets the shrink finish before EndRun kills the jar's tweens and returns its view.
  co_yield rt::WaitForSeconds{kShrinkSeconds};
  EndRun(run);
}

void JamJarPiece::EndRun(Run* run) {
  for (auto& beam : run->beams)
    if (rt::GameObject* go = beam.get()) {
      tw::Kill(go->transform());
      if (QVPool::IsOccupied(go)) QVPool::Abandon(go);
    }
  if (rt::GameObject* jar = run->jar.get()) {
    tw::Kill(jar->transform());
    // Given back unless another piece has the view by now.
    Block* block = jar->GetComponent<Block>();
    if (QVPool::IsOccupied(jar) && (!block || !block->Owner)) QVPool::Abandon(jar);
  }
  run->beams.clear();
  // Clearing keeps the reserved room, which is what makes a spare run worth reusing.
  run->targets.clear();
  run->jar.Reset(nullptr);
  const auto at = std::find_if(runs_.begin(), runs_.end(), [run](const std::unique_ptr<Run>& r) { return r.get() == run; });
  if (at == runs_.end()) return;
  spareRuns_.push_back(std::move(*at));
  runs_.erase(at);
}

void JamJarPiece::StopRuns() {
  // Routines stop before their runs are ended, so none can resume on a Run that was emptied. Each
  // EndRun takes its run out of runs_, which ends the loop below.
  StopAllCoroutines();
  while (!runs_.empty()) EndRun(runs_.back().get());
}

void JamJarPiece::OnEnable() {
  // A level reset lays a new board: the beams and hits of a jar of the old one must not reach it.
  gameReadyHandler_ = QKVRelay::OnGameReady.Add([this] { StopRuns(); }, this);
}

void JamJarPiece::OnDisable() {
  QKVRelay::OnGameReady.Remove(gameReadyHandler_);
  gameReadyHandler_ = 0;
  StopRuns();
}

// ---- The view ----

rt::Color JamJar::SyrupColor(int colorIndex) const {
  return colorIndex >= 0 && colorIndex < static_cast<int>(syrupColors.size()) ? syrupColors[static_cast<size_t>(colorIndex)]
                                                                              : rt::Color::white();
}

void JamJar::Reset(int colorIndex, int durability) {
  ColorIndex = colorIndex;
  Durability = durability;
  if (syrub) syrub->color = rt::Color{1.f, 1.f, 1.f, 0.f};
  if (surface) surface->material()->SetColorValue(rt::Color{1.f, 1.f, 1.f, 0.f});
  if (animator) animator->Play("empty");
  if (cover) cover->gameObject()->SetActive(false);
}

void JamJar::Fill(int colorIndex, int durability) {
  ColorIndex = colorIndex;
  Durability = durability;
  if (syrub) syrub->color = SyrupColor(colorIndex);
  // A colour outside the table leaves the surface as it was, whereas the syrup turns white.
  if (surface && colorIndex >= 0 && colorIndex < static_cast<int>(surfaceColors.size()))
    surface->material()->SetColorValue(surfaceColors[static_cast<size_t>(colorIndex)]);
  if (!animator) return;
  if (durability == 1) animator->Play("1st");
  else if (durability == 0) animator->Play("2nd");
  else if (durability == -1) animator->Play("3rd");
}

void JamJar::CloseCover() {
  // Uses the colour stored by the last Fill or Reset; one without a lid sprite keeps the current
  // sprite.
  if (cover && ColorIndex >= 0 && ColorIndex < static_cast<int>(coverSprites.size()))
    cover->SetSprite(atlas, coverSprites[static_cast<size_t>(ColorIndex)]);
  if (animator) animator->Play("4th");
}
