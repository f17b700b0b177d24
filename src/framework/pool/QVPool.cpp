#include "framework/pool/QVPool.h"

#include <algorithm>
#include <unordered_set>

#include "framework/diagnostics/Debugger.h"
#include "framework/tasks/TaskManager.h"
#include "runtime/Log.h"
#include "runtime/Prefab.h"
#include "runtime/Resources.h"
#include "runtime/Time.h"
#include "runtime/Reset.h"

using Pallomir::Diagnostics::Debugger;

namespace {

// Names are ASCII; lowering them inline keeps the per-request look-up free of library calls.
char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), LowerChar);
  return out;
}

// The lower-cased name for a look-up: on the stack for the usual short names, so asking the pool for
// an object allocates nothing once the object exists.
class LowerKey {
 public:
  explicit LowerKey(std::string_view s) {
    if (s.size() <= sizeof(buf_)) {
      std::transform(s.begin(), s.end(), buf_, LowerChar);
      view_ = std::string_view(buf_, s.size());
    } else {
      long_ = Lower(s);
      view_ = long_;
    }
  }
  std::string_view view() const { return view_; }
  std::string str() const { return std::string(view_); }

 private:
  char buf_[64];
  std::string long_;
  std::string_view view_;
};

std::string PathOf(const std::string& moldPath, std::string_view name) {
  return moldPath.empty() ? std::string(name) : moldPath + "/" + std::string(name);
}

}  // namespace

QVPool QVPool::FromJson(const nlohmann::json& j) {
  QVPool pool;
  if (auto it = j.find("moldAssets"); it != j.end() && it->is_array())
    for (const auto& e : *it)
      if (e.is_string()) pool.moldAssets.push_back(e.get<std::string>());
  if (auto it = j.find("moldPath"); it != j.end() && it->is_string()) pool.moldPath = it->get<std::string>();
  return pool;
}

QVPool* QVPool::Instance() {
  if (!instance) {
    auto loaded = rt::Resources::LoadSettings<QVPool>(poolSettingsAssetName);
    instance = std::make_unique<QVPool>(std::move(*loaded));
  }
  instance->Initialize();
  instance->EnsureStep();
  return instance.get();
}

void QVPool::Initialize() {
  if (initialized) return;
  for (const std::string& name : moldAssets) {
    if (name.empty()) continue;
    const std::string key = Lower(name);
    molds[key] = name;
    pools[key];
  }
  initialized = true;
}

void QVPool::EnsureStep() {
  // The step lives on the persistent task runner; should the runner go, the next use starts it again.
  if (step_.IsRunning()) return;
  step_ = Pallomir::TaskManager::StartRoutine(Step());
}

rt::Routine QVPool::Step() {
  co_yield nullptr;
  for (;;) {
    if (instance) instance->RunStep();
    co_yield nullptr;
  }
}

void QVPool::RunStep() {
  // Only what was given back in an earlier frame: a release during this frame's work stays out of
  // reach until the next frame, whichever phase of the frame gave it back.
  const int now = rt::Time::frameCount();
  bool prepared = false;
  while (prepareHead < prepareQueue.size() && prepareQueue[prepareHead].frame < now) {
    QVRecycler* r = prepareQueue[prepareHead++].recycler.get();
    if (!r) continue;  // a destroyed object is skipped, never touched
    r->State = RECYCLE_STATE::PREPARED;
    prepared = true;
  }
  // Drained: the room is kept for the next frames. Objects given back in every frame keep the queue
  // from draining; what was handed on is then moved out once it is half of the queue.
  if (prepareHead == prepareQueue.size()) {
    prepareQueue.clear();
    prepareHead = 0;
  } else if (prepareHead >= 64 && prepareHead * 2 >= prepareQueue.size()) {
    prepareQueue.erase(prepareQueue.begin(), prepareQueue.begin() + static_cast<std::ptrdiff_t>(prepareHead));
    prepareHead = 0;
  }
  if (prepared)
    for (auto& [key, bucket] : pools) bucket.firstCandidate = 0;
}

bool QVPool::Contains(std::string_view itemName) {
  QVPool* pool = Instance();
  return pool->molds.find(LowerKey(itemName).view()) != pool->molds.end();
}

bool QVPool::CheckMold(std::string_view itemName) {
  if (molds.find(LowerKey(itemName).view()) != molds.end()) return true;
  const std::string key = Lower(itemName);
  const std::string path = PathOf(moldPath, key);
  if (!rt::Prefabs::Exists(path)) {
    Debugger::Assert(false, moldPath + "/" + key + " is not located");
    return false;
  }
  molds[key] = path;
  pools[key];
  return true;
}

rt::GameObject* QVPool::MakeCopy(const std::string& key, std::string_view objectName) {
  rt::GameObject* go = rt::Instantiate(molds[key]);
  if (!go) return nullptr;
  go->SetName(std::string(objectName));
  if (!go->GetComponent<QVRecycler>()) {
    // Templates are prefabs, built only when a copy is needed, so their recycler is checked here; the
    // copy gets a plain one so the pool can still manage it.
    Debugger::Assert(false, molds[key] + " has not 'QVRecycler'");
    go->AddComponent<QVRecycler>();
  }
  return go;
}

rt::GameObject* QVPool::GetItem(std::string_view itemName, rt::Transform* parent) {
  QVRecycler* r = Take(itemName, parent);
  return r ? r->gameObject() : nullptr;
}

QVRecycler* QVPool::Take(std::string_view itemName, rt::Transform* parent) {
  QVPool* pool = Instance();
  const LowerKey key(itemName);
  // Every name with a bucket has its template registered too (they are added and forgotten together),
  // so a known name costs one look-up; only an unknown one goes through the template check.
  auto bucketAt = pool->pools.find(key.view());
  if (bucketAt == pool->pools.end()) {
    if (!pool->CheckMold(itemName)) {
      Debugger::Assert(false, "Can't find item - " + std::string(itemName));
      return nullptr;
    }
    bucketAt = pool->pools.find(key.view());
    if (bucketAt == pool->pools.end()) bucketAt = pool->pools.emplace(key.str(), Bucket{}).first;
  }
  Bucket& bucket = bucketAt->second;
  List& list = bucket.items;

  // The oldest free object wins. Entries that are not PREPARED at the front of the walk are skipped
  // from then on, until the step prepares something again.
  QVRecycler* found = nullptr;
  bool skipping = true;
  for (size_t i = bucket.firstCandidate; i < list.size(); ++i) {
    QVRecycler* r = list[i].get();
    if (r && r->IsPrepared()) {
      found = r;
      break;
    }
    if (skipping && (!r || r->State != RECYCLE_STATE::PREPARED))
      bucket.firstCandidate = i + 1;
    else
      skipping = false;
  }
  if (!found) {
    rt::GameObject* go = pool->MakeCopy(key.str(), itemName);
    if (!go) return nullptr;
    found = go->GetComponent<QVRecycler>();
    list.emplace_back(found);
  }
  if (parent) found->transform()->SetParent(parent, true);
  found->Reset();
  found->State = RECYCLE_STATE::OCCUPIED;
  return found;
}

void QVPool::WarmUpItem(std::string_view itemName, int count) {
  QVPool* pool = Instance();
  if (!pool->CheckMold(itemName)) {
    Debugger::Assert(false, "Can't find item - " + std::string(itemName));
    return;
  }
  const std::string key = Lower(itemName);
  List& list = pool->pools[key].items;
  const int size = static_cast<int>(list.size());
  if (size >= count) return;
  for (int i = 0; i < count - size; ++i) {
    rt::GameObject* go = pool->MakeCopy(key, std::string(itemName) + "_" + std::to_string(i));
    if (!go) return;
    QVRecycler* r = go->GetComponent<QVRecycler>();
    r->Release();
    list.emplace_back(r);
  }
}

std::vector<rt::GameObject*> QVPool::GetUsingItems(const char* itemName) {
  QVPool* pool = Instance();
  std::vector<rt::GameObject*> out;
  auto collect = [&out](const List& list) {
    for (const auto& ref : list)
      if (QVRecycler* r = ref.get(); r && !r->IsPrepared()) out.push_back(r->gameObject());
  };
  if (!itemName) {
    for (const auto& [key, bucket] : pool->pools) collect(bucket.items);
  } else if (auto it = pool->pools.find(LowerKey(itemName).view()); it != pool->pools.end()) {
    collect(it->second.items);
  }
  return out;
}

bool QVPool::IsOccupied(rt::GameObject* go) {
  QVRecycler* r = go ? go->GetComponent<QVRecycler>() : nullptr;
  if (!r) {
    rt::Log::Error("QVPool.IsOccupied : " + (go ? go->name() : std::string("null")) +
                   " has no 'QVRecycler' and can't be managed by the pool");
    return false;
  }
  return r->State == RECYCLE_STATE::OCCUPIED;
}

void QVPool::Abandon(rt::GameObject* go) {
  QVRecycler* r = go ? go->GetComponent<QVRecycler>() : nullptr;
  if (!r) {
    Debugger::Assert(false, (go ? go->name() : std::string("null")) + " is not 'QVRecycler' item");
    return;
  }
  AbandonRecycler(r);
}

void QVPool::AbandonRecycler(QVRecycler* r) {
  if (!r) return;
  QVPool* pool = Instance();
  r->State = RECYCLE_STATE::ABANDONED;
  pool->prepareQueue.push_back({rt::Ref<QVRecycler>(r), rt::Time::frameCount()});
  r->Release();
}

void QVPool::DestroyList(Bucket& bucket) {
  std::unordered_set<const QVRecycler*> gone;
  for (const auto& ref : bucket.items) {
    QVRecycler* r = ref.get();
    if (!r) continue;  // already gone with a destroyed parent
    gone.insert(r);
    rt::Destroy(r->gameObject());
  }
  // Nothing queued may outlive the object it names.
  if (!gone.empty()) {
    prepareQueue.erase(prepareQueue.begin(), prepareQueue.begin() + static_cast<std::ptrdiff_t>(prepareHead));
    prepareHead = 0;
    std::erase_if(prepareQueue, [&gone](const Queued& q) { return gone.count(q.recycler.get()) > 0; });
  }
  bucket.items.clear();
  bucket.firstCandidate = 0;
}

void QVPool::Clear() {
  QVPool* pool = Instance();
  for (auto& [key, bucket] : pool->pools) pool->DestroyList(bucket);
  pool->pools.clear();
  pool->molds.clear();
  rt::Resources::UnloadUnused();
}

void QVPool::ClearPool() {
  QVPool* pool = Instance();
  for (auto& [key, bucket] : pool->pools) pool->DestroyList(bucket);
}

void QVPool::ClearSpecificObj(std::string_view _key) {
  QVPool* pool = Instance();
  if (auto it = pool->pools.find(Lower(_key)); it != pool->pools.end()) pool->DestroyList(it->second);
}

std::string QVPool::GetMold(std::string_view itemName) {
  const std::string key = Lower(itemName);
  if (!molds.count(key)) {
    const std::string path = PathOf(moldPath, key);  // templates are registered by their lower-cased names
    const bool found = rt::Prefabs::Exists(path);
    Debugger::Assert(found, "Can't load resource - " + std::string(itemName));
    if (!found) return {};
    molds[key] = path;
    pools[key];
  }
  return molds[key];
}

int QVPool::PendingCount() {
  return instance ? static_cast<int>(instance->prepareQueue.size() - instance->prepareHead) : 0;
}

const bool QVPool::kReset = rt::RegisterReset(rt::Layer::Framework, "QVPool", [] {
  instance.reset();
  initialized = false;
});
