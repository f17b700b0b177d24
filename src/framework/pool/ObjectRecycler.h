#pragma once
// A plain keeper of copies of one object (a prefab): a fixed start of inactive copies, the first inactive
// one handed out (or a new copy when all are in use), and an event telling how many are free. The game's
// own pool is QVPool; this is the simpler tool for a component that wants copies of its own.
#include <string>
#include <vector>

#include "runtime/Object.h"
#include "runtime/vendor/Event.h"

namespace rt {
class GameObject;
class Transform;
}  // namespace rt

class ObjectRecycler {
 public:
  // Fired after nextFree and freeObject: (copies not active in themselves, copies in all).
  rt::vendor::Event<int, int> onObjectRecyclerChanged;
  std::vector<rt::Ref<rt::GameObject>> objectList;
  rt::Ref<rt::Transform> parent;
  std::string objectToRecycle;  // the prefab copied
  int totalObjectsAtStart = 0;

  // Runs Init() with the fields as they are: an empty list.
  ObjectRecycler();
  ObjectRecycler(std::string go, int totalObjectsAtStart);
  ObjectRecycler(const ObjectRecycler&) = delete;
  ObjectRecycler& operator=(const ObjectRecycler&) = delete;

  // A new list of `totalObjectsAtStart` inactive copies of `go`, each under `parent` when one is given.
  void Init(std::string go, int totalObjectsAtStart, rt::Transform* parent);
  void Init();
  void Init(rt::Transform* parent);

  // The first copy that is not active in itself, or a new copy when there is none; activated, then the
  // event fires. None (and a logged error) when the prefab cannot be copied.
  rt::GameObject* nextFree();
  // Deactivates the copy, then the event fires.
  void freeObject(rt::GameObject* objectToFree);
  // Deactivates every copy; no event.
  void freeAll();

 private:
  rt::GameObject* MakeCopy();
  void FireChanged();
};
