#pragma once
// The named object pool: every piece view, panel view, effect and level button is taken from it by name
// with GetItem and given back with Abandon. A name stands for one template, a registered prefab; the
// pool keeps every object it made per name and hands out the oldest free one. Names are compared
// without regard to case.
//
// An object given back becomes reusable only at the pool's per-frame step, a routine on the persistent
// task runner, so an object released during a frame's work is never handed out again in that frame.
//
// Settings asset "QVPoolSetting" (JSON): "moldAssets", prefab names registered at start under their
// own names, and "moldPath", the prefab folder in which other names are looked up as
// moldPath + "/" + the lower-cased name (just the lower-cased name when moldPath is empty).
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/pool/QVRecycler.h"
#include "runtime/GameObject.h"
#include "runtime/Routine.h"

class QVPool {
 public:
  static constexpr std::string_view poolSettingsAssetName = "QVPoolSetting";
  static constexpr std::string_view poolSettingsPath = "Resources";
  static constexpr std::string_view poolSettingsAssetExtension = ".asset";

  // Authored fields.
  std::vector<std::string> moldAssets;
  std::string moldPath;

  static QVPool FromJson(const nlohmann::json& j);

  // The pool, loaded from its settings asset (an empty pool when it is missing) and initialised.
  static QVPool* Instance();

  static bool Contains(std::string_view itemName);
  // Ensures at least `count` objects exist for the name; new ones are free at once.
  static void WarmUpItem(std::string_view itemName, int count);
  // An active object in state OCCUPIED; null (with an error) for a name whose template is nowhere.
  static rt::GameObject* GetItem(std::string_view itemName, rt::Transform* parent = nullptr);
  template <class T>
  static T* GetItem(std::string_view itemName, rt::Transform* parent = nullptr) {
    QVRecycler* r = Take(itemName, parent);
    if (!r) return nullptr;
    // The pool's recycler is the object's first one, so when it is a T it is also the object's first T:
    // a pooled class is found without walking the components.
    if constexpr (std::is_base_of_v<QVRecycler, T>)
      if (T* t = dynamic_cast<T*>(r)) return t;
    return r->gameObject()->GetComponent<T>();
  }
  // The name's objects that are not reusable now; every name's when itemName is null.
  static std::vector<rt::GameObject*> GetUsingItems(const char* itemName);
  template <class T>
  static std::vector<rt::GameObject*> GetUsingItems(const char* itemName) {
    std::vector<rt::GameObject*> out;
    for (rt::GameObject* go : GetUsingItems(itemName))
      if (go->GetComponent<T>()) out.push_back(go);
    return out;
  }
  static bool IsOccupied(rt::GameObject* go);
  // Gives the object back; it is handed out again from the next per-frame step on.
  static void Abandon(rt::GameObject* go);
  // The same for an item whose recycler the caller holds already (no component search).
  static void AbandonRecycler(QVRecycler* r);
  // Destroys every pooled object and forgets every name.
  static void Clear();
  // Destroys every pooled object, keeps the names.
  static void ClearPool();
  // Destroys the pooled objects of one name, keeps the name.
  static void ClearSpecificObj(std::string_view _key);

  // The template (prefab name) of the name, registering it from moldPath with the caller's letter case
  // when it is not yet known; empty when it is nowhere.
  std::string GetMold(std::string_view itemName);

  // The state of a pooled object is the pool's to write; other code reads it.
  // Number of objects abandoned and not yet through the per-frame step (tests, benchmarks).
  static int PendingCount();
  // rt::ResetAll: forgets the pool, its names and its step.
  static const bool kReset;

 private:
  using List = std::vector<rt::Ref<QVRecycler>>;
  struct Bucket {
    List items;  // every object made for the name, in creation order
    // No entry below this one is PREPARED: the walk for a free object starts here. Only the pool makes
    // entries PREPARED (its step), and then every bucket starts from 0 again.
    size_t firstCandidate = 0;
  };

  // GetItem's work: the recycler of the object handed out.
  static QVRecycler* Take(std::string_view itemName, rt::Transform* parent);
  void Initialize();
  void EnsureStep();
  // False when the name is neither registered nor found at its path.
  bool CheckMold(std::string_view itemName);
  rt::GameObject* MakeCopy(const std::string& key, std::string_view objectName);
  void DestroyList(Bucket& bucket);
  static rt::Routine Step();
  void RunStep();

  // Looked up by a lower-cased view of the name, so a request builds no string.
  std::map<std::string, std::string, std::less<>> molds;  // lower-cased name -> prefab name
  std::map<std::string, Bucket, std::less<>> pools;       // lower-cased name -> its objects
  struct Queued {
    rt::Ref<QVRecycler> recycler;
    int frame;  // the frame it was given back in
  };
  // Given back and waiting for the step, oldest first from prepareHead; the room is kept between frames.
  std::vector<Queued> prepareQueue;
  size_t prepareHead = 0;
  rt::Coroutine step_;

  inline static std::unique_ptr<QVPool> instance;
  inline static bool initialized = false;
};
