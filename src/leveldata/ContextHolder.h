#pragma once
// The progress record of a tree object: every theme, episode, level and the player-wide holder owns one,
// kept as compact JSON under the owner's `key` through the installed JSON file system (the preference
// store in the game). Records load lazily on first read and are written only when SaveContext is called.
#include <optional>
#include <string>

#include "leveldata/ContextPool.h"
#include "leveldata/JsonFileSystem.h"
#include "leveldata/Records.h"
#include "runtime/Log.h"

namespace Data {

// The record of an owner with a public `std::string key`. T is one of the records of Records.h.
template <class Owner, class T>
class ContextHolder : public IContextHolder {
 public:
  ContextHolder() { ContextPool::Add(this); }
  ~ContextHolder() override { ContextPool::Remove(this); }
  ContextHolder(const ContextHolder&) = delete;
  ContextHolder& operator=(const ContextHolder&) = delete;

  T& record() {
    if (!cntx_) LoadContext();
    return *cntx_;
  }
  const T& record() const { return const_cast<ContextHolder*>(this)->record(); }
  bool IsRecordLoaded() const { return cntx_.has_value(); }

  // True when a text was parsed or the key is empty; false when the store held no usable text.
  bool LoadContext() override {
    const std::string& key = GetKey();
    unreadable_ = false;
    if (key.empty()) {
      rt::Log::Warning(std::string("ContextHolder key is null for Type : ") + T::kTypeName);
      cntx_ = T{};
      return true;
    }
    std::string text = JsonFileSystem::LoadContext(key);
    cntx_ = T{};
    if (text.empty()) return false;
    auto parsed = ParseRecord<T>(text);
    if (!parsed) {
      // Treated as absent, and kept in the store until the player makes new progress.
      rt::Log::Warning("ContextHolder.LoadContext : unreadable record under " + key + " treated as empty (" +
                       parsed.error() + ")");
      unreadable_ = true;
      return false;
    }
    for (const auto& member : parsed->ignored)
      rt::Log::Warning("ContextHolder.LoadContext : the member " + member + " under " + key +
                       " holds a value it cannot take; it keeps its default");
    cntx_ = std::move(parsed).value().record;
    return true;
  }

  void SaveContext() override {
    if (!cntx_) return;
    const std::string& key = GetKey();
    if (key.empty()) {
      rt::Log::Warning(std::string("ContextHolder.SaveContext : key is empty for Type : ") + T::kTypeName);
      return;
    }
    // A record that could not be read stays as stored until something in it changes.
    if (unreadable_ && *cntx_ == T{}) return;
    unreadable_ = false;
    JsonFileSystem::SaveContext(key, RecordText(*cntx_));
  }

 private:
  const std::string& GetKey() const { return static_cast<const Owner*>(this)->key; }

  std::optional<T> cntx_;
  bool unreadable_ = false;
};

}  // namespace Data
