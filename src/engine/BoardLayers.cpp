// The cell's own layers: the shaded floor, the sticks on its top and right edges, the portal, the
// picture-puzzle fragment, the two markers, and the loop-enclosure test.
#include <algorithm>
#include <string>

#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/Puzzle.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "engine/Trackers.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSoundHelper.h"
#include "pieces/effects/ParticlePlayer.h"
#include "pieces/belts/Portal.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/tween/Tweens.h"

using Pallomir::Diagnostics::Debugger;

namespace {

// "Shaded1", "Blocker4", ...: a layer of durability d shows the template of its name and d + 1.
std::string LayerTemplate(const char* name, int durability) { return name + std::to_string(durability + 1); }

// Slot 0 is the top edge, where a stick keeps its template's own orientation. Slot 1 is the right
// edge, reached by turning the same template 270 degrees about z. Both values are built once, so
// handing out references is fine.
const rt::Quaternion& StickRotation(int slot) {
  static const rt::Quaternion kTop = rt::Quaternion::identity();
  static const rt::Quaternion kRight = rt::Quaternion::Euler(0, 0, 270);
  return slot == 0 ? kTop : kRight;
}

// Starts the colour of the first main and the first sub particle system.
void TintParticles(ParticlePlayer* p, const rt::Color& c) {
  // An empty list or a null first entry is passed over, so an effect without particle systems
  // plays in its own colours.
  if (!p->particleSystems.empty() && p->particleSystems.front()) p->particleSystems.front()->startColor = c;
  if (!p->subParticleSystems.empty() && p->subParticleSystems.front()) p->subParticleSystems.front()->startColor = c;
}

}  // namespace

// ---- Shaded floor ----

void Board::SetShadedDurability(int value) {
  // Anything lower folds into -1, the value for no layer, so lowering an absent layer again
  // compares equal and ends two lines below without event or effect.
  const int v = std::max(-1, value);
  const int old = shadedDurability_;
  if (v == old) return;
  QKVRelay::FireOnChangeRemainShade();
  // Sound and crumbs belong to a loss during play. Filling the cell outside the PLAY state, or
  // raising the value, changes the layer silently.
  if (gm_ && gm_->State() == QKV_GAMESTATE::PLAY && v < old && old >= 0) {
    QVSoundHelper::Play("destroy_shaded", false, 1.f);
    if (auto* p = QVPool::GetItem<ParticlePlayer>("CottonCandyCrash", Parent())) {
      // The last layer breaks fainter: going from 0 to -1 plays at alpha 0.7, going from 1 to 0 at
      // full alpha.
      TintParticles(p, rt::Color{1, 1, 1, old == 0 ? 0.7f : 1.f});
      p->transform()->SetLocalPosition(localPosition_);
      p->Play(true);
    }
  }
  // Stored before the redraw, because UpdateShaded picks its template from this field.
  shadedDurability_ = v;
  UpdateShaded();
}

// Gives the old view back to the pool and fetches the one for the current durability, so it can be
// called at any time to redraw. Durability 1 shows "Shaded2"; below zero the cell is left without
// a floor view. The offset of four cell sizes in z sets the floor apart from the cell's own depth.
void Board::UpdateShaded() {
  if (rt::GameObject* old = shaded_.get()) QVPool::Abandon(old);
  shaded_.Reset();
  if (shadedDurability_ < 0) return;
  rt::GameObject* view = QVPool::GetItem(LayerTemplate("Shaded", shadedDurability_), Parent());
  if (!view) return;
  view->transform()->SetLocalPosition(localPosition_ + rt::Vector3{0, 0, 4.f * Size()});
  QKVUtils::autoScale(view);
  shaded_.Reset(view);
}

// ---- Sticks ----

void Board::StickSetter(int slot, int value) {
  // A reference, so that one body serves both edges and the assignment near the end reaches the
  // right field.
  int& durability = slot == 0 ? blockerHDurability_ : blockerVDurability_;
  // A permanent stick ignores hits and setter calls alike. ResetStickBlocker writes the fields
  // directly and so is not held back by this test.
  if (durability == kPermanentStick) return;
  const int v = std::max(-1, value);
  const int old = durability;
  if (v == old) return;
  rt::GameObject* view = blockers_[static_cast<size_t>(slot)].get();
  // The effect is placed at the stick's image, so it has to run while the old view is still in its
  // slot; ReplaceStickView gives that view back to the pool.
  if (gm_ && gm_->State() == QKV_GAMESTATE::PLAY && v < old && old >= 0 && view) {
    QVSoundHelper::Play("destroy_stick", false, 1.f);
    // Named after the durability being lost: a stick going from 1 to 0 plays "CandyStickCrash2".
    if (auto* p = QVPool::GetItem<ParticlePlayer>(LayerTemplate("CandyStickCrash", old), Parent())) {
      p->transform()->SetLocalRotation(StickRotation(slot));
      rt::GameObject* image = view->FindInChildren("Image");
      p->transform()->SetPosition((image ? image : view)->transform()->position());
      p->Play(true);
    }
  }
  durability = v;
  ReplaceStickView(slot, v);
}

void Board::SetBlockerHDurability(int value) { StickSetter(0, value); }
void Board::SetBlockerVDurability(int value) { StickSetter(1, value); }
void Board::UpdateBlockerH() { ReplaceStickView(0, blockerHDurability_); }
void Board::UpdateBlockerV() { ReplaceStickView(1, blockerVDurability_); }

// Swaps the view of one edge without touching the durability field or playing an effect. That
// makes it fit for plain redraws as well as for hits. A durability below zero, or a pool that
// returns nothing, leaves the slot empty.
void Board::ReplaceStickView(int slot, int durability) {
  auto& ref = blockers_[static_cast<size_t>(slot)];
  if (rt::GameObject* old = ref.get()) QVPool::Abandon(old);
  ref.Reset();
  if (durability < 0) return;
  rt::GameObject* view = QVPool::GetItem(LayerTemplate("Blocker", durability), Parent());
  if (!view) return;
  rt::Transform* t = view->transform();
  t->SetLocalRotation(StickRotation(slot));
  t->SetLocalPosition(localPosition_);
  // The offset is in the view's own space, so the view's rotation carries it to the proper edge:
  // (0, 0.35) stays above the centre for slot 0 and turns into (0.35, 0) for slot 1.
  if (rt::GameObject* image = view->FindInChildren("Image")) image->transform()->SetLocalPosition({0, 0.35f, -4.f});
  if (auto* tracker = view->GetComponent<PanelTracker>()) tracker->PT = PT;
  QKVUtils::autoScale(view);
  rt::Vector3 s = t->localScale();
  // Stretches the stick by 8 percent along its own length. It multiplies the scale that autoScale
  // left, so it has to follow that call.
  s.x *= 1.08f;
  t->SetLocalScale(s);
  ref.Reset(view);
}

// Sets both edges outright, past the permanent-stick test, the lower limit and the crash effects
// of StickSetter. Both views are rebuilt even when the values are the same as before.
void Board::ResetStickBlocker(int hIndex, int vIndex) {
  blockerHDurability_ = hIndex;
  blockerVDurability_ = vIndex;
  UpdateBlockerH();
  UpdateBlockerV();
}

// A cell stores just its top and right sticks, so its lower edge is the top edge of the cell
// below. At the rim of the board there is no such cell and the edge counts as open.
bool Board::IsBlockedDown() const {
  const Board* b = Bottom();
  return b && b->IsBlockedUp();
}

bool Board::IsBlockedLeft() const {
  const Board* l = Left();
  return l && l->IsBlockedRight();
}

namespace {
// A missing neighbour counts as having no stick, which lets the corner tests below name cells
// beyond the rim.
bool H(const Board* b) { return b && b->IsBlockedUp(); }
bool V(const Board* b) { return b && b->IsBlockedRight(); }
}  // namespace

// A diagonal step has two routes around the corner, and it is blocked when both are closed. Up
// then right crosses this cell's top edge and the right edge of the cell above; right then up
// crosses this cell's right edge and the top edge of the right neighbour. A single stick on this
// cell's top closes the first route alone, so the step stays open. The other three corners follow
// the same pattern.
bool Board::IsBlockedUpRight() const { return (H(this) || V(Top())) && (V(this) || H(Right())); }
bool Board::IsBlockedUpLeft() const { return (H(this) || V(TopLeft())) && (V(Left()) || H(Left())); }
bool Board::IsBlockedDownRight() const { return (H(Bottom()) || V(Bottom())) && (V(this) || H(BottomRight())); }
bool Board::IsBlockedDownLeft() const { return (H(Bottom()) || V(BottomLeft())) && (V(Left()) || H(BottomLeft())); }

void Board::HitBlocker(QKV_DIRECTION dir, float delay) {
  if (delay <= 0.f) {
    DestroyBlocker(dir);
    return;
  }
  // Durabilities only go down in play (a level set-up starts a new generation), so with no stick in
  // reach now the delayed hit would find none either: a ray crossing open cells schedules nothing.
  if (!HasStickToward(dir)) return;
  // Like a delayed hit, it belongs to the cell's level: after the cell is reset for another it does nothing.
  const unsigned generation = generation_;
  rt::tw::NewSequence()
      ->AppendInterval(delay)
      ->AppendCallback([this, dir, generation] {
        // The generation was copied when the hit was scheduled; a differing number means the cell
        // has since been set up anew, and its new sticks must not suffer.
        if (generation == generation_) DestroyBlocker(dir);
      })
      ->SetTarget(gm_);
}

// Looks at the same edges that DestroyBlocker would lower for this direction. The two switches
// have to stay in step, or HitBlocker would drop delayed hits that still had a target.
bool Board::HasStickToward(QKV_DIRECTION dir) const {
  auto top = [](const Board* b) { return b && b->blockerHDurability_ >= 0; };
  auto right = [](const Board* b) { return b && b->blockerVDurability_ >= 0; };
  switch (dir) {
    case QKV_DIRECTION::UP: return top(this);
    case QKV_DIRECTION::DOWN: return top(Bottom());
    case QKV_DIRECTION::RIGHT: return right(this);
    case QKV_DIRECTION::LEFT: return right(Left());
    default: return top(this) || right(this) || top(Bottom()) || right(Left());
  }
}

// Takes one step off each stick in reach. It goes through the setters, so permanent sticks hold
// and effects and views follow. An edge without a stick is left alone.
void Board::DestroyBlocker(QKV_DIRECTION dir) {
  auto lowerTop = [](Board* b) {
    if (b && b->blockerHDurability_ >= 0) b->SetBlockerHDurability(b->blockerHDurability_ - 1);
  };
  auto lowerRight = [](Board* b) {
    if (b && b->blockerVDurability_ >= 0) b->SetBlockerVDurability(b->blockerVDurability_ - 1);
  };
  switch (dir) {
    case QKV_DIRECTION::UP: lowerTop(this); break;
    case QKV_DIRECTION::DOWN: lowerTop(Bottom()); break;
    case QKV_DIRECTION::RIGHT: lowerRight(this); break;
    case QKV_DIRECTION::LEFT: lowerRight(Left()); break;
    // A direction other than the four straight ones strikes all four edges of the cell. They are
    // four separate sticks, so none loses two steps.
    default:
      lowerTop(this);
      lowerRight(this);
      lowerTop(Bottom());
      lowerRight(Left());
      break;
  }
}

// Puts a view on an edge with a position and rotation chosen by the caller, leaving the durability
// fields as they are. The new view is fetched before the old one is given up, so a failed fetch
// keeps the old stick on show.
void Board::CreateBlocker(int slot, const rt::Vector3& blockerPos, const rt::Quaternion& rot) {
  if (slot < 0 || slot > 1) return;
  rt::GameObject* view = QVPool::GetItem("Blocker", Parent());
  if (!view) return;
  view->transform()->SetLocalRotation(rot);
  view->transform()->SetLocalPosition(localPosition_);
  if (rt::GameObject* image = view->FindInChildren("Image")) image->transform()->SetLocalPosition(blockerPos);
  if (auto* tracker = view->GetComponent<PanelTracker>()) tracker->PT = PT;
  QKVUtils::autoScale(view);
  auto& ref = blockers_[static_cast<size_t>(slot)];
  if (rt::GameObject* old = ref.get()) QVPool::Abandon(old);
  ref.Reset(view);
}

// ---- Portal ----

void Board::SetupPortal(PORTAL_TYPE portalType, int index) {
  Debugger::Assert(portalType != PORTAL_TYPE::NONE, "Board.SetupPortal : Type is none.");
  // Type and index are stored before the view is fetched, so the cell acts as a portal even if the
  // pool has no view to give.
  PortalType = portalType;
  PortalIndex = index;
  if (rt::GameObject* old = portal_.get()) QVPool::Abandon(old);
  portal_.Reset();
  rt::GameObject* view = QVPool::GetItem(portalType == PORTAL_TYPE::IN ? "PortalA" : "PortalB", Parent());
  if (!view) return;
  if (auto* p = view->GetComponent<Portal>()) p->Setup();
  view->transform()->SetLocalPosition({localPosition_.x, localPosition_.y, -1.f});
  QKVUtils::autoScale(view);
  portal_.Reset(view);
}

void Board::ClearPortal() {
  PortalType = PORTAL_TYPE::NONE;
  PortalIndex = -1;
  if (rt::GameObject* old = portal_.get()) QVPool::Abandon(old);
  portal_.Reset();
}

// ---- Picture-puzzle fragment ----

void Board::SetupPuzzle(const PuzzleControl::Info& info) {
  puzzleInfo_ = info;
  if (::Puzzle* old = puzzle_.get()) QVPool::Abandon(old->gameObject());
  puzzle_.Reset();
  auto* view = QVPool::GetItem<::Puzzle>("Chocolate", Parent());
  if (!view) return;
  view->SetSpriteRenderer(info);
  QKVUtils::autoScale(view->gameObject());
  view->SetTransform(info);
  // Set last, so this position holds whatever SetTransform did to it.
  view->transform()->SetLocalPosition(localPosition_ + rt::Vector3{0, 0, 8.f});
  puzzle_.Reset(view);
}

::Puzzle* Board::TakePuzzle() {
  ::Puzzle* view = puzzle_.get();
  // Lets go of the view without returning it to the pool: from here on the caller has to dispose
  // of it. The fragment's information stays with the cell until ResetPuzzle.
  puzzle_.Reset();
  return view;
}

void Board::ResetPuzzle() {
  puzzleInfo_.reset();
  if (::Puzzle* view = puzzle_.get()) QVPool::Abandon(view->gameObject());
  puzzle_.Reset();
}

// ---- Markers ----

namespace {
// The marker is fetched on first use and afterwards merely switched on and off, so repeated
// showing costs no pool traffic. It is moved on each call and placed in world space.
void ShowMarker(rt::Ref<rt::GameObject>& kept, const char* templateName, const rt::Vector3& at) {
  rt::GameObject* view = kept.get();
  if (!view) {
    view = QVPool::GetItem(templateName, nullptr);
    kept.Reset(view);
  } else {
    view->SetActive(true);
  }
  if (view) view->transform()->SetPosition(at + rt::Vector3{0, 0, 2.f});
}
void HideMarker(rt::Ref<rt::GameObject>& kept) {
  if (rt::GameObject* view = kept.get()) view->SetActive(false);
}
}  // namespace

void Board::ShowReadyBombEffect() { ShowMarker(readyBombEffect_, "ReadyBombEffect", position_); }
void Board::HideReadyBombEffect() { HideMarker(readyBombEffect_); }
void Board::ShowRoundMatchEffect() { ShowMarker(roundMatchEffect_, "BlockSelectEffect", position_); }
void Board::HideRoundMatchEffect() { HideMarker(roundMatchEffect_); }

// ---- Loop enclosure: four straight rays, not a polygon test ----

bool Board::IsArriveAtSelectedBoardInDirection(QKV_DIRECTION direction) const {
  if (!gm_) return false;
  const auto& link = gm_->SelectedBoard();
  // Starts at the neighbour, so the cell itself does not count as a hit, and walks on until the
  // board ends.
  for (Board* b = (*this)[direction]; b; b = (*b)[direction])
    if (std::find(link.begin(), link.end(), b) != link.end()) return true;
  return false;
}

// The cell counts as enclosed when the rays up, down, left and right each meet a linked cell.
// Linked cells above, left and right with none below are not enough.
bool Board::IsSpecialBoardByRoundMatch() const {
  for (QKV_DIRECTION d : {QKV_DIRECTION::UP, QKV_DIRECTION::DOWN, QKV_DIRECTION::LEFT, QKV_DIRECTION::RIGHT})
    if (!IsArriveAtSelectedBoardInDirection(d)) return false;
  return true;
}
