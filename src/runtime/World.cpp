/*
 * Runs the life of scene objects over one shared state, g_world: waking and switching them on or
 * off, linking them to parents or scenes, delivering messages and destroying them. Callbacks may
 * change the tree under a walk, so walks go over snapshots and look again after calling out.
 * Destruction has two stages: DestroyObject and DestroyComponent run callbacks, mark and unlink,
 * and FlushDead later frees the memory. Unregistering leaves null entries in the behaviour lists,
 * which FlushDead closes up.
 */
#include "runtime/detail/World.h"

#include <algorithm>

#include "runtime/Log.h"
#include "runtime/detail/TreeVersion.h"
#include "runtime/detail/WorldState.h"

namespace rt::detail {

// constinit makes the compiler refuse a run-time initialiser, so the state is ready before static
// objects in other source files start using it.
constinit WorldState g_world{};

bool IsLive(const GameObject& go) { return World::IsLive(go); }
void DestroyNow(Object& obj) { World::DestroyObject(obj); }
void ProcessDestroyQueue() { World::ProcessDestroyQueue(); }
void FlushDead() { World::FlushDead(); }

// Live means not destroyed, and neither inactive nor dormant anywhere from the object up to its
// root. The cost grows with depth.
bool World::IsLive(const GameObject& go) {
  if (go.IsDestroyed()) return false;
  for (const Transform* t = go.transform(); t; t = t->parent()) {
    const GameObject* g = t->gameObject();
    if (!g->activeSelf() || g->dormant_) return false;
  }
  return true;
}

// Returns a copy, loaded scenes first and the surviving objects last. Destroyed roots are filtered
// out because a batch destroy leaves them in the scene's list until its final sweep.
std::vector<GameObject*> World::AllRoots() {
  auto& w = W();
  std::vector<GameObject*> out;
  auto add = [&out](const SceneData& s) {
    for (GameObject* g : s.roots)
      if (!g->IsDestroyed()) out.push_back(g);
  };
  for (auto& s : w.scenes)
    if (s->loaded) add(*s);
  if (w.surviving) add(*w.surviving);
  return out;
}

SceneData* World::FindScene(int handle) {
  auto& w = W();
  // Handle -1 stands for the surviving scene, which may not exist yet, so the result can be null
  // here too.
  if (handle == -1) return w.surviving.get();
  for (auto& s : w.scenes)
    if (s->handle == handle) return s.get();
  return nullptr;
}

// Repairs a stale active handle as it goes: the first scene in the list takes over, or a new
// "Untitled" one is made, so callers get a scene in any case.
SceneData& World::ActiveSceneOrDefault() {
  auto& w = W();
  if (SceneData* s = FindScene(w.activeScene)) return *s;
  if (!w.scenes.empty()) {
    w.activeScene = w.scenes.front()->handle;
    return *w.scenes.front();
  }
  auto s = std::make_unique<SceneData>();
  s->handle = w.nextSceneHandle++;
  s->name = "Untitled";
  w.activeScene = s->handle;
  w.scenes.push_back(std::move(s));
  return *w.scenes.back();
}

// ---- Behaviour lifecycle -----------------------------------------------------------------------

namespace {

// A walk's own stretch of a scratch list. The lists are stacks: a walk started from a callback of
// this one (activation recurses through OnEnable, say) adds after it and takes its part off again
// before this walk goes on, and reading by index stays right when the list grows and moves
// meanwhile (so read an entry before calling out, not after).
template <class T>
class Scratch {
 public:
  // With 3 entries already in the list and 2 added by fill, this walk owns indexes 3 and 4; a
  // nested walk starts at 5 and cuts the list back to 5 when it ends.
  template <class Fill>
  Scratch(std::vector<T>& list, Fill&& fill) : list_(list), begin_(list.size()) {
    fill(list);
    end_ = list.size();
  }
  ~Scratch() { list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(begin_), list_.end()); }
  // A copy would cut the same stretch off twice. Snapshot and ChildrenOf can still return one by
  // value, since the result is built in place.
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  struct Iterator {
    const std::vector<T>* list;
    size_t i;
    const T& operator*() const { return (*list)[i]; }
    Iterator& operator++() {
      ++i;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return i != o.i; }
  };
  Iterator begin() const { return {&list_, begin_}; }
  Iterator end() const { return {&list_, end_}; }

 private:
  std::vector<T>& list_;
  size_t begin_, end_ = 0;
};

// The object's components as they are now: callbacks during the walk may add or remove some.
Scratch<Component*> Snapshot(GameObject& go) {
  return Scratch<Component*>(W().scratchComponents, [&go](std::vector<Component*>& out) {
    for (auto& c : go.components()) out.push_back(c.get());
  });
}

// The object's children as they are now. A callback may destroy one: like a component, a destroyed
// object stays in memory until the end of the frame, so the walk asks it before going in.
Scratch<GameObject*> ChildrenOf(GameObject& go) {
  return Scratch<GameObject*>(W().scratchObjects, [&go](std::vector<GameObject*>& out) {
    for (Transform* t : go.transform()->children()) out.push_back(t->gameObject());
  });
}

}  // namespace

// Each list position is noted in the behaviour so that Unregister finds it without a search. Bit k
// of the mask selects phases[k]: kUpdate plus kLateUpdate is 6, which enters lists 1 and 2.
void World::Register(Behaviour& b) {
  auto& w = W();
  b.updateSlot_ = static_cast<int>(w.updaters.size());
  w.updaters.push_back(&b);
  // A value above kAllFrameCallbacks means the mask has not been worked out yet; the result is
  // then kept for later registrations.
  if (b.frameCallbacks_ > kAllFrameCallbacks) {
    // A class's own registration knows what it overrides; a subclass without a name of its own
    // might override anything.
    const TypeInfo& info = b.GetTypeInfo();
    b.frameCallbacks_ = info.cppType && typeid(b) == *info.cppType ? info.frameCallbacks : kAllFrameCallbacks;
  }
  for (int k = 0; k < kFramePhases; ++k) {
    if (!(b.frameCallbacks_ & (1u << k))) continue;
    b.phaseSlot_[k] = static_cast<int>(w.phases[k].size());
    w.phases[k].push_back(&b);
  }
  // A behaviour switched off and on again before its Start still gets a single Start, since
  // started_ and startQueued_ guard the queue.
  if (!b.started_ && !b.startQueued_) {
    b.startQueued_ = true;
    b.startSlot_ = static_cast<int>(w.pendingStart.size());
    w.pendingStart.push_back(&b);
  }
}

// Entries are set to null, not erased, so the slots held by other behaviours stay right until
// FlushDead renumbers them. Each slot is checked against the pointer, which makes a second call
// harmless; the destroy paths rely on that.
void World::Unregister(Behaviour& b) {
  auto& w = W();
  if (b.updateSlot_ >= 0 && b.updateSlot_ < static_cast<int>(w.updaters.size()) && w.updaters[b.updateSlot_] == &b) {
    w.updaters[b.updateSlot_] = nullptr;
    w.updatersHaveHoles = true;
  }
  b.updateSlot_ = -1;
  for (int k = 0; k < kFramePhases; ++k) {
    int& slot = b.phaseSlot_[k];
    auto& list = w.phases[k];
    if (slot >= 0 && slot < static_cast<int>(list.size()) && list[slot] == &b) {
      list[slot] = nullptr;
      w.phasesHaveHoles = true;
    }
    slot = -1;
  }
  if (b.startQueued_) {
    // By slot, not by search: objects enabled and disabled within one frame (a pool) stay cheap.
    auto& p = w.pendingStart;
    if (b.startSlot_ >= 0 && b.startSlot_ < static_cast<int>(p.size()) && p[b.startSlot_] == &b) p[b.startSlot_] = nullptr;
    b.startQueued_ = false;
    b.startSlot_ = -1;
  }
}

void World::Enable(Behaviour& b) {
  TreeChanged();
  // Set before the callback: if OnEnable switches the behaviour off again, SetBehaviourEnabled
  // sees the flag and runs the matching OnDisable.
  b.onEnableCalled_ = true;
  Register(b);
  b.OnEnable();
}

void World::Disable(Behaviour& b) {
  TreeChanged();
  // Cleared before the callback, so an OnDisable that deactivates or destroys its own object does
  // not bring about a second OnDisable.
  b.onEnableCalled_ = false;
  Unregister(b);
  b.OnDisable();
}

// Awake runs once, even for a behaviour that is not enabled. The conditions for OnEnable are read
// after it, because Awake may destroy the behaviour, disable it or switch off its object.
void World::WakeComponent(GameObject& go, Behaviour& b) {
  if (!b.awoken_) {
    b.awoken_ = true;
    b.Awake();
  }
  if (!b.IsDestroyed() && b.enabled_ && !b.onEnableCalled_ && IsLive(go)) Enable(b);
}

// On an object that is not live nothing runs yet; ActivateTree wakes the component when the object
// becomes live.
void World::OnAttached(GameObject& go, Component& c) {
  auto* b = c.behaviour_;
  if (b && IsLive(go)) WakeComponent(go, *b);
}

// Parents wake before children, and an object's components in their stored order. Behaviours that
// already had Awake or OnEnable are passed over by their flags, so a repeated walk does no harm.
void World::ActivateTree(GameObject& go) {
  if (!IsLive(go)) return;
  // Whether the object is known live: true from a look at its ancestors until a callback runs. A
  // callback may destroy or switch off the object (or an ancestor); the walk looks again after one,
  // not before every component (the look climbs the whole hierarchy).
  bool live = true;
  for (Component* c : Snapshot(go)) {
    // After a callback has run, an object found no longer live ends the walk here, children
    // included.
    if (!live && !IsLive(go)) return;
    live = true;
    if (c->IsDestroyed()) continue;
    Behaviour* b = c->behaviour_;
    if (!b) continue;
    if (!b->awoken_) {
      b->awoken_ = true;
      b->Awake();
      live = false;
    }
    if (!b->IsDestroyed() && b->enabled_ && !b->onEnableCalled_ && (live || IsLive(go))) {
      Enable(*b);
      live = false;
    }
  }
  if (go.transform()->children().empty()) return;
  // The object itself needs no new look here: the call for each child opens with IsLive, which
  // climbs through this object.
  for (GameObject* child : ChildrenOf(go))
    if (!child->IsDestroyed() && child->activeSelf()) ActivateTree(*child);
}

// Routines stop even on behaviours that are not enabled, while OnDisable goes just to those whose
// OnEnable ran. Children with activeSelf off are left out along with their subtrees.
void World::DeactivateTree(GameObject& go) {
  if (go.IsDestroyed()) return;
  for (Component* c : Snapshot(go)) {
    if (c->IsDestroyed()) continue;
    if (auto* b = c->behaviour_) {
      StopRoutinesOf(*b);
      if (b->onEnableCalled_) Disable(*b);
    }
  }
  if (go.transform()->children().empty()) return;
  for (GameObject* child : ChildrenOf(go))
    if (!child->IsDestroyed() && child->activeSelf()) DeactivateTree(*child);
}

// The dormant flag is cleared on the whole subtree before any callback, so an Awake that reaches
// for a sibling or child finds it no longer dormant. Under an inactive ancestor the flags are
// cleared but the callbacks wait for activation.
void World::WakeTree(GameObject& go) {
  std::vector<GameObject*> stack{&go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->dormant_ = false;
    for (Transform* t : g->transform()->children()) stack.push_back(t->gameObject());
  }
  if (IsLive(go)) ActivateTree(go);
}

void World::SetBehaviourEnabled(Behaviour& b, bool value) {
  if (b.enabled_ == value || b.IsDestroyed()) return;
  TreeChanged();
  // Stored even when the object is not live; ActivateTree reads it once the object is switched on.
  b.enabled_ = value;
  GameObject* go = b.gameObject();
  if (!go || !IsLive(*go)) return;
  if (value) {
    WakeComponent(*go, b);
  } else if (b.onEnableCalled_) {
    Disable(b);
  }
}

bool World::BuildSuspended() { return W().suspendDepth > 0; }

void World::PushSuspend() { ++W().suspendDepth; }

void World::PopSuspend(const std::vector<GameObject*>& extraRoots) {
  auto& w = W();
  // Suspensions nest: with two pushes, the first pop leaves the depth at 1 and wakes nothing.
  if (--w.suspendDepth > 0) return;
  // Taken out of the shared state first, because callbacks run below may suspend and build again,
  // which would change the list during the loop.
  auto built = std::move(w.builtWhileSuspended);
  w.builtWhileSuspended.clear();
  for (GameObject* g : extraRoots)
    if (g) built.emplace_back(g);
  // An object woken together with an earlier entry's tree is no longer dormant and is skipped.
  for (auto& g : built)
    if (g && g->dormant_) {
      // Wake from the topmost dormant ancestor so a subtree wakes in hierarchy order.
      GameObject* top = g.get();
      while (top->parentObject() && top->parentObject()->dormant_) top = top->parentObject();
      WakeTree(*top);
    }
}

// ---- Hierarchy plumbing ------------------------------------------------------------------------

void World::DetachFromParentOrScene(GameObject& go) {
  TreeChanged();
  auto& w = W();
  Transform* t = go.transform();
  if (t->parent_) {
    // During a batch a destroyed object stays in the list and the parent is just noted, so that
    // many siblings destroyed together cost one sweep in ProcessDestroyQueue and not one erase
    // each.
    if (w.batchDestroy && go.IsDestroyed()) {
      w.dirtyParents.push_back(t->parent_);
    } else {
      auto& s = t->parent_->children_;
      s.erase(std::remove(s.begin(), s.end(), t), s.end());
    }
    t->parent_ = nullptr;
    return;
  }
  if (SceneData* scene = FindScene(go.sceneHandle_)) {
    if (w.batchDestroy && go.IsDestroyed()) {
      w.dirtyScenes.push_back(scene);
    } else {
      auto& r = scene->roots;
      r.erase(std::remove(r.begin(), r.end(), &go), r.end());
    }
  }
}

// The object must already be detached, as nothing here takes it off an old list. A child carries
// scene handle 0, so its scene has to be found through its root; an unknown handle falls back to
// the active scene.
void World::AttachToParentOrScene(GameObject& go, Transform* parent, int sceneHandle) {
  TreeChanged();
  Transform* t = go.transform();
  if (parent) {
    t->parent_ = parent;
    parent->children_.push_back(t);
    go.sceneHandle_ = 0;
    return;
  }
  SceneData* scene = FindScene(sceneHandle);
  if (!scene) scene = &ActiveSceneOrDefault();
  go.sceneHandle_ = scene->handle;
  scene->roots.push_back(&go);
}

void World::MoveToScene(GameObject& go, int sceneHandle) {
  // Just roots can move; a child belongs to the scene of its root.
  if (go.transform()->parent()) return;
  if (go.sceneHandle_ == sceneHandle) return;
  DetachFromParentOrScene(go);
  AttachToParentOrScene(go, nullptr, sceneHandle);
}

// ---- Messages ------------------------------------------------------------------------------------

void World::Deliver(GameObject& go, std::string_view message, const Any& arg, bool& handled) {
  for (Component* c : Snapshot(go)) {
    if (c->IsDestroyed()) continue;
    auto call = [&](const MessageHandler& h) {
      // Asked again for each handler, since an earlier receiver of the same name may have
      // destroyed the component.
      if (!c->IsDestroyed()) h.call(c, arg);
    };
    // This counts handlers, not successes: one that rejects the argument logs its error and still
    // makes the message handled. The flag is never reset here, so a caller can carry it across
    // several objects.
    if (c->GetTypeInfo().ForEachMessage(message, call) > 0) handled = true;
  }
}

void World::ReportNoReceiver(std::string_view message, SendMessageOptions options, bool handled) {
  if (!handled && options == SendMessageOptions::RequireReceiver)
    Log::Error("SendMessage " + std::string(message) + " has no receiver!");
}

// ---- Destruction ---------------------------------------------------------------------------------

namespace {
// For A with children B and C, where B has a child D, the order is D, B, C, A.
void CollectPostOrder(GameObject& go, std::vector<GameObject*>& out) {
  for (Transform* t : go.transform()->children())
    if (!t->IsDestroyed()) CollectPostOrder(*t->gameObject(), out);
  out.push_back(&go);
}
}  // namespace

void World::DestroyComponent(Component& c) {
  auto& w = W();
  GameObject* go = c.gameObject();
  auto* b = c.behaviour_;
  if (b) {
    StopRoutinesOf(*b);
    if (b->onEnableCalled_) Disable(*b);
    if (b->awoken_ && !b->IsDestroyed()) b->OnDestroy();
    // Disable has normally done this already; it is repeated for a behaviour that OnDestroy
    // switched on again.
    Unregister(*b);
  }
  // A callback may have destroyed the component itself, in which case the inner call has already
  // done the rest.
  if (c.IsDestroyed()) return;
  // A callback above may have started routines: they end with their owner, now.
  if (b) StopRoutinesOf(*b);
  MarkDestroyed(c);
  if (!go) return;
  auto& list = const_cast<std::vector<std::unique_ptr<Component>>&>(go->components());
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &c) {
      // Ownership moves to the dead list instead of ending here, so walks that still hold the
      // pointer can ask IsDestroyed until FlushDead.
      w.deadComponents.push_back(std::move(*it));
      list.erase(it);
      break;
    }
}

void World::DestroyObject(Object& obj) {
  auto& w = W();
  if (obj.IsDestroyed()) return;
  auto* go = dynamic_cast<GameObject*>(&obj);
  if (!go) {
    if (auto* c = dynamic_cast<Component*>(&obj)) DestroyComponent(*c);
    return;
  }
  std::vector<GameObject*> order;
  CollectPostOrder(*go, order);
  // Callbacks may destroy objects further down this list, so the passes test each reference before
  // using it.
  std::vector<Ref<GameObject>> refs(order.begin(), order.end());
  // OnDisable, then OnDestroy, children first.
  for (auto& g : refs) {
    if (!g) continue;
    bool live = IsLive(*g);
    for (Component* c : Snapshot(*g)) {
      if (c->IsDestroyed()) continue;
      if (auto* b = c->behaviour_) {
        StopRoutinesOf(*b);
        if (live && b->onEnableCalled_) Disable(*b);
      }
    }
  }
  // A separate pass, so the tree's OnDisable calls come before its first OnDestroy. Behaviours
  // that never had Awake get no OnDestroy.
  for (auto& g : refs) {
    if (!g) continue;
    for (Component* c : Snapshot(*g)) {
      if (c->IsDestroyed()) continue;
      if (auto* b = c->behaviour_) {
        if (b->onEnableCalled_) Disable(*b);  // re-enabled by a callback
        if (b->awoken_) b->OnDestroy();
        Unregister(*b);
      }
    }
    if (!g) continue;
    for (Component* c : Snapshot(*g)) {
      if (c->IsDestroyed()) continue;
      if (auto* b = c->behaviour_) StopRoutinesOf(*b);  // started by a callback above
      MarkDestroyed(*c);
    }
    MarkDestroyed(*g);
  }
  if (go->life()->object != nullptr) return;  // destroyed recursively from a callback
  // Just the top object is unlinked and put on the dead list; its descendants are marked destroyed
  // but stay linked below it.
  World::DetachFromParentOrScene(*go);
  w.deadObjects.emplace_back(go);
}

void World::ProcessDestroyQueue() {
  auto& w = W();
  w.batchDestroy = true;
  // Requests made by callbacks are handled in a further round of the same call. The limit of 64
  // rounds stops callbacks that keep queuing new ones; what is left waits for the next call.
  for (int round = 0; round < 64 && !w.destroyQueue.empty(); ++round) {
    auto queue = std::move(w.destroyQueue);
    w.destroyQueue.clear();
    std::vector<DestroyRequest> later;
    for (auto& req : queue) {
      if (!req.target) continue;
      // The margin absorbs rounding: a request for 2.0 counts as due at 1.9999999995.
      if (req.at > w.time + 1e-9) {
        later.push_back(std::move(req));
        continue;
      }
      DestroyObject(*req.target);
    }
    // Must be read before the postponed requests go back, or they would look like new ones and
    // keep the rounds going for nothing.
    bool addedNow = !w.destroyQueue.empty();
    for (auto& l : later) w.destroyQueue.push_back(std::move(l));
    if (!addedNow) break;
  }
  w.batchDestroy = false;
  // A scene or parent may be noted several times; later sweeps find nothing to remove. FlushDead
  // must not run before this, as a noted parent may itself be dead by now.
  for (SceneData* s : w.dirtyScenes) std::erase_if(s->roots, [](GameObject* g) { return g->IsDestroyed(); });
  for (Transform* p : w.dirtyParents)
    std::erase_if(p->children_, [](Transform* t) { return t->IsDestroyed(); });
  if (!w.dirtyScenes.empty() || !w.dirtyParents.empty()) TreeChanged();
  w.dirtyScenes.clear();
  w.dirtyParents.clear();
}

// Frees memory, so raw pointers to dead objects and components dangle afterwards; no walk may be
// under way.
void World::FlushDead() {
  auto& w = W();
  // Freed objects may own other dead ones; move out first so destructors see a stable list.
  auto objects = std::move(w.deadObjects);
  auto components = std::move(w.deadComponents);
  w.deadObjects.clear();
  w.deadComponents.clear();
  components.clear();
  objects.clear();
  // Closing the holes shifts later entries, so slots are rewritten: in [a, null, c], c moves from
  // slot 2 to 1.
  if (w.updatersHaveHoles) {
    std::erase(w.updaters, nullptr);
    for (size_t i = 0; i < w.updaters.size(); ++i) w.updaters[i]->updateSlot_ = static_cast<int>(i);
    w.updatersHaveHoles = false;
  }
  if (w.phasesHaveHoles) {
    for (int k = 0; k < kFramePhases; ++k) {
      auto& list = w.phases[k];
      std::erase(list, nullptr);
      for (size_t i = 0; i < list.size(); ++i) list[i]->phaseSlot_[k] = static_cast<int>(i);
    }
    w.phasesHaveHoles = false;
  }
  // Unregister sets no hole flag for this list, so it is compacted on every flush.
  CompactPendingStarts();
}

void World::CompactPendingStarts() {
  auto& p = W().pendingStart;
  std::erase(p, nullptr);
  for (size_t i = 0; i < p.size(); ++i) p[i]->startSlot_ = static_cast<int>(i);
}

// Hands back the flag's earlier value, which tells the caller whether this is a repeated request.
void World::MarkDestroyQueued(GameObject& go, bool& alreadyQueued) {
  alreadyQueued = go.destroyQueued_;
  go.destroyQueued_ = true;
}

void World::CallStart(Behaviour& b) {
  // Cleared before the test below, so a behaviour that is inactive now can be queued again by its
  // next Register.
  b.startQueued_ = false;
  b.startSlot_ = -1;
  if (b.started_ || b.IsDestroyed() || !b.isActiveAndEnabled()) return;
  // Set before the call, so a Start that switches the behaviour off and on does not queue a second
  // Start.
  b.started_ = true;
  b.Start();
}


void World::SetDormantFalse(GameObject& go) { go.dormant_ = false; }

}  // namespace rt::detail
