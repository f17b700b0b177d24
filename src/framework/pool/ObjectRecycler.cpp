/*
 * Keeps copies of one prefab and reuses them, with an object's own active flag as the only mark of
 * being in use. Init fills the list, nextFree activates a copy and freeObject deactivates it, so
 * deactivating a copy by other means also makes it available.
 */
#include "framework/pool/ObjectRecycler.h"

#include <algorithm>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Prefab.h"
#include "runtime/Transform.h"

ObjectRecycler::ObjectRecycler() { Init(); }

ObjectRecycler::ObjectRecycler(std::string go, int total) { Init(std::move(go), total, nullptr); }

void ObjectRecycler::Init(std::string go, int total, rt::Transform* newParent) {
  objectList.clear();
  parent = newParent;
  // The name arrives by value, so the shorter Init overloads can pass objectToRecycle itself.
  objectToRecycle = std::move(go);
  totalObjectsAtStart = total;
  for (int i = 0; i < totalObjectsAtStart; ++i) {
    rt::GameObject* copy = MakeCopy();
    if (!copy) break;
    copy->SetActive(false);
  }
}

void ObjectRecycler::Init() { Init(objectToRecycle, totalObjectsAtStart, parent.get()); }

void ObjectRecycler::Init(rt::Transform* newParent) { Init(objectToRecycle, totalObjectsAtStart, newParent); }

rt::GameObject* ObjectRecycler::MakeCopy() {
  rt::GameObject* copy = rt::Instantiate(objectToRecycle, parent.get());
  if (!copy) {
    rt::Log::Error("ObjectRecycler : cannot copy '" + objectToRecycle + "'");
    return nullptr;
  }
  objectList.emplace_back(copy);
  return copy;
}

rt::GameObject* ObjectRecycler::nextFree() {
  // Copies destroyed by their scene are no longer kept.
  std::erase_if(objectList, [](const rt::Ref<rt::GameObject>& o) { return !o; });
  rt::GameObject* free = nullptr;
  for (auto& o : objectList) {
    // Empty references were erased above, so no null check is needed here.
    if (!o->activeSelf()) {
      free = o.get();
      break;
    }
  }
  if (!free) free = MakeCopy();
  if (!free) return nullptr;
  // Activated before the event so that the count leaves it out: with 5 copies, 3 of them inactive,
  // listeners get (2, 5).
  free->SetActive(true);
  FireChanged();
  return free;
}

// A null argument changes no copy, but the event still fires.
void ObjectRecycler::freeObject(rt::GameObject* objectToFree) {
  if (objectToFree) objectToFree->SetActive(false);
  FireChanged();
}

void ObjectRecycler::freeAll() {
  for (auto& o : objectList)
    if (o) o->SetActive(false);
}

void ObjectRecycler::FireChanged() {
  if (onObjectRecyclerChanged.empty()) return;
  int available = 0;
  for (auto& o : objectList)
    if (o && !o->activeSelf()) ++available;
  onObjectRecyclerChanged.Raise(available, static_cast<int>(objectList.size()));
}
