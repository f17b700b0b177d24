/*
 * Collects match colours in a jar's view and plays the explosion of a full jar. ShowHitEffect
 * hands the colour to the CandyJar on the panel's front item, whose flags IsExplodable reads back;
 * the kind object serves all jars of the level, so the colours are kept on the view. The explosion
 * is a coroutine of the kind, which OnGameReady and OnDisable stop. PuddingAnimation stands apart
 * from the jar and only tweens the scale of the object it sits on.
 */
#include "pieces/blockers/CandyJarPanel.h"

#include <algorithm>
#include <string>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GameManager.h"
#include "engine/PuzzleLog.h"
#include "engine/QKVRelay.h"
#include "framework/pool/QVPool.h"
#include "leveldata/LevelTree.h"
#include "pieces/effects/CellEffects.h"
#include "pieces/effects/ParticlePlayer.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Animator.h"
#include "runtime/tween/Tweens.h"

namespace tw = rt::tw;

namespace {
// Answers null for a missing record, a missing front view or a view without a CandyJar, so each
// caller checks the result.
CandyJar* JarView(BoardPanel* bp) {
  rt::GameObject* view = bp ? bp->Item(BoardPanel::TYPE::FRONT) : nullptr;
  return view ? view->GetComponent<CandyJar>() : nullptr;
}
bool IsPieceColor(int colorIndex) { return colorIndex >= 0 && colorIndex < Data::kColorCodeMax; }
}  // namespace

// ---- The kind ----

CandyJarPanel::CandyJarPanel() : ConstantPanel(Data::PanelCode::CandyJarPanel) {
  hasDefaultPanel = true;
  isFront = true;
  destroyScore = 1000;
  skin = {"CandyJar1"};
}

float CandyJarPanel::ShowHitEffect(BoardPanel* bp, int matchColorIndex) {
  // An exploding jar takes no colour; the returned second matches the wait in CoShowRainbowEffect
  // before the burst.
  if (bp->Durability() < 0) return kFullSeconds;
  if (CandyJar* jar = JarView(bp)) jar->SetColor(matchColorIndex);
  return 0.f;
}

bool CandyJarPanel::IsExplodable(BoardPanel* bp) {
  const CandyJar* jar = JarView(bp);
  return jar && jar->IsCollectColor();
}

rt::Coroutine CandyJarPanel::ShowRainbowEffect(Board* bd) { return StartCoroutine(CoShowRainbowEffect(bd)); }

rt::Routine CandyJarPanel::CoShowRainbowEffect(Board* bd) {
  if (!bd) co_return;
  if (CandyJar* jar = JarView(bd->Panel())) jar->PlayAnim("full");
  CellEffects::Sound("candyjar_full");
  co_yield rt::WaitForSeconds{kFullSeconds};
  if (GameManager* gm = GM())
    if (auto* burst = QVPool::GetItem<ParticlePlayer>("CandyJarCrash", gm->transform())) {
      burst->transform()->SetPosition(bd->Position());
      burst->Play(true);
    }
  float delay = kFirstRingDelay;
  for (int ring = 1; ring <= kRings; ++ring) {
    // Delays count from the burst: ring 1 hits after 0.35 s, ring 2 after 0.45 s and ring 8 after
    // 1.05 s.
    delay += kRingStep;
    // The hits are delayed, so none of them starts another ring on this list meanwhile.
    std::vector<Board*>& cells = ringCells_;
    bd->GetBoardsFromArea(ring - 1, ring, cells);
    if (cells.empty()) break;
    for (Board* b : cells) b->Hit(delay);
  }
  // The hits are only scheduled above, so the routine stays alive until the last of them is due.
  // If ring 4 is empty, delay is already 0.65 s, just past ring 3 at 0.55 s.
  co_yield rt::WaitForSeconds{delay};
}

void CandyJarPanel::OnEnable() { QKVRelay::OnGameReady.Add([this] { OnGameReady(); }, this); }

void CandyJarPanel::OnGameReady() {
  // A level set up again leaves no ring of an explosion of the level before.
  StopAllCoroutines();
  GameManager* gm = GM();
  if (!gm) return;
  const std::vector<Board*> jars = gm->GetBoards(Data::PanelCode::CandyJarPanel);
  if (jars.empty()) return;
  std::array<bool, CandyJar::kSlots> made{};
  // Colours outside the slots are dropped here, which keeps the index within the array.
  auto note = [&made](int c) {
    if (c >= 0 && c < CandyJar::kSlots) made[static_cast<size_t>(c)] = true;
  };
  for (int c : gm->ColorIndices()) note(c);
  // The laid pieces count as well, because a colour without weight can still be matched from the
  // starting board. IsFilled comes first, so PD() is read only on a filled cell.
  for (Board* b : gm->Boards())
    if (b->IsFilled() && b->PD()->isMatchable) note(b->ColorIndex());
  for (Board* b : jars) {
    CandyJar* jar = JarView(b->Panel());
    if (!jar) continue;
    for (int c : jar->colorIndexs) {
      // With colours 0 to 3 made, only 4 gets past this line, and the jar then needs just the
      // other four.
      if (c >= 0 && c < CandyJar::kSlots && made[static_cast<size_t>(c)]) continue;
      if (!jar->StartWith(c)) continue;
      const Data::Level* level = gm->CurrentLevel();
      PuzzleLog::ErrorOnce("level " + (level ? level->key : std::string()) + ": the candy jar at " + b->PT.ToString() +
                           " needs colour " + std::to_string(c) + ", which the level never makes; the jar starts with it.");
    }
  }
}

void CandyJarPanel::OnDisable() {
  QKVRelay::OnGameReady.RemoveOwner(this);
  StopAllCoroutines();
}

// ---- The view ----

void CandyJar::Init() {
  if (!animator) animator = gameObject()->GetComponentInChildren<rt::Animator>(true);
}

void CandyJar::OnEnable() {
  Panel::OnEnable();
  // This wipes colours given by StartWith too, so OnGameReady can prepare a jar only after its
  // view has become active.
  _getColors.fill(false);
  colorIndexs = {0, 1, 2, 3, 4};
  SetImage();
}

void CandyJar::SetImage() {
  for (size_t i = 0; i < colorObjs.size(); ++i)
    if (rt::GameObject* go = colorObjs[i]) go->SetActive(i < _getColors.size() && _getColors[i]);
}

void CandyJar::SetColor(int colorIndex) {
  // -1 is the ordinary case of a hit without a match colour and stays out of the log; it then
  // finds no slot below.
  if (colorIndex != -1 && !IsPieceColor(colorIndex))
    PuzzleLog::ErrorOnce("CandyJar.SetColor : colour " + std::to_string(colorIndex) +
                         " is no piece colour; the jar takes nothing.");
  const auto slot = std::find(colorIndexs.begin(), colorIndexs.end(), colorIndex);
  if (slot == colorIndexs.end()) return;
  // The flag belongs to the slot's position in colorIndexs, not to the colour number; the two
  // agree only while the list is 0 to 4.
  const size_t i = static_cast<size_t>(slot - colorIndexs.begin());
  if (_getColors[i]) return;
  _getColors[i] = true;
  SetImage();
  CellEffects::Sound("candyjar_hit");
  PlayAnim("hit");
}

bool CandyJar::StartWith(int colorIndex) {
  const auto slot = std::find(colorIndexs.begin(), colorIndexs.end(), colorIndex);
  if (slot == colorIndexs.end()) return false;
  _getColors[static_cast<size_t>(slot - colorIndexs.begin())] = true;
  SetImage();
  return true;
}

bool CandyJar::IsCollectColor() const {
  // As many slots as there are colour objects, never more than the jar has.
  const size_t n = std::min(colorObjs.size(), _getColors.size());
  // With three colour objects, slots 0 to 2 decide and the other two are ignored.
  for (size_t i = 0; i < n; ++i)
    if (!_getColors[i]) return false;
  return true;
}

void CandyJar::PlayAnim(std::string_view clipName) {
  // A view whose animator lacks the clip simply skips it, so a jar without "hit" or "full" still
  // collects and bursts.
  if (animator && animator->HasState(clipName)) animator->Play(clipName);
}

// ---- Wobble ----

void PuddingAnimation::Awake() {
  transformCache = transform();
  // Taken once at creation, before any wobble has changed the scale; Reset and
  // TweenScaleToOriginal both return to it.
  originalScale = transformCache->localScale();
}

void PuddingAnimation::Do(rt::GameObject* target) {
  if (!target) return;
  if (auto* p = target->GetComponent<PuddingAnimation>()) {
    // The waiting routine is stopped first, or its delayed height tween would start on top of the
    // new wobble. The tweens themselves are killed at the start of CoWobble.
    p->StopAllCoroutines();
    p->StartCoroutine(p->CoWobble());
    return;
  }
  target->AddComponent<PuddingAnimation>();  // it starts itself when it becomes active
}

void PuddingAnimation::OnEnable() {
  StopAllCoroutines();
  StartCoroutine(CoWobble());
}

void PuddingAnimation::OnDisable() { Reset(); }

void PuddingAnimation::Reset() {
  StopAllCoroutines();
  if (!transformCache) return;
  // The tweens must end before the scale is restored, or a looping one would overwrite it on its
  // next step.
  tw::Kill(transformCache);
  transformCache->SetLocalScale(originalScale);
}

void PuddingAnimation::TweenScaleToOriginal() {
  if (transformCache) tw::DOScale(transformCache, originalScale, duration * 0.5f);
}

rt::Routine PuddingAnimation::CoWobble() {
  rt::Transform* t = transformCache;
  if (!t) co_return;
  tw::Kill(t);
  // Each swing takes half of duration: with 1.2 s the width needs 0.6 s, and the height starts 0.1
  // s later. The loops go on after this routine has ended, so stopping coroutines alone does not
  // stop the wobble.
  tw::Tween* x = tw::DOScaleX(t, targetScale.x, duration * 0.5f)->SetEase(ease);
  if (!playOnce) x->SetLoops(-1, tw::LoopType::Yoyo);
  co_yield rt::WaitForSeconds{yDelay};
  tw::Tween* y = tw::DOScaleY(t, targetScale.y, duration * 0.5f)->SetEase(ease);
  if (playOnce)
    y->OnComplete([this] { TweenScaleToOriginal(); });
  else
    y->SetLoops(-1, tw::LoopType::Yoyo);
}
