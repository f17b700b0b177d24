#pragma once
// The progress-record store: every theme, episode, level and the player-wide holder owns one record, kept as
// compact JSON under the owner's `key` through the installed JSON file system (the preference store in the
// game). Records load lazily on first read and are written only when their owner's SaveContext is called.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/Log.h"

namespace Data {

// Storage of the JSON layer: data files by path (authoring) and record texts by key (progress).
class IJsonFileSystem {
 public:
  virtual ~IJsonFileSystem() = default;
  // The text of a data file, or none when it does not exist.
  virtual std::optional<std::string> Read(const std::string& path) = 0;
  // Stores a data file; false when refused or failed.
  virtual bool Write(const std::string& path, const std::string& content) = 0;
  // The stored record text of key, empty when none.
  virtual std::string LoadContext(const std::string& key) = 0;
  virtual void SaveContext(const std::string& key, const std::string& content) = 0;
};

class JsonFileSystem {
 public:
  static bool HasVaileFileSystem();
  static void SetFileSystem(std::shared_ptr<IJsonFileSystem> fs);
  static IJsonFileSystem* Get();
  // Forwarders; without an installed file system they log an error and answer the neutral value.
  static std::optional<std::string> Read(const std::string& path);
  static bool Write(const std::string& path, const std::string& content);
  static std::string LoadContext(const std::string& key);
  static void SaveContext(const std::string& key, const std::string& content);
};

// The game's file system: records in the preference store, data files under the data folder's text tree.
class ResourceFileSystem : public IJsonFileSystem {
 public:
  static std::string subPath;  // the data set's text folder, set with the data-set postfix
  static std::string dataPath;  // the application's data folder

  std::optional<std::string> Read(const std::string& path) override;
  // Writes nothing: the game never changes its level sources.
  bool Write(const std::string& path, const std::string& content) override;
  std::string LoadContext(const std::string& key) override;
  void SaveContext(const std::string& key, const std::string& content) override;
};

// Data files "<folder>/<path>.txt" read and written on disk; records in memory (authoring tools).
class FolderFileSystem : public IJsonFileSystem {
 public:
  explicit FolderFileSystem(std::string folder) : folder_(std::move(folder)) {}
  const std::string& Folder() const { return folder_; }
  std::string FilePath(const std::string& path) const { return folder_ + "/" + path + ".txt"; }

  std::optional<std::string> Read(const std::string& path) override;
  bool Write(const std::string& path, const std::string& content) override;
  std::string LoadContext(const std::string& key) override;
  void SaveContext(const std::string& key, const std::string& content) override;

 private:
  std::string folder_;
  std::map<std::string, std::string> records_;
};

// Everything in memory (tests, benchmarks).
class MemoryFileSystem : public IJsonFileSystem {
 public:
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> records;
  int recordWrites = 0;

  std::optional<std::string> Read(const std::string& path) override;
  bool Write(const std::string& path, const std::string& content) override;
  std::string LoadContext(const std::string& key) override;
  void SaveContext(const std::string& key, const std::string& content) override;
};

class IContextHolder {
 public:
  virtual ~IContextHolder() = default;
  virtual bool LoadContext() = 0;
  virtual void SaveContext() = 0;
};

// Every holder constructed since the last Reset, in construction order. Holders leave it when destroyed,
// so the list never points at a dead object.
class ContextPool {
 public:
  static void Reset();
  static void Add(IContextHolder* one);
  static void Remove(IContextHolder* one);
  static void LoadAllContext();
  static void SaveAllContext();
  static const std::vector<IContextHolder*>& list();
};

// The game module reaches the registry only through this.
class ContextPoolAdapter {
 public:
  static void LoadAllContext() { ContextPool::LoadAllContext(); }
  static void SaveAllContext() { ContextPool::SaveAllContext(); }
  static void Reset() { ContextPool::Reset(); }
};

// The record of an owner with a public `std::string key`. T has ToJson(), FromJson(json) and kTypeName.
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
    auto parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) {
      // Treated as absent, and kept in the store until the player makes new progress.
      rt::Log::Warning("ContextHolder.LoadContext : unreadable record under " + key + " treated as empty");
      unreadable_ = true;
      return false;
    }
    cntx_->FromJson(parsed);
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
    JsonFileSystem::SaveContext(key, cntx_->ToJson());
  }

 private:
  const std::string& GetKey() const { return static_cast<const Owner*>(this)->key; }

  std::optional<T> cntx_;
  bool unreadable_ = false;
};

}  // namespace Data
