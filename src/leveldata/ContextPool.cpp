#include "leveldata/ContextPool.h"

#include <algorithm>

#include "runtime/Log.h"
#include "runtime/Reset.h"

namespace Data {
namespace {

// Never destroyed: holders owned by other statics leave the list during exit, after this would be gone.
std::vector<IContextHolder*>& Instances() {
  static auto* instances = new std::vector<IContextHolder*>();
  return *instances;
}

const bool kReset = rt::RegisterReset(rt::Layer::LevelData, "ContextPool", &ContextPool::Reset);

}  // namespace

void ContextPool::Reset() { Instances().clear(); }
void ContextPool::Add(IContextHolder* one) { Instances().push_back(one); }

void ContextPool::Remove(IContextHolder* one) {
  // Trees are destroyed front to back, so the holder is usually found at once.
  auto& list = Instances();
  auto it = std::find(list.begin(), list.end(), one);
  if (it != list.end()) list.erase(it);
}

void ContextPool::LoadAllContext() {
  rt::Log::Info("LoadAllContext");
  for (auto* one : std::vector<IContextHolder*>(Instances())) one->LoadContext();
}

void ContextPool::SaveAllContext() {
  rt::Log::Info("SaveAllContext");
  for (auto* one : std::vector<IContextHolder*>(Instances())) one->SaveContext();
}

const std::vector<IContextHolder*>& ContextPool::list() { return Instances(); }

}  // namespace Data
