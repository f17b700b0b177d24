#pragma once
// The registry of record holders: every holder constructed since the last Reset, in construction order.
// Holders leave it when destroyed, so the list never points at a dead object.
#include <vector>

namespace Data {

// What the registry can do with a holder.
class IContextHolder {
 public:
  virtual ~IContextHolder() = default;
  virtual bool LoadContext() = 0;
  virtual void SaveContext() = 0;
};

class ContextPool {
 public:
  static void Reset();
  static void Add(IContextHolder* one);
  static void Remove(IContextHolder* one);
  static void LoadAllContext();
  static void SaveAllContext();
  static const std::vector<IContextHolder*>& list();
};

}  // namespace Data
