// The phases of a lesson: building, showing and hiding them, the masks that let the shown cells and
// objects through the curtain, the hand, and the taps that complete a phase.
//
// The board and the overlay are drawn by different cameras. Everything placed over a cell or an object
// (mask, outline, hand) is placed where that point shows on screen: the game's camera projects it, the
// overlay's camera unprojects it, and sizes scale by the ratio of the two views.
#include <algorithm>
#include <cmath>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/DashBound.h"
#include "engine/GameManager.h"
#include "engine/GamePiece.h"
#include "engine/Trackers.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/util/SceneObjectExt2.h"
#include "runtime/GameObject.h"
#include "runtime/Transform.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/draw/Renderer.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tween/Sequence.h"
#include "runtime/tween/Tweens.h"
#include "screens/scene/Scene.h"
#include "screens/widgets/TileSlicedSprite.h"
#include "tutorial/overlay/SceneContacts.h"
#include "tutorial/overlay/TutorialCurtain.h"
#include "tutorial/overlay/TutorialOverlayHandler.h"
#include "tutorial/overlay/TutorialOverlayPrefab.h"

using Pallomir::Diagnostics::Debugger;
using QVCommon::SceneObjectExt2;
using rt::Vector3;
namespace tw = rt::tw;

namespace {

// Depths of the overlay's own layers (smaller is nearer its camera): the curtain's collider behind the
// masks, the masks behind the message board and its buttons, the hand in front of everything.
constexpr float kMaskDepth = 1.2f;
// Lies between the masks and the message board, so the outline shows over the holes but stays
// behind the text.
constexpr float kOutlineDepth = 0.5f;
constexpr float kHandDepth = -4.f;
constexpr float kBoardDepth = -1.f;
// The message board slides in from, and out to, this far above or below.
constexpr float kBoardSlide = 8.f;
// Masks are this much smaller than a focus box, so neighbouring outlines stay visible.
constexpr float kMaskShrink = 0.02f;

// The object whose box sizes a cell's collider: the piece if there is one, else the panel's back,
// else its front. Null means the cell has nothing to measure, and MakeMaskFor then keeps the full
// cell.
rt::GameObject* ViewOf(const Board* cell) {
  if (!cell) return nullptr;
  if (GamePiece* gp = cell->Piece(); gp && gp->GO()) return gp->GO();
  if (BoardPanel* bp = cell->Panel()) {
    if (rt::GameObject* back = bp->Item(BoardPanel::TYPE::BACK)) return back;
    return bp->Item(BoardPanel::TYPE::FRONT);
  }
  return nullptr;
}

void FadeTo(rt::GameObject* go, float alpha) {
  if (go) SceneObjectExt2::FadeIn(go, TutorialOverlayHandler::FADESEC, alpha);
}

// The hand's own fade: a tween on its sprite, which stopping the hand kills with the rest of its tweens
// (a fade that started later would show the hand again after the phase hid it).
void FadeHandIn(rt::tk::Sprite* hand) {
  hand->SetColor({1.f, 1.f, 1.f, 0.f});
  tw::DOFade(hand, 1.f, TutorialOverlayHandler::FADESEC);
}

void FadeAway(rt::GameObject* go) {
  if (go && go->activeInHierarchy()) SceneObjectExt2::FadeOut(go, TutorialOverlayHandler::FADESEC, false);
}

}  // namespace

// The index counts the cells that are on the board, because EnterCells renumbers movableBlks
// before it asks. A phase without a movable list lets every cell take the touch, while an empty
// list lets none.
bool TutorialPhase::IsMovable(int index) const {
  return !movableBlks || std::find(movableBlks->begin(), movableBlks->end(), index) != movableBlks->end();
}

// ---- Between the two views --------------------------------------------------------------------------------

rt::Camera* TutorialOverlayHandler::GameCamera() const {
  // Tried in order: the camera that draws the level controller, the current screen's camera, the
  // main camera. The later ones serve a lesson that runs without a level controller.
  if (GameManager* gm = gameManager.get())
    if (rt::Camera* c = Scene::FindCameraForObject(gm->gameObject())) return c;
  if (rt::GameObject* screen = Scene::CurrentScene())
    if (rt::Camera* c = Scene::GetCamera(screen)) return c;
  return rt::Camera::main();
}

namespace {
Vector3 Project(const rt::Camera* from, const rt::Camera* to, const Vector3& p) {
  // With one camera for both views, or one of them missing, the point is handed back as it is, and
  // Scale gives 1 to match.
  if (!from || !to || from == to) return p;
  const Vector3 s = from->WorldToScreenPoint(p);
  // The target camera's distance from the plane z = 0: a camera at z = -10 gives 10. The phase
  // code takes only x and y from the result and sets its own layer depth.
  const float depth = std::fabs(to->transform()->position().z);
  return to->ScreenToWorldPoint({s.x, s.y, depth});
}
// Overlay units per unit of the other camera's world.
float Scale(const rt::Camera* from, const rt::Camera* to, const Vector3& at) {
  if (!from || !to || from == to) return 1.f;
  // Measured rather than computed: the point and its neighbour one unit to the right are both
  // projected, and their distance is the ratio. If they land 0.8 apart, a cell of size 1 needs a
  // mask of 0.8.
  const Vector3 a = Project(from, to, at);
  const Vector3 b = Project(from, to, at + Vector3(1.f, 0.f, 0.f));
  const float d = std::hypot(b.x - a.x, b.y - a.y);
  // A zero, infinite or NaN distance falls back to 1, so no mask or outline gets a size that
  // cannot be drawn.
  return d > 0.f && std::isfinite(d) ? d : 1.f;
}
}  // namespace

Vector3 TutorialOverlayHandler::GameToOverlay(const Vector3& gameWorld) const { return Project(GameCamera(), cam, gameWorld); }

// ---- Builders ------------------------------------------------------------------------------------------------

std::shared_ptr<TutorialOverlayHandler::Phase> TutorialOverlayHandler::MakeExplicitBlockPhase(const std::vector<int>& pts,
                                                                                             int pivot, int dir,
                                                                                             const std::string& txt,
                                                                                             Vector3 txtOffset) {
  auto p = std::make_shared<Phase>();
  p->touchOnTarget = true;
  p->blks.emplace();
  if (pts.size() % 2 != 0) Debugger::LogWarning("TutorialOverlay.MakeExplicitBlockPhase : an odd cell list; its last number is dropped");
  // The list is flat, x then y: {3, 4, 4, 4} gives the cells (3, 4) and (4, 4). Testing i + 1
  // keeps an odd last number from being read as half a cell.
  for (size_t i = 0; i + 1 < pts.size(); i += 2) p->blks->emplace_back(pts[i], pts[i + 1]);
  p->pivot = pivot;
  p->dir = dir;
  p->text = txt;
  p->textOffset = txtOffset;
  return p;
}

std::shared_ptr<TutorialOverlayHandler::Phase> TutorialOverlayHandler::MakePhase(const std::vector<rt::GameObject*>& focus,
                                                                                int pivot, bool targeted,
                                                                                const std::string& txt, Vector3 txtOffset) {
  auto p = std::make_shared<Phase>();
  p->touchOnTarget = targeted;
  p->focusObj.emplace();
  // Null objects keep their place in the list, because OnClickTarget uses pivot as an index into
  // it. EnterFocus leaves them out only when it measures the box.
  for (rt::GameObject* go : focus) p->focusObj->emplace_back(go);
  p->pivot = pivot;
  p->text = txt;
  p->textOffset = txtOffset;
  return p;
}

// ---- Running one phase -------------------------------------------------------------------------------------------

rt::Routine TutorialOverlayHandler::CoProcessPhase(std::shared_ptr<Phase> p) {
  // The coroutine holds its own reference to the phase, so the phase outlives PhaseExit, which
  // drops the one in current.
  PhaseEnter(p);
  // Bad input closed the lesson while the phase was being shown.
  if (instance != this) co_return;
  while (!p->done) co_yield nullptr;
  // Hide first, then wait out the fade, then wait for the board: the next phase starts with the
  // old one gone and the player's move settled.
  PhaseExit(p);
  co_yield rt::WaitForSeconds{FADESEC};
  co_yield WaitForStable();
}

void TutorialOverlayHandler::PhaseEnter(const std::shared_ptr<Phase>& p) {
  Debugger::Assert(p != nullptr, "TutorialOverlay.PhaseEnter p is null");
  if (!p) return;
  GameManager* gm = gameManager.get();
  // A movable list gives its own length, and 3 stands in when there is none. EnterCells may
  // renumber the entries later but does not change how many there are.
  if (gm) gm->TutorialBlksCount = p->movableBlks ? static_cast<int>(p->movableBlks->size()) : 3;
  // Set before anything is shown: OnLeaveUIOveray passes current to PhaseExit, so a phase that
  // fails halfway through entering is still hidden and its masks destroyed.
  current = p;
  QVSoundHelper::Play("popup", false, 1.f);
  if (curtain && !curtainHidden_) FadeTo(curtain, kCurtainAlpha);
  if (msg) TutorialOverlayPrefab::FitMessage(msg, p->text);
  if (board) {
    // Only the height of the text offset is used; the message board stays centred at x = 0.
    const Vector3 at{0.f, p->textOffset.y, kBoardDepth};
    board->SetLocalPosition(at);
    board->gameObject()->SetActive(true);
    if (character) {
      // A character index outside 0 to 2 falls back to the first entry of characterList.
      const int index = p->characterIndex >= 0 && p->characterIndex < 3 ? p->characterIndex : 0;
      character->SetSprite(characterList[static_cast<size_t>(index)]);
    }
    for (rt::GameObject* part : {msg ? msg->gameObject() : nullptr, balloonBG ? balloonBG->gameObject() : nullptr,
                                 character ? character->gameObject() : nullptr})
      FadeTo(part, 1.f);
    if (rt::Transform* tail = board->Find("balloon/tail")) FadeTo(tail->gameObject(), 1.f);
    // The board starts on the side it belongs to: a resting height of 2.5 slides down from 8,
    // while 0 or -3 slides up from -8. PhaseExit makes the same split to send it back the way it
    // came.
    board->SetLocalPosition({0.f, at.y <= 0.f ? -kBoardSlide : kBoardSlide, kBoardDepth});
    tw::DOLocalMove(board, at, MSGFADESEC)->SetEase(tw::Ease::Linear);
  }
  // Must exist before EnterCells or EnterFocus runs, since both append to it without a check and
  // ShowHand reads its size.
  p->masks.emplace();
  handPath_.clear();
  UseOutlineMaterial();
  if (p->blks)
    EnterCells(p);
  else if (p->focusObj)
    EnterFocus(p);
  // Either branch may have abandoned the lesson. Its onEnter step must not then run on an overlay
  // that has already been left and cleaned up.
  if (instance != this) return;
  if (p->onEnter) p->onEnter();
}

void TutorialOverlayHandler::UseOutlineMaterial() {
  // Only in place of the board outline's shared material: once a fade has taken the renderer's own copy
  // of ours, that copy stays (the fades running on it hold it).
  auto* r = bound ? bound->GetComponent<rt::MeshRenderer>() : nullptr;
  if (r && outlineMaterial && r->sharedMaterial() == DashBound::SharedMaterial()) r->SetSharedMaterial(outlineMaterial);
}

void TutorialOverlayHandler::EnterCells(const std::shared_ptr<Phase>& p) {
  GameManager* gm = gameManager.get();
  if (!gm) {
    Abandon("a cell phase without a level controller");
    return;
  }
  // Cells off the board drop out of the phase; a movable entry that then names no cell leaves a link
  // that cannot be what the lesson asks, so the lesson closes rather than wait for it.
  std::vector<Board*> cells;
  std::vector<Point> kept;
  // Maps a position in the phase's list to its position among the cells kept, or -1 for a dropped
  // one. With the middle of three cells off the board it is {0, -1, 1}, and a movable list {0, 2}
  // becomes {0, 1}.
  std::vector<int> remap(p->blks->size(), -1);
  for (size_t i = 0; i < p->blks->size(); ++i) {
    const Point pt = (*p->blks)[i];
    Board* b = gm->Item(pt.X, pt.Y);
    if (!b) {
      Debugger::LogWarning("TutorialOverlay.PhaseEnter : cell ", pt.ToString(), " is off the board; the phase shows without it");
      continue;
    }
    remap[i] = static_cast<int>(cells.size());
    cells.push_back(b);
    kept.push_back(pt);
  }
  if (p->movableBlks) {
    for (int& m : *p->movableBlks) {
      // Checked against the original length, because the entries still use the old numbering here.
      // After this loop each one is a valid index into cells, so the hand's path below needs no
      // check.
      if (m < 0 || m >= static_cast<int>(remap.size())) {
        Abandon("a movable index past its cell list");
        return;
      }
      if (remap[static_cast<size_t>(m)] < 0) {
        Abandon("a movable cell off the board");
        return;
      }
      m = remap[static_cast<size_t>(m)];
    }
  }
  *p->blks = kept;
  // A targeted phase needs a cell to let the touch through, and OnClickAny will not end it. An
  // untargeted one may go on with its message alone.
  if (cells.empty() && p->touchOnTarget && !p->movableBlks) {
    Abandon("a targeted phase with no cell on the board");
    return;
  }

  rt::Camera* game = GameCamera();
  // The outline: cell (x, y) of the outline's mesh is centred on (x, y) cell sizes from its origin, so the
  // origin goes where cell (0, 0) shows, and the mesh scales with the overlay's view of the board.
  if (bound && !cells.empty()) {
    const float size = gm->Size();
    // The ratio of the two views times the board's own scale, since the outline's mesh is built in
    // the board's local units.
    const float k = Scale(game, cam, cells.front()->Position()) * gm->transform()->lossyScale().x;
    const Vector3 first = Project(game, cam, cells.front()->Position());
    const Point pt = cells.front()->PT;
    // Steps back from a known cell to where cell (0, 0) shows. With k = 0.5, size 1 and cell (3,
    // 4) showing at (2, 1), the origin goes to (0.5, -1).
    bound->transform()->SetPosition({first.x - k * size * static_cast<float>(pt.X), first.y - k * size * static_cast<float>(pt.Y), 0.f});
    const Vector3 local = bound->transform()->localPosition();
    // The position was set in world space, so the layer depth has to be put in afterwards as local
    // z.
    bound->transform()->SetLocalPosition({local.x, local.y, kOutlineDepth});
    bound->transform()->SetLocalScale({k, k, 1.f});
    // EnterFocus leaves blockScale at 1 and resets the transform, and this branch scales both.
    // Each kind of phase therefore has to set scale, place and blockScale itself, whatever ran
    // before.
    bound->blockScale = size;
    bound->SetBlockPositions(*p->blks);
    bound->AnimateTex();
    FadeTo(bound->gameObject(), 1.f);
  }
  // The hand's path and the order the link must follow.
  if (p->movableBlks) {
    for (int m : *p->movableBlks) {
      Board* cell = cells[static_cast<size_t>(m)];
      const Vector3 w = Project(game, cam, cell->Position());
      // The hand's point lies a little right of and below the cell's centre: a cell showing at (2,
      // 1) gives (2.2, 0.5).
      handPath_.push_back({w.x + 0.2f, w.y - 0.5f, kHandDepth});
      // Filled in the order of movableBlks, not of the cell list, and read from outside through
      // TutorialInOrderBlks. PhaseExit empties it, so the order binds this phase only.
      if (p->isInOrder) tutorialInOrder.push_back(cell->PT);
    }
  }
  // One mask per cell in the same order, so mask i covers cells[i]. Cells that are not movable get
  // a mask too, so they show through the curtain.
  for (size_t i = 0; i < cells.size(); ++i) p->masks->emplace_back(MakeMaskFor(cells[i], p->IsMovable(static_cast<int>(i))));
  if (p->touchOnTarget && p->dir != 0) ShowHand(p, cells);
}

void TutorialOverlayHandler::ShowHand(const std::shared_ptr<Phase>& p, const std::vector<Board*>& cells) {
  if (!hand) return;
  rt::Transform* t = hand->transform();
  // The path wins over the pivot: a hand that drags starts on the first movable cell, and only a
  // phase without a path rests on the pivot's mask.
  if (!handPath_.empty()) {
    t->SetPosition(handPath_.front());
  } else if (p->pivot >= 0 && p->pivot < static_cast<int>(p->masks->size()) && (*p->masks)[static_cast<size_t>(p->pivot)]) {
    const Vector3 at = (*p->masks)[static_cast<size_t>(p->pivot)]->transform()->position();
    t->SetPosition({at.x, at.y, kHandDepth});
  } else {
    Debugger::LogWarning("TutorialOverlay.PhaseEnter : the hand's pivot ", p->pivot, " names no cell of the phase; no hand");
    return;
  }
  (void)cells;
  hand->gameObject()->SetActive(true);
  // The sequence below loops without end, so the one before it has to be stopped or both would
  // move the same hand.
  StopHand();
  hand->gameObject()->SetActive(true);
  hand->SetColor(rt::Color::white());
  seq = tw::NewSequence();
  // Remembered because seq is a bare pointer: StopHand kills the sequence only while its
  // generation still matches, so it leaves alone one that has since become another.
  seqGeneration_ = seq->generation();
  if (p->dir >= 1 && p->dir <= 4 && !handPath_.empty()) {
    hand->SetColor({1.f, 1.f, 1.f, 0.f});
    seq->Append(tw::DOColor(hand, {1.f, 1.f, 1.f, 1.f}, FADESEC));
    tw::PathOptions path;
    path.type = tw::PathType::Linear;
    path.resolution = 10;
    // Each point of the path adds 0.3 seconds. With three cells one round is 0.3 to fade in, 0.9
    // to move, 0.3 to fade out and 0.5 of rest, 2 seconds in all.
    seq->Append(tw::DOPath(t, handPath_, FADESEC * static_cast<float>(handPath_.size()), path)->SetEase(tw::Ease::Linear));
    seq->Append(tw::DOColor(hand, {1.f, 1.f, 1.f, 0.f}, FADESEC));
    seq->AppendInterval(0.5f);
  } else if (p->dir == 5) {
    const Vector3 at = t->position();
    // Moves the hand off the cell's centre before the tapping starts. The two relative moves below
    // cancel out, so the loop comes back to this point each time and does not drift.
    t->SetPosition({at.x + 0.3f, at.y - 0.3f, kHandDepth});
    // Kept out of the sequence on purpose of the loop: inside it the hand would fade in again on
    // every tap.
    FadeHandIn(hand);
    seq->Append(tw::DOLocalMove(t, {0.2f, -0.2f, 0.f}, 0.5f)->SetRelative()->SetEase(tw::Ease::OutQuad, 1.7f));
    seq->Append(tw::DOLocalMove(t, {-0.2f, 0.2f, 0.f}, 0.5f)->SetRelative()->SetEase(tw::Ease::OutQuad, 1.7f));
  }
  seq->SetLoops(-1);
  seq->Play();
}

void TutorialOverlayHandler::StopHand() {
  if (seq && seq->generation() == seqGeneration_ && seq->IsActive()) seq->Kill(false);
  seq = nullptr;
  if (!hand) return;
  // Tweens started outside the sequence, such as the one in FadeHandIn, are reached only through
  // their target, so the transform and the sprite are cleared as well.
  tw::Kill(hand->transform(), false);
  tw::Kill(static_cast<rt::Object*>(hand), false);
}

void TutorialOverlayHandler::EnterFocus(const std::shared_ptr<Phase>& p) {
  std::vector<rt::GameObject*> objects;
  for (const auto& ref : *p->focusObj)
    if (rt::GameObject* go = ref.get()) objects.push_back(go);
  if (objects.empty()) {
    if (p->touchOnTarget) {
      Abandon("a targeted phase with no object to show");
      return;
    }
    return;  // the curtain and the message only
  }
  if (bound) {
    // A cell phase may have left the outline scaled and moved. It has to be back at scale 1 before
    // InverseTransformPoint below turns the box into its local space.
    bound->transform()->SetLocalScale({1.f, 1.f, 1.f});
    bound->transform()->SetLocalPosition({0.f, 0.f, kOutlineDepth});
  }
  // The box round every focus object in its own view, then through the overlay's.
  rt::Bounds box = Scene::GetRenderBound(objects[0]);
  for (size_t i = 1; i < objects.size(); ++i) box.Encapsulate(Scene::GetRenderBound(objects[i]));
  if (objects[0] == missionTarget.get()) box.Expand(0.5f);
  // The first object's camera stands for the whole group, so objects shown together must be drawn
  // by the same camera for the box to fit them all.
  rt::Camera* view = Scene::FindCameraForObject(objects[0]);
  if (!view) view = GameCamera();
  const Vector3 lo = Project(view, cam, box.min());
  const Vector3 hi = Project(view, cam, box.max());
  rt::Bounds inOverlay;
  // The corners are sorted again after the projection, because a turned view can swap which one is
  // lower or further left. Depth is flattened to 0.
  inOverlay.SetMinMax({std::min(lo.x, hi.x), std::min(lo.y, hi.y), 0.f}, {std::max(lo.x, hi.x), std::max(lo.y, hi.y), 0.f});
  if (bound) {
    const Vector3 a = bound->transform()->InverseTransformPoint(inOverlay.min());
    const Vector3 b = bound->transform()->InverseTransformPoint(inOverlay.max());
    bound->blockScale = 1.f;
    bound->SetRect(rt::Rect::MinMaxRect(a.x, a.y, b.x, b.y));
    bound->AnimateTex();
  }
  // One mask covers the whole group, unlike a cell phase with its mask per cell.
  p->masks->emplace_back(MakeMaskFor(inOverlay, p->touchOnTarget));
  if (bound) FadeTo(bound->gameObject(), 1.f);
  if (p->touchOnTarget && hand) {
    // There is a single mask, so a pivot of 1 falls back to 0 and the hand points at the middle of
    // the group. The pivot itself is unchanged and still picks the object that OnClickTarget
    // clicks.
    const int pivot = p->pivot >= 0 && p->pivot < static_cast<int>(p->masks->size()) ? p->pivot : 0;
    const Vector3 at = (*p->masks)[static_cast<size_t>(pivot)]->transform()->position();
    hand->transform()->SetPosition({at.x, at.y, kHandDepth});
    hand->gameObject()->SetActive(true);
    SceneObjectExt2::Blink(hand->gameObject(), 0.3f);
    FadeHandIn(hand);
  }
}

// Reached from CoProcessPhase when a phase is done and from OnLeaveUIOveray when the lesson closes
// during one, so it has to cope with a phase that was only partly entered.
void TutorialOverlayHandler::PhaseExit(const std::shared_ptr<Phase>& p) {
  if (!p) return;
  if (curtain && !curtainHidden_) FadeAway(curtain);
  // The hand's tweens are killed before it is hidden, so none of them goes on changing a hand that
  // the next phase will reuse.
  StopHand();
  if (hand) hand->gameObject()->SetActive(false);
  if (bound) FadeAway(bound->gameObject());
  for (rt::GameObject* b : {nextBtn, skipBtn, doneBtn})
    if (b) b->SetActive(false);
  tutorialInOrder.clear();
  if (p->masks)
    for (const auto& m : *p->masks)
      if (rt::GameObject* go = m.get()) rt::Destroy(go);
  p->masks.reset();
  // The focus list goes with the masks, so a focus phase that has ended cannot be shown again as
  // it was; it has to be built anew.
  p->focusObj.reset();
  if (current == p) current.reset();
  handPath_.clear();
  for (rt::GameObject* part : {msg ? msg->gameObject() : nullptr, balloonBG ? balloonBG->gameObject() : nullptr,
                               character ? character->gameObject() : nullptr})
    FadeAway(part);
  if (board) {
    if (rt::Transform* tail = board->Find("balloon/tail")) FadeAway(tail->gameObject());
    const float y = board->localPosition().y > 0.f ? kBoardSlide : -kBoardSlide;
    tw::DOLocalMove(board, {0.f, y, kBoardDepth}, MSGFADESEC)->SetEase(tw::Ease::Linear);
  }
  QVSoundHelper::Play("popup", false, 1.f);
}

// ---- Masks -----------------------------------------------------------------------------------------------------------

namespace {

rt::GameObject* NewMask(TutorialOverlayHandler& overlay, const Vector3& at, rt::Vector2 hole) {
  rt::GameObject* go = rt::GameObject::Create("mask");
  // Stays inactive while it is put together and is returned that way. Each MakeMaskFor adds its
  // collider and click handling first and then activates it.
  go->SetActive(false);
  go->transform()->SetParent(overlay.transform(), false);
  go->transform()->SetPosition(at);
  const Vector3 local = go->transform()->localPosition();
  go->transform()->SetLocalPosition({local.x, local.y, kMaskDepth});
  auto* mask = go->AddComponent<TutorialMask>();
  mask->size = hole;
  if (overlay.curtain) mask->curtain.Reset(overlay.curtain->GetComponent<TutorialCurtain>());
  return go;
}

void Clickable(TutorialOverlayHandler& overlay, rt::GameObject* go) {
  auto* item = go->AddComponent<rt::tk::UIItem>();
  item->isHoverEnabled = false;
  item->sendMessageTarget.Reset(overlay.gameObject());
  TutorialOverlayHandler* self = &overlay;
  // The click handler holds a reference it checks on each click rather than a bare pointer, so a
  // click that comes after the overlay is gone does nothing.
  rt::Ref<TutorialOverlayHandler> owner(self);
  item->OnClick.Add([owner](rt::tk::UIItem* clicked) {
    if (TutorialOverlayHandler* o = owner.get()) o->OnClickTarget(clicked);
  });
}

}  // namespace

rt::GameObject* TutorialOverlayHandler::MakeMaskFor(Board* cellBoard, bool touch) {
  GameManager* gm = gameManager.get();
  rt::Camera* game = GameCamera();
  const float k = Scale(game, cam, cellBoard->Position());
  // The hole's side in overlay units: the cell's size times the ratio of the views. Without a
  // level controller the size counts as 1.
  const float cell = MASK_SIZE * (gm ? gm->Size() : 1.f) * k;
  rt::GameObject* view = ViewOf(cellBoard);
  const Vector3 centre = Project(game, cam, cellBoard->Position());
  rt::GameObject* go = NewMask(*this, centre, {cell, cell});
  // The collider takes the view's box, never more than the cell, so neighbouring cells stay apart.
  rt::Vector2 hit{cell, cell};
  if (view) {
    const rt::Bounds b = GetActivedRenderBound(view);
    // With a cell of 0.8, k = 0.8 and a view of 1.2 by 0.6, the collider is 0.8 by 0.48. A view
    // with no width or height keeps the full cell, so the cell can still be hit.
    if (b.size().x > 0.f && b.size().y > 0.f) hit = {std::min(cell, b.size().x * k), std::min(cell, b.size().y * k)};
  }
  auto* box = go->AddComponent<rt::BoxCollider>();
  box->size = {hit.x, hit.y, 1.f};
  Clickable(*this, go);
  // Only a movable cell's mask carries the cell's coordinates. The others keep their collider and
  // click but have no PieceTracker.
  if (touch) go->AddComponent<PieceTracker>()->PT = cellBoard->PT;
  go->SetActive(true);
  return go;
}

rt::GameObject* TutorialOverlayHandler::MakeMaskFor(rt::GameObject* target, bool touch) {
  rt::Camera* view = Scene::FindCameraForObject(target);
  const rt::Bounds b = GetActivedRenderBound(target);
  const float k = Scale(view, cam, b.center);
  const rt::Vector2 size{std::max(0.f, b.size().x * k - kMaskShrink), std::max(0.f, b.size().y * k - kMaskShrink)};
  // Placed at the object's own position, not at the centre of its box.
  rt::GameObject* go = NewMask(*this, Project(view, cam, target->transform()->position()), size);
  if (touch) {
    auto* box = go->AddComponent<rt::BoxCollider>();
    box->size = {b.size().x * k, b.size().y * k, 1.f};
    Clickable(*this, go);
  }
  go->SetActive(true);
  return go;
}

rt::GameObject* TutorialOverlayHandler::MakeMaskFor(const rt::Bounds& boxInOverlay, bool touch) {
  // Shrinks the hole by 0.02 but not below zero: a side of 1.5 becomes 1.48 and one of 0.01
  // becomes 0. The collider below keeps the full box.
  const rt::Vector2 size{std::max(0.f, boxInOverlay.size().x - kMaskShrink), std::max(0.f, boxInOverlay.size().y - kMaskShrink)};
  rt::GameObject* go = NewMask(*this, boxInOverlay.center, size);
  auto* box = go->AddComponent<rt::BoxCollider>();
  box->size = {boxInOverlay.size().x, boxInOverlay.size().y, 1.f};
  box->SetEnabled(touch);
  if (touch) Clickable(*this, go);
  go->SetActive(true);
  return go;
}

rt::Bounds TutorialOverlayHandler::GetActivedRenderBound(rt::GameObject* go) {
  if (!go) return {};
  // Starts as a point at the object's position, so the result includes that point even when the
  // renderer lies to one side: a renderer spanning 1 to 2 beside an object at 0 gives 0 to 2.
  rt::Bounds box(go->transform()->position(), Vector3::zero());
  rt::Renderer* r = go->GetComponent<rt::Renderer>();
  // A single renderer is measured, the object's own or else one found among its children. With
  // neither, the box has no size.
  if (!r) r = go->GetComponentInChildren<rt::Renderer>();
  if (r) box.Encapsulate(r->bounds());
  return box;
}

// ---- Taps -------------------------------------------------------------------------------------------------------------

void TutorialOverlayHandler::OnClickTarget(rt::tk::UIItem*) {
  // A copy of the pointer, because the simulated click below may run code that closes the lesson
  // and clears current while this method still uses the phase.
  const std::shared_ptr<Phase> p = current;
  if (!p) return;
  if (!p->touchOnTarget) {
    p->done = true;
    return;
  }
  if (p->IsFocusPhase()) {
    // The mask took the tap in place of the real object, so the click is passed on to the object
    // the pivot names. The phase ends even if that object is gone or has no UIItem.
    if (p->pivot >= 0 && p->pivot < static_cast<int>(p->focusObj->size()))
      if (rt::GameObject* target = (*p->focusObj)[static_cast<size_t>(p->pivot)].get())
        if (auto* item = target->GetComponent<rt::tk::UIItem>()) item->SimulateClick();
    p->done = true;
  } else if (p->blks && p->blks->size() == 1) {
    // A lone cell is done with a tap. A phase with more cells goes on until OnPlayerMove reports
    // the player's move.
    p->done = true;
  }
  // Read after the simulated click: if that closed the lesson there is no condition left, and
  // neither booster is switched below.
  const std::string id = CurrentCond() ? CurrentCond()->id : std::string();
  if (id == "zkb_tutorial_bItem_1") SceneContacts::ShowBoosterOn(boosterItemA.get());
  if (id == "zkb_tutorial_bItem_2") SceneContacts::ShowBoosterOn(boosterItemB.get());
}

void TutorialOverlayHandler::OnClickAny() {
  // Ends phases that only show something. A targeted phase ignores this click and goes on waiting
  // for its target or the player's move.
  if (current && !current->touchOnTarget) current->done = true;
}
