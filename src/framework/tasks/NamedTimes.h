#pragma once
// Named times of one kind (countdowns, stopwatches) kept in the preference store under their bare key,
// at day precision. What this run set is cached with its full time; otherwise the stored day is read
// afresh on every call. TimerManager and StopwatchManager are this store under their own names.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "runtime/Prefs.h"
#include "runtime/data/DateTime.h"

namespace Pallomir {

// Reads a stored day-precision time; none (and a warning for an unreadable text) when it cannot.
std::optional<rt::data::DateTime> LoadStoredTime(const std::string& key, const char* operation);

// T has a constructor and Init from a DateTime; `Text` is its stored form.
template <class T, std::string (T::*Text)() const>
class NamedTimes {
 public:
  explicit NamedTimes(const char* loadOperation) : loadOperation_(loadOperation) {}

  // Updates or creates the cached entry, then stores it and flushes the store.
  void Set(const std::string& key, rt::data::DateTime time) {
    auto it = cache_.find(key);
    if (it != cache_.end())
      it->second->Init(time);
    else
      it = cache_.emplace(key, std::make_shared<T>(time)).first;
    Save(key, *it->second);
  }
  // The cached entry, else the stored one (not cached); none when absent or unreadable.
  std::shared_ptr<T> Get(const std::string& key) {
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    return Load(key);
  }
  std::shared_ptr<T> Load(const std::string& key) const {
    auto time = LoadStoredTime(key, loadOperation_);
    if (!time) return nullptr;
    return std::make_shared<T>(*time);
  }
  static void Save(const std::string& key, const T& entry) {
    rt::Prefs::SetString(key, (entry.*Text)());
    rt::Prefs::Save();
  }
  // Forgets what this run set, as a restart does.
  void Clear() { cache_.clear(); }

 private:
  const char* loadOperation_;
  std::map<std::string, std::shared_ptr<T>> cache_;
};

}  // namespace Pallomir
