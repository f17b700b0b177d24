#pragma once
// The level-definition tree: Root → themes → levels and episodes, plus the player-wide record holder. The
// definitions come from the encoded resources; themes, episodes, levels and the game data also own a
// progress record (ContextHolder.h), so definitions and progress share one object graph.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "leveldata/ContextHolder.h"
#include "leveldata/Records.h"
#include "runtime/data/Result.h"

namespace Data {

class Root;
class Theme;

// Stored members of Data::ImpressionInfo and Data::GameData: X(member, wire accessor).
#define NIB_IMPRESSION_MEMBERS(X) \
  X(enable, enable) X(interval, interval) X(minCount, mincount) X(maxCount, maxcount) X(spawnCount, spawncount)
#define NIB_GAMEDATA_MEMBERS(X) X(key, key)

// The spawn rule of one blocker kind (`Level::blockerInfos`, indexed by BlockerType).
struct ImpressionInfo {
  bool enable = false;
  int interval = 0;
  int minCount = 1;
  int maxCount = 1;
  int spawnCount = 0;
  bool operator==(const ImpressionInfo&) const = default;
};

#define NIB_LEVEL_TYPE_STR std::string
#define NIB_LEVEL_TYPE_INT int
#define NIB_LEVEL_TYPE_BOOL bool
#define NIB_LEVEL_TYPE_FLOAT float
#define NIB_LEVEL_TYPE_INTS std::vector<int>
#define NIB_LEVEL_TYPE_BOOLS std::vector<bool>
#define NIB_LEVEL_TYPE_STRS std::vector<std::string>
#define NIB_LEVEL_TYPE_MSGS std::vector<ImpressionInfo>

class Level : public ContextHolder<Level, LevelRecord> {
 public:
  using Record = LevelRecord;
  Level() { author = "author"; }

  // Stored members (see LevelFields.inc for the list and field numbers).
#define NIB_LEVEL_FIELD(kind, name, wire, stem, number) NIB_LEVEL_TYPE_##kind name{};
#include "leveldata/LevelFields.inc"
#undef NIB_LEVEL_FIELD

  // Run time.
  Theme* theme = nullptr;
  int Index() const { return index_; }
  void Initialize(int index, Theme* owner);

  bool Opened();
  Level* Next() const;
  int GlobalIndex() const;
  int SnowmanCount() const;
  int SnowCount() const;
  int CandyJarCount() const;
  int CageCount() const;
  int DoughnutCount() const;
  int PackageCount() const;
  int TimeBombCount() const;
  int StraightFailCount();
  void StraightFailCount(int value);  // saves the record at once

  // Every stored member equal (run-time links and records are not compared).
  bool SameDefinition(const Level& other) const;
  // A new level with the same stored members (its own record holder, no theme).
  std::unique_ptr<Level> CloneDefinition() const;

 private:
  friend class Theme;
  int index_ = 0;
};

// A theme's levels. A tree loaded from a resource leaves them encoded until something looks at one of
// them (a look at any level, or an iteration, decodes them all); their count is known without decoding.
// Otherwise a vector of owned levels.
class LevelList {
 public:
  using Items = std::vector<std::unique_ptr<Level>>;
  using value_type = Items::value_type;
  using iterator = Items::iterator;
  using const_iterator = Items::const_iterator;
  // Makes the levels from their encoded form into the given (empty) list; there must be `count` of them.
  using Decoder = std::function<void(Items& into)>;

  LevelList() = default;
  LevelList(Items items) : items_(std::move(items)) {}  // NOLINT: a list of levels is a level list
  LevelList(LevelList&& other) noexcept : items_(std::move(other.Realized())) {}
  LevelList& operator=(LevelList&& other) noexcept;
  LevelList& operator=(Items items);
  LevelList(const LevelList&) = delete;
  LevelList& operator=(const LevelList&) = delete;

  // Leaves `count` levels to the decoder, which runs at the first look at them; replaces any levels held.
  void Defer(size_t count, Decoder decode);
  // True while the levels wait for their decoder.
  bool deferred() const { return static_cast<bool>(decode_); }

  size_t size() const { return decode_ ? deferredCount_ : items_.size(); }
  bool empty() const { return size() == 0; }
  value_type& operator[](size_t i) { return Realized()[i]; }
  const value_type& operator[](size_t i) const { return Realized()[i]; }
  value_type& front() { return Realized().front(); }
  const value_type& front() const { return Realized().front(); }
  value_type& back() { return Realized().back(); }
  const value_type& back() const { return Realized().back(); }
  iterator begin() { return Realized().begin(); }
  iterator end() { return Realized().end(); }
  const_iterator begin() const { return Realized().begin(); }
  const_iterator end() const { return Realized().end(); }
  void push_back(value_type level) { Realized().push_back(std::move(level)); }
  template <class... A>
  value_type& emplace_back(A&&... a) {
    return Realized().emplace_back(std::forward<A>(a)...);
  }
  void reserve(size_t n) { Realized().reserve(n); }
  void resize(size_t n) { Realized().resize(n); }
  void clear();
  // The owned levels themselves (decoded first).
  Items& items() { return Realized(); }

 private:
  Items& Realized() const;

  mutable Items items_;
  mutable Decoder decode_;
  size_t deferredCount_ = 0;
};

// The levels of an episode: a run of its theme's levels, seen through the theme's list (so a look at them
// decodes the theme's levels first).
class EpisodeLevels {
 public:
  class iterator {
   public:
    using value_type = Level*;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    explicit iterator(const std::unique_ptr<Level>* at) : at_(at) {}
    Level* operator*() const { return at_->get(); }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      ++at_;
      return was;
    }
    bool operator==(const iterator&) const = default;

   private:
    const std::unique_ptr<Level>* at_ = nullptr;
  };

  EpisodeLevels() = default;
  EpisodeLevels(const LevelList* list, size_t first, size_t count) : list_(list), first_(first), count_(count) {}
  // No more than the theme still has from the first on.
  size_t size() const {
    const size_t all = list_ ? list_->size() : 0;
    return all > first_ ? std::min(count_, all - first_) : 0;
  }
  bool empty() const { return size() == 0; }
  Level* operator[](size_t i) const { return (*list_)[first_ + i].get(); }
  Level* front() const { return (*this)[0]; }
  Level* back() const { return (*this)[size() - 1]; }
  iterator begin() const { return empty() ? iterator() : iterator(&(*list_)[first_]); }
  iterator end() const { return empty() ? iterator() : iterator(&(*list_)[first_] + size()); }
  void clear() { *this = EpisodeLevels(); }

 private:
  const LevelList* list_ = nullptr;
  size_t first_ = 0, count_ = 0;
};

// Stored members of Data::Episode, and the stored scalars of Data::Theme (its levels and episodes are lists
// of their own): X(member, wire accessor). One list each drives the encoder, the decoder and the JSON form.
#define NIB_EPISODE_MEMBERS(X) \
  X(key, key) X(Index, index) X(name, name) X(count, count) X(requireStarCount, requirestarcount) X(rewardCoin, rewardcoin)
#define NIB_THEME_SCALARS(X)                                                                                 \
  X(key, key) X(id, id) X(name, name) X(isHardcore, ishardcore) X(requireStarCount, requirestarcount) \
  X(requireCoinCount, requirecoincount) X(rewardCoin, rewardcoin)

class Episode : public ContextHolder<Episode, EpisodeRecord> {
 public:
  using Record = EpisodeRecord;
  std::string key;
  int Index = 0;
  std::string name;
  std::string count;  // level count as decimal text
  int requireStarCount = 0;
  int rewardCoin = 0;
  EpisodeLevels levels;  // run time: set by Theme::Initialize

  bool SameDefinition(const Episode& o) const {
#define NIB_SAME(member, wire) &&member == o.member
    return true NIB_EPISODE_MEMBERS(NIB_SAME);
#undef NIB_SAME
  }
};

class GameData : public ContextHolder<GameData, GameDataRecord> {
 public:
  using Record = GameDataRecord;
  std::string key;
};

class Theme : public ContextHolder<Theme, ThemeRecord> {
 public:
  using Record = ThemeRecord;
  std::string key;
  std::string id;
  std::string name;
  bool isHardcore = false;
  int requireStarCount = 0;
  int requireCoinCount = 0;
  int rewardCoin = 0;
  LevelList levels;
  std::vector<std::unique_ptr<Episode>> episodes;

  // Run time.
  int baseIndex = 0;
  int Index() const { return index_; }
  Root* GetRoot() const { return root_; }

  void Initialize(int index, int base, Root* root);
  // Tells each level its theme and index (Initialize does, and a decoder of deferred levels).
  void LinkLevels();
  bool IsOpendLevel(const Level& level);
  bool Cleared();
  int LevelCount() const { return static_cast<int>(levels.size()); }
  Theme* Next() const;
  int ClearedLevelCount();
  int StarCount();
  int TotalScore();

  Level* LevelAt(int i) const { return i >= 0 && i < LevelCount() ? levels[i].get() : nullptr; }
  bool SameDefinition(const Theme& o) const;

 private:
  Root* root_ = nullptr;
  int index_ = 0;
};

// The tree: themes, levels and the player-wide record. Not to be confused with `::Root`
// (DataContainer.h), the static holder that loads the tree by data set and hands it out.
class Root {
 public:
  std::unique_ptr<GameData> gameData;
  int maxLevel = 0;
  std::vector<std::unique_ptr<Theme>> themes;

  // Run time: what the screens have selected.
  Theme* currentTheme = nullptr;
  Level* currentLevel = nullptr;

  void Initialize();
  Theme* GetThemeFromIndex(int idx) const;
  Theme* GetLastOpenedTheme() const;
  Level* GetLastOpenedLevel() const;
  int TotalLevelCount() const;
  int TotalStarCount() const;
  int TotalClearedLevelCount() const;
  int LevelCount() const;
  int StarCount() const;
  int ClearedLevelCount() const;
  int Score() const;
  int StraightWinCount() const;
  void StraightWinCount(int value);  // saves the player-wide record at once

  Theme* ThemeAt(int i) const { return i >= 0 && i < static_cast<int>(themes.size()) ? themes[i].get() : nullptr; }
  bool SameDefinition(const Root& o) const;
};

// The level count of an episode (its `count` text, decimal digits): refused when it is not a number of 0 or
// more that fits in 32 bits.
rt::data::Result<int> EpisodeLevelCount(const std::string& text);

// Theme unlock rules, read against the player's wallet (Pallomir::Wallet): a theme that costs coins is
// enterable with that many coins held, and a held item whose id is the theme's id opens it early. The star
// requirement counts the stars of the theme's own tree (the live tree in play).
class ThemeDataExt {
 public:
  static bool IsEnterable(const Theme& theme);
  static bool IsReadyToEnter(Theme& theme);
  static bool IsReadyForOpen(Theme& theme);
};

class RootDataExt {
 public:
  static Theme* GetThemeThatReadyToEnter(const Root& root);
};

}  // namespace Data
