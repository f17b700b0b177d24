/*
 * Links the definition tree at run time and answers questions about progress, unlocking and totals
 * from it. Root::Initialize walks the themes in order and hands each one its base, the number of
 * levels before it; Theme::Initialize then cuts the theme's levels into episode runs. Levels may
 * still be encoded at that point: LevelList knows their count and decodes them all through
 * Realized at the first access. Progress sits in the nodes' records, and the unlock answers need
 * the links and indexes set beforehand.
 */
#include "leveldata/LevelTree.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "framework/store/Wallet.h"
#include "leveldata/Kinds.h"

namespace Data {
namespace {

int CountCode(const std::vector<int>& cells, int code) {
  return static_cast<int>(std::count(cells.begin(), cells.end(), code));
}

// Sums over stored records saturate: a damaged record cannot wrap a total into a negative number.
int AddSaturated(int total, long long value) {
  // Clamping the value first keeps the 64-bit addition below from overflowing, whatever the
  // argument.
  value = std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  long long sum = static_cast<long long>(total) + value;
  return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// What the player's wallet holds of an item; an infinite count is the most there can be.
int HeldCount(const std::string& id) {
  const Pallomir::InventoryItem* item = Pallomir::Wallet::Get(id);
  if (!item) return 0;
  return item->IsInfinite() ? std::numeric_limits<int>::max() : item->count;
}

}  // namespace

// from_chars takes no leading space or plus sign and stops at the first character that is not a
// digit, so the end check refuses "20a"; empty text and values beyond int are reported in ec.
rt::data::Result<int> EpisodeLevelCount(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0)
    return rt::data::Result<int>::Fail("has an invalid count \"" + text + "\"");
  return rt::data::Result<int>::Ok(value);
}

// ---- LevelList ----

LevelList& LevelList::operator=(LevelList&& other) noexcept {
  if (this != &other) {
    // The source is decoded and emptied first, then this list's own decoder is dropped: both end
    // up as plain lists, so deferredCount_ need not travel along.
    Items taken = std::move(other.Realized());
    decode_ = nullptr;
    items_ = std::move(taken);
  }
  return *this;
}

LevelList& LevelList::operator=(Items items) {
  decode_ = nullptr;
  items_ = std::move(items);
  return *this;
}

void LevelList::Defer(size_t count, Decoder decode) {
  items_.clear();
  deferredCount_ = count;
  decode_ = std::move(decode);
}

void LevelList::clear() {
  decode_ = nullptr;
  items_.clear();
}

// Runs a decoder once and drops it; const because plain reads trigger it, hence the mutable
// members. A call from within the decoder finds decode_ empty and gets the list as filled so far.
LevelList::Items& LevelList::Realized() const {
  if (!decode_) return items_;
  // Taken first: the decoder may look at the list it fills (to link the levels to their theme).
  Decoder decode = std::move(decode_);
  decode_ = nullptr;
  items_.clear();
  items_.reserve(deferredCount_);
  decode(items_);
  // The count was promised before decoding: every position keeps a level.
  while (items_.size() < deferredCount_) items_.push_back(std::make_unique<Level>());
  // Cuts surplus levels; the loop above has already filled any gap, so this adds no null entries.
  items_.resize(deferredCount_);
  return items_;
}

// ---- Level ----

void Level::Initialize(int index, Theme* owner) {
  theme = owner;
  index_ = index;
}

// A cleared level stays open whatever the theme's rule says; a level without a theme is open only
// if cleared.
bool Level::Opened() { return record().Cleared || (theme && theme->IsOpendLevel(*this)); }

Level* Level::Next() const { return theme ? theme->LevelAt(index_ + 1) : nullptr; }

// Counts from 1 across the tree: the first level of a theme with baseIndex 40 is number 41.
int Level::GlobalIndex() const { return (theme ? theme->baseIndex : 0) + index_ + 1; }

int Level::SnowmanCount() const { return CountCode(panels, static_cast<int>(PanelCode::SnowmanPanel)); }
int Level::SnowCount() const { return CountCode(panels, static_cast<int>(PanelCode::SnowPanel)); }
int Level::CandyJarCount() const { return CountCode(panels, static_cast<int>(PanelCode::CandyJarPanel)); }
int Level::CageCount() const { return CountCode(panels, static_cast<int>(PanelCode::CagePanel)); }
int Level::DoughnutCount() const { return CountCode(pieces, static_cast<int>(PieceCode::MagicBubblePiece)); }
int Level::PackageCount() const { return CountCode(pieces, static_cast<int>(PieceCode::PackagePiece)); }
int Level::TimeBombCount() const { return CountCode(pieces, static_cast<int>(PieceCode::TimeBombPiece)); }

int Level::StraightFailCount() { return record().StraightFailCount; }

void Level::StraightFailCount(int value) {
  record().StraightFailCount = value;
  SaveContext();
}

// Expands to one comparison per entry of LevelFields.inc, so a field added there is compared here
// and copied in CloneDefinition without further edits.
bool Level::SameDefinition(const Level& o) const {
#define NIB_LEVEL_FIELD(kind, name, wire, stem, number) \
  if (!(name == o.name)) return false;
#include "leveldata/LevelFields.inc"
#undef NIB_LEVEL_FIELD
  return true;
}

std::unique_ptr<Level> Level::CloneDefinition() const {
  auto copy = std::make_unique<Level>();
#define NIB_LEVEL_FIELD(kind, name, wire, stem, number) copy->name = name;
#include "leveldata/LevelFields.inc"
#undef NIB_LEVEL_FIELD
  return copy;
}

// ---- Theme ----

void Theme::Initialize(int index, int base, Root* root) {
  root_ = root;
  baseIndex = base;
  index_ = index;
  if (index == 0) {
    record().IsOpened = true;
    SaveContext();
  }
  // Deferred levels are linked by their decoder, when they are made.
  if (!levels.deferred()) LinkLevels();
  // The first level not yet given to an episode: with 40 levels and counts "20" and "30", the runs
  // start at 0 and 20, and the second is cut to 20.
  int next = 0;
  for (auto& episode : episodes) {
    episode->levels.clear();
    // A count that is not a decimal number counts as no levels.
    auto count = EpisodeLevelCount(episode->count);
    if (!count) rt::Log::Error("Data.Theme.Initialize : episode " + episode->key + " " + count.error());
    int n = count.value_or(0);
    // Counts that run past the theme's levels stop at its last level (compared without adding, so a count
    // near the 32-bit limit cannot wrap).
    if (n > LevelCount() - next) {
      rt::Log::Error("Data.Theme.Initialize : episode " + episode->key + " runs past the levels of " + key);
      n = std::max(0, LevelCount() - next);
    }
    // The run keeps a pointer to this theme's list, so it is valid only while the theme stays
    // alive at this address.
    episode->levels = EpisodeLevels(&levels, static_cast<size_t>(next), static_cast<size_t>(n));
    next += n;
  }
}

void Theme::LinkLevels() {
  for (int i = 0; i < LevelCount(); ++i) {
    levels[i]->theme = this;
    levels[i]->index_ = i;
  }
}

bool Theme::IsOpendLevel(const Level& level) {
  if (!record().IsOpened) return false;
  int k = level.Index();
  if (k > 0) {
    Level* prev = LevelAt(k - 1);
    return prev && prev->record().Cleared;
  }
  if (index_ == 0) return true;
  // baseIndex is also the 1-based number of the last level before this theme, so the lookup lands
  // on an earlier theme: with 40 levels in theme 0, theme 1 asks for 40 and gets theme 0.
  Theme* p = root_ ? root_->GetThemeFromIndex(baseIndex) : nullptr;
  return p == nullptr || p->Cleared();
}

bool Theme::Cleared() {
  for (auto& level : levels)
    if (!level->record().Cleared) return false;
  return true;
}

Theme* Theme::Next() const { return root_ ? root_->ThemeAt(index_ + 1) : nullptr; }

// Counts the unbroken run from the first level: cleared, cleared, not cleared, cleared gives 2.
int Theme::ClearedLevelCount() {
  int n = 0;
  for (auto& level : levels) {
    if (!level->record().Cleared) break;
    ++n;
  }
  return n;
}

int Theme::StarCount() {
  int stars = 0;
  for (auto& level : levels) stars = AddSaturated(stars, level->record().Grade);
  return stars;
}

int Theme::TotalScore() {
  int score = 0;
  for (auto& level : levels) score = AddSaturated(score, level->record().Score);
  return score;
}

bool Theme::SameDefinition(const Theme& o) const {
#define NIB_DIFFERS(member, wire) || member != o.member
  // Sizes are compared before elements, so the loops below stay within both lists, and a
  // difference found here leaves deferred levels undecoded.
  if (false NIB_THEME_SCALARS(NIB_DIFFERS) || levels.size() != o.levels.size() || episodes.size() != o.episodes.size())
    return false;
#undef NIB_DIFFERS
  for (size_t i = 0; i < levels.size(); ++i)
    if (!levels[i]->SameDefinition(*o.levels[i])) return false;
  for (size_t i = 0; i < episodes.size(); ++i)
    if (!episodes[i]->SameDefinition(*o.episodes[i])) return false;
  return true;
}

// ---- Root ----

void Root::Initialize() {
  int base = 0;
  for (int i = 0; i < static_cast<int>(themes.size()); ++i) {
    themes[i]->Initialize(i, base, this);
    base += themes[i]->LevelCount();
  }
}

// Takes a 1-based level number: with themes of 40 and 20 levels, 40 gives the first, 41 the second
// and 61 null. Zero gives the first theme.
Theme* Root::GetThemeFromIndex(int idx) const {
  if (idx < 0) return nullptr;
  int sum = 0;
  for (auto& theme : themes) {
    sum += theme->LevelCount();
    if (sum >= idx) return theme.get();
  }
  return nullptr;
}

Theme* Root::GetLastOpenedTheme() const {
  for (auto it = themes.rbegin(); it != themes.rend(); ++it)
    if ((*it)->record().IsOpened) return it->get();
  return nullptr;
}

Level* Root::GetLastOpenedLevel() const {
  Theme* t = GetLastOpenedTheme();
  if (!t || t->LevelCount() == 0) return nullptr;
  // The length of the cleared run is the index of the first uncleared level; in a fully cleared
  // theme of 20 levels it is 20, so the minimum brings it back to 19.
  return t->LevelAt(std::min(t->ClearedLevelCount(), t->LevelCount() - 1));
}

int Root::TotalLevelCount() const {
  int n = 0;
  for (auto& theme : themes) n += theme->LevelCount();
  return n;
}

int Root::TotalStarCount() const {
  int n = 0;
  for (auto& theme : themes) n = AddSaturated(n, theme->StarCount());
  return n;
}

int Root::TotalClearedLevelCount() const {
  int n = 0;
  for (auto& theme : themes) n += theme->ClearedLevelCount();
  return n;
}

int Root::LevelCount() const { return currentTheme ? currentTheme->LevelCount() : 0; }
int Root::StarCount() const { return currentTheme ? currentTheme->StarCount() : 0; }
int Root::ClearedLevelCount() const { return currentTheme ? currentTheme->ClearedLevelCount() : 0; }

// Unlike the three counts above, this sums over all themes; currentTheme only decides whether
// there is a score at all.
int Root::Score() const {
  if (!currentTheme) return 0;
  int n = 0;
  for (auto& theme : themes) n = AddSaturated(n, theme->TotalScore());
  return n;
}

int Root::StraightWinCount() const {
  if (!gameData) {
    rt::Log::Warning("Data.Root.StraightWinCount : the tree has no game data");
    return 0;
  }
  return gameData->record().StraightWinCount;
}

void Root::StraightWinCount(int value) {
  if (!gameData) {
    rt::Log::Warning("Data.Root.StraightWinCount : the tree has no game data");
    return;
  }
  gameData->record().StraightWinCount = value;
  gameData->SaveContext();
}

bool Root::SameDefinition(const Root& o) const {
  if (maxLevel != o.maxLevel || themes.size() != o.themes.size()) return false;
  if ((gameData == nullptr) != (o.gameData == nullptr)) return false;
  if (gameData && gameData->key != o.gameData->key) return false;
  for (size_t i = 0; i < themes.size(); ++i)
    if (!themes[i]->SameDefinition(*o.themes[i])) return false;
  return true;
}

// ---- Unlock rules ----

bool ThemeDataExt::IsEnterable(const Theme& theme) {
  // A coin price takes precedence: when one is set, the star requirement is not looked at.
  if (theme.requireCoinCount > 0) return HeldCount("coin") >= theme.requireCoinCount;
  if (theme.requireStarCount <= 0) return true;
  const Root* root = theme.GetRoot();
  return root && root->TotalStarCount() >= theme.requireStarCount;
}

bool ThemeDataExt::IsReadyToEnter(Theme& theme) {
  if (theme.record().IsOpened) return false;
  return IsEnterable(theme);
}

// A held item named by the theme's id stands in for both the coin and the star requirement.
bool ThemeDataExt::IsReadyForOpen(Theme& theme) { return IsReadyToEnter(theme) || HeldCount(theme.id) > 0; }

Theme* RootDataExt::GetThemeThatReadyToEnter(const Root& root) {
  for (auto& theme : root.themes)
    if (ThemeDataExt::IsReadyToEnter(*theme)) return theme.get();
  return nullptr;
}

}  // namespace Data
