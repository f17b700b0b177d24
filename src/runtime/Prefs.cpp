#include "runtime/Prefs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "runtime/Log.h"
#include "runtime/Reset.h"

namespace rt {
namespace {

namespace fs = std::filesystem;

// Stored kinds; the numbers are written to the file, so they never change.
enum class Kind : int { Int = 0, Float = 1, String = 2 };
using Value = std::variant<int, float, std::string>;
using ValueMap = std::map<std::string, Value, std::less<>>;

constexpr int kSchemaVersion = 1;
constexpr const char* kFileName = "prefs.sqlite";

// What went wrong while opening: a damaged file is moved aside, anything else (locked, unreadable,
// no permission) leaves the file alone so a good store is never thrown away by a passing fault.
enum class OpenStatus { Ok, Damaged, Failed };

struct OpenOutcome {
  OpenStatus status = OpenStatus::Ok;
  std::string why;
};

bool IsDamageCode(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string ErrorText(sqlite3* db, int code) {
  std::string text = sqlite3_errstr(code);
  if (db) {
    const char* msg = sqlite3_errmsg(db);
    if (msg && text != msg) text += std::string(": ") + msg;
  }
  return text;
}

// One prepared statement, finalised on scope exit.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { code_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return code_ == SQLITE_OK && stmt_; }
  int Code() const { return code_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int code_ = SQLITE_OK;
};

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

OpenOutcome Fail(sqlite3* db, int code, const char* what) {
  return {IsDamageCode(code) ? OpenStatus::Damaged : OpenStatus::Failed, std::string(what) + ": " + ErrorText(db, code)};
}

OpenOutcome Damaged(std::string why) { return {OpenStatus::Damaged, std::move(why)}; }

// Reads a single-text-column pragma result; nullopt on error (code set).
std::optional<std::string> PragmaText(sqlite3* db, const char* sql, int& code) {
  Statement st(db, sql);
  if (!st.Ok()) {
    code = st.Code();
    return std::nullopt;
  }
  code = sqlite3_step(st.get());
  if (code == SQLITE_ROW) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    code = SQLITE_OK;
    return std::string(text ? text : "");
  }
  if (code == SQLITE_DONE) {
    code = SQLITE_OK;
    return std::string();
  }
  return std::nullopt;
}

// The table must be exactly ours: a store written by something else is treated as damaged. Reads
// only, so a damaged file is kept aside exactly as it was found.
OpenOutcome CheckSchema(sqlite3* db, bool& empty) {
  empty = false;
  int code = SQLITE_OK;
  auto version = PragmaText(db, "PRAGMA user_version", code);
  if (!version) return Fail(db, code, "reading the schema version");

  int tables = 0;
  bool hasPrefs = false;
  {
    Statement st(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    if (!st.Ok()) return Fail(db, st.Code(), "reading the schema");
    while ((code = sqlite3_step(st.get())) == SQLITE_ROW) {
      auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
      ++tables;
      if (name && std::string_view(name) == "prefs") hasPrefs = true;
    }
    if (code != SQLITE_DONE) return Fail(db, code, "reading the schema");
  }
  if (tables == 0 && *version == "0") {
    empty = true;
    return {};
  }
  if (*version != std::to_string(kSchemaVersion)) return Damaged("unexpected schema version " + *version);
  if (!hasPrefs) return Damaged("the prefs table is missing");

  std::vector<std::string> columns;
  {
    Statement st(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid");
    if (!st.Ok()) return Fail(db, st.Code(), "reading the table's columns");
    while ((code = sqlite3_step(st.get())) == SQLITE_ROW) {
      auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
      columns.emplace_back(name ? name : "");
    }
    if (code != SQLITE_DONE) return Fail(db, code, "reading the table's columns");
  }
  if (columns != std::vector<std::string>{"key", "kind", "value"}) return Damaged("the prefs table has unexpected columns");
  return {};
}

OpenOutcome CreateSchema(sqlite3* db) {
  int code = Exec(db,
                  "BEGIN IMMEDIATE;"
                  "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
                  "PRAGMA user_version = 1;"
                  "COMMIT;");
  if (code != SQLITE_OK) {
    Exec(db, "ROLLBACK");
    return Fail(db, code, "creating the table");
  }
  return {};
}

OpenOutcome LoadValues(sqlite3* db, ValueMap& out) {
  Statement st(db, "SELECT key, kind, value FROM prefs");
  if (!st.Ok()) return Fail(db, st.Code(), "reading values");
  int code;
  while ((code = sqlite3_step(st.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = st.get();
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT || sqlite3_column_type(s, 1) != SQLITE_INTEGER)
      return Damaged("a row has a malformed key or kind");
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0));
    auto kind = sqlite3_column_int64(s, 1);
    int type = sqlite3_column_type(s, 2);
    if (kind == static_cast<int>(Kind::Int) && type == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(s, 2);
      if (v < INT32_MIN || v > INT32_MAX) return Damaged("the integer of \"" + key + "\" is out of range");
      out[key] = static_cast<int>(v);
    } else if (kind == static_cast<int>(Kind::Float) && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      out[key] = static_cast<float>(sqlite3_column_double(s, 2));
    } else if (kind == static_cast<int>(Kind::String) && type == SQLITE_TEXT) {
      out[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)), sqlite3_column_bytes(s, 2));
    } else {
      return Damaged("the value of \"" + key + "\" does not match its kind");
    }
  }
  if (code != SQLITE_DONE) return Fail(db, code, "reading values");
  return {};
}

// Opens, checks and loads the database at path. On failure db is closed and null.
OpenOutcome TryOpen(const std::string& path, sqlite3*& db, ValueMap& values) {
  values.clear();
  db = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  auto outcome = [&]() -> OpenOutcome {
    if (code != SQLITE_OK) return Fail(db, code, "opening");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    // Everything is checked and loaded before anything is written; until then closing must not
    // checkpoint the write-ahead log into (or delete it beside) a file that turns out damaged.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    int c = SQLITE_OK;
    auto check = PragmaText(db, "PRAGMA quick_check", c);
    if (!check) return Fail(db, c, "checking integrity");
    if (*check != "ok") {
      std::replace(check->begin(), check->end(), '\n', ' ');
      return Damaged("integrity check: " + *check);
    }
    bool empty = false;
    if (auto r = CheckSchema(db, empty); r.status != OpenStatus::Ok) return r;
    if (!empty)
      if (auto r = LoadValues(db, values); r.status != OpenStatus::Ok) return r;
    // A write-protected file opens for reading only: its values are read, but it is no store to write.
    if (sqlite3_db_readonly(db, "main") == 1) return OpenOutcome{OpenStatus::Failed, "the file is read-only"};
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // WAL with a full sync: a commit is on disk when Save returns, and a crash mid-save leaves the
    // previous commit intact.
    auto mode = PragmaText(db, "PRAGMA journal_mode = WAL", c);
    if (!mode) return Fail(db, c, "setting the journal mode");
    if ((c = Exec(db, "PRAGMA synchronous = FULL")) != SQLITE_OK) return Fail(db, c, "setting the sync mode");
    return empty ? CreateSchema(db) : OpenOutcome{};
  }();
  if (outcome.status != OpenStatus::Ok) {
    sqlite3_close_v2(db);
    db = nullptr;
    values.clear();
  }
  return outcome;
}

// "file:" URI of a path, for the URI parameters below.
std::string FileUri(const std::string& path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
}

// Reads the values of a store that cannot be opened for writing (a read-only file or folder, a full
// disk), without writing anything. A store closed cleanly has no write-ahead log, so when even the
// log's index cannot be made beside it the file alone is read as it stands (immutable).
OpenOutcome TryRead(const std::string& path, ValueMap& values) {
  auto readWith = [&](const std::string& name, int flags) -> OpenOutcome {
    values.clear();
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    OpenOutcome r;
    if (code != SQLITE_OK) {
      r = Fail(db, code, "opening for reading");
    } else {
      sqlite3_extended_result_codes(db, 1);
      sqlite3_busy_timeout(db, 2000);
      bool empty = false;
      r = CheckSchema(db, empty);
      if (r.status == OpenStatus::Ok && !empty) r = LoadValues(db, values);
    }
    sqlite3_close_v2(db);
    if (r.status != OpenStatus::Ok) values.clear();
    return r;
  };
  OpenOutcome r = readWith(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
  if (r.status != OpenStatus::Failed) return r;
  std::error_code ec;
  const auto logSize = fs::file_size(path + "-wal", ec);
  if (!ec && logSize > 0) return r;  // committed changes may wait in the log: never read round them
  return readWith(FileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI);
}

std::string TimeStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Moves the database and its journal files aside (a stale WAL must never meet a fresh database).
// Returns the new name of the database, or nullopt with why set.
std::optional<std::string> MoveAside(const std::string& path, std::string& why) {
  std::string base = path + ".damaged-" + TimeStamp();
  std::string aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = base + "-" + std::to_string(n);
  for (const char* suffix : {"", "-wal", "-journal"}) {
    std::string from = path + suffix;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, aside + suffix, ec);
    if (ec) {
      why = "could not move " + from + " aside: " + ec.message();
      return std::nullopt;
    }
  }
  fs::remove(path + "-shm", ec);  // only a cache of the WAL index; rebuilt on open
  return aside;
}

struct PendingChange {
  std::optional<Value> value;  // nullopt: deleted
};

struct PrefsState {
  std::mutex mutex;
  sqlite3* db = nullptr;
  std::string path;
  ValueMap values;
  std::map<std::string, PendingChange, std::less<>> pending;
  bool wipeAll = false;  // DeleteAll since the last save
  // The store at `path` was read but cannot be written: memory holds it, and every save tries to
  // write it again (pending then holds every change since it was read).
  bool unwritable = false;
  // A line for the log, written once the lock is let go.
  std::pair<LogType, std::string> note;

  ~PrefsState() {
    // Unsaved changes stay unsaved (the program's quit saves); this only releases the file cleanly.
    if (db) sqlite3_close_v2(db);
  }

  void ResetMemory() {
    values.clear();
    pending.clear();
    wipeAll = false;
  }

  // Writes the pending changes in one transaction. Returns an error text for the log, or "".
  std::string SaveLocked();
  // Opens path, moving a damaged file aside. Returns an error text for the log, or "".
  std::string OpenLocked(const std::string& folder);
  // While unwritable: writes the store again if it can be (reopened, or as a fresh file beside the
  // write-protected one), leaving a note for the log when it did.
  std::string WriteUnwritableLocked();
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

// An empty store in memory: an open file is let go unsaved, as a killed program would leave it.
const bool kReset = RegisterReset(Layer::Runtime, "Prefs", [] {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.db) sqlite3_close_v2(s.db);
  s.db = nullptr;
  s.path.clear();
  s.unwritable = false;
  s.ResetMemory();
});

int BindValue(sqlite3_stmt* s, const Value& v) {
  if (auto* i = std::get_if<int>(&v)) {
    sqlite3_bind_int(s, 2, static_cast<int>(Kind::Int));
    return sqlite3_bind_int(s, 3, *i);
  }
  if (auto* f = std::get_if<float>(&v)) {
    sqlite3_bind_int(s, 2, static_cast<int>(Kind::Float));
    return sqlite3_bind_double(s, 3, *f);
  }
  const auto& str = std::get<std::string>(v);
  sqlite3_bind_int(s, 2, static_cast<int>(Kind::String));
  return sqlite3_bind_text(s, 3, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
}

int WriteChanges(sqlite3* db, bool wipeAll, const std::map<std::string, PendingChange, std::less<>>& pending) {
  int code = Exec(db, "BEGIN IMMEDIATE");
  if (code != SQLITE_OK) return code;
  auto body = [&]() -> int {
    if (wipeAll) {
      int c = Exec(db, "DELETE FROM prefs");
      if (c != SQLITE_OK) return c;
    }
    Statement upsert(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
    Statement remove(db, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert.Ok()) return upsert.Code();
    if (!remove.Ok()) return remove.Code();
    for (const auto& [key, change] : pending) {
      sqlite3_stmt* s = change.value ? upsert.get() : remove.get();
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
      int c = sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (c == SQLITE_OK && change.value) c = BindValue(s, *change.value);
      if (c != SQLITE_OK) return c;
      c = sqlite3_step(s);
      if (c != SQLITE_DONE) return c;
    }
    return SQLITE_OK;
  };
  code = body();
  if (code == SQLITE_OK) code = Exec(db, "COMMIT");
  if (code != SQLITE_OK) Exec(db, "ROLLBACK");
  return code;
}

std::string PrefsState::SaveLocked() {
  if (!db && unwritable) return WriteUnwritableLocked();
  if (!db) {
    // Memory only: there is nowhere to write, and the next Open replaces memory anyway.
    pending.clear();
    wipeAll = false;
    return {};
  }
  if (pending.empty() && !wipeAll) return {};
  int code = WriteChanges(db, wipeAll, pending);
  if (code == SQLITE_OK) {
    pending.clear();
    wipeAll = false;
    return {};
  }
  std::string error = "Prefs: saving to " + path + " failed: " + ErrorText(db, code);
  if (!IsDamageCode(code)) return error + "; the changes are kept for the next save";

  // The file went bad under us: keep it aside and write everything we hold into a fresh one.
  sqlite3_close_v2(db);
  db = nullptr;
  std::string why;
  auto aside = MoveAside(path, why);
  if (!aside) return error + "; " + why + "; preferences are kept in memory only";
  ValueMap loaded;
  auto fresh = TryOpen(path, db, loaded);
  if (fresh.status != OpenStatus::Ok)
    return error + "; kept it as " + *aside + ", but a fresh store could not be opened (" + fresh.why +
           "); preferences are kept in memory only";
  pending.clear();
  for (const auto& [key, value] : values) pending[key] = {value};
  wipeAll = false;
  code = WriteChanges(db, false, pending);
  if (code != SQLITE_OK) return error + "; kept it as " + *aside + ", and writing a fresh store failed too: " + ErrorText(db, code);
  pending.clear();
  return error + "; kept it as " + *aside + " and saved everything into a fresh store";
}

std::string PrefsState::WriteUnwritableLocked() {
  // The store can be written again (the folder became writable, the disk has room): everything changed
  // since it was read goes into it.
  ValueMap stored;
  if (TryOpen(path, db, stored).status == OpenStatus::Ok) {
    int code = WriteChanges(db, wipeAll, pending);
    if (code == SQLITE_OK) {
      unwritable = false;
      pending.clear();
      wipeAll = false;
      note = {LogType::Log, "Prefs: the store " + path + " can be written again; everything is saved"};
      return {};
    }
    sqlite3_close_v2(db);
    db = nullptr;
  }
  // Only the file is write-protected, in a folder that takes files: everything goes into a fresh file
  // beside it, which then takes its place; the old file is kept under another name. The fresh file is
  // complete before anything is renamed, so a failure anywhere leaves the old store where it was.
  const fs::path file(path);
  if (access(path.c_str(), W_OK) == 0 || access(file.parent_path().c_str(), W_OK) != 0) return {};
  const std::string fresh = path + ".fresh";
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(fresh + suffix, ec);
  sqlite3* freshDb = nullptr;
  ValueMap none;
  bool written = false;
  if (TryOpen(fresh, freshDb, none).status == OpenStatus::Ok) {
    std::map<std::string, PendingChange, std::less<>> all;
    for (const auto& [key, value] : values) all[key] = {value};
    written = WriteChanges(freshDb, false, all) == SQLITE_OK;
    sqlite3_close_v2(freshDb);  // checkpoints the log into the file and removes it
  }
  std::optional<std::string> aside;
  if (written && !fs::exists(fresh + "-wal", ec)) {
    const std::string base = path + ".readonly-" + TimeStamp();
    std::string name = base;
    for (int n = 2; fs::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
    // The old file goes aside with whatever log files its readers left, then the fresh one takes its place.
    auto moveAll = [](const std::string& from, const std::string& to) {
      std::error_code e;
      fs::rename(from, to, e);
      if (e) return false;
      for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (fs::exists(from + suffix, e)) fs::rename(from + suffix, to + suffix, e);
      return true;
    };
    if (moveAll(path, name)) {
      fs::rename(fresh, path, ec);
      if (!ec)
        aside = name;
      else
        moveAll(name, path);  // back where it was
    }
  }
  if (!aside || fs::exists(fresh, ec)) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(fresh + suffix, ec);
    return {};
  }
  if (TryOpen(path, db, stored).status != OpenStatus::Ok) {
    db = nullptr;
    return {};
  }
  unwritable = false;
  pending.clear();
  wipeAll = false;
  note = {LogType::Warning, "Prefs: the store " + path + " could not be written; everything is saved into a fresh store "
                            "there, and the write-protected one is kept as " + *aside};
  return {};
}

std::string PrefsState::OpenLocked(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::string file = (fs::path(folder) / kFileName).string();
  if (ec && !fs::is_directory(folder)) {
    return "Prefs: cannot create the data folder " + folder + " (" + ec.message() + "); preferences are kept in memory only";
  }

  auto first = TryOpen(file, db, values);
  if (first.status == OpenStatus::Ok) {
    path = file;
    return {};
  }
  std::string error = "Prefs: the store " + file;
  if (first.status == OpenStatus::Failed) {
    // Read what cannot be written (a read-only file or folder, a full disk): the player plays with
    // everything they had, and it is saved as soon as the store can be written.
    auto read = TryRead(file, values);
    if (read.status == OpenStatus::Ok) {
      path = file;
      unwritable = true;
      return error + " can be read but not written (" + first.why +
             "); it is played with in memory and saved as soon as it can be written";
    }
    values.clear();
    return error + " cannot be opened (" + first.why + "); preferences are kept in memory only";
  }

  error += " is damaged (" + first.why + ")";
  std::string why;
  auto aside = MoveAside(file, why);
  if (!aside) return error + "; " + why + "; preferences are kept in memory only";
  auto fresh = TryOpen(file, db, values);
  if (fresh.status != OpenStatus::Ok)
    return error + "; kept it as " + *aside + ", but a fresh store could not be opened (" + fresh.why +
           "); preferences are kept in memory only";
  path = file;
  return error + "; kept it as " + *aside + " and started a fresh store";
}

// Logs outside the lock: a log callback may read preferences.
void Report(const std::string& error, std::pair<LogType, std::string> note = {}) {
  if (!error.empty()) Log::Error(error);
  if (!note.second.empty()) Log::Write(note.first, note.second);
}

}  // namespace

bool Prefs::Open(const std::string& folder) {
  PrefsState& s = State();
  std::string error;
  bool open;
  {
    std::lock_guard lock(s.mutex);
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
    s.path.clear();
    s.unwritable = false;
    s.ResetMemory();
    error = s.OpenLocked(folder);
    open = s.db != nullptr || s.unwritable;
  }
  Report(error);
  return open;
}

void Prefs::Close() {
  PrefsState& s = State();
  std::string error;
  std::pair<LogType, std::string> note;
  {
    std::lock_guard lock(s.mutex);
    error = s.SaveLocked();
    note = std::exchange(s.note, {});
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
    s.path.clear();
    s.unwritable = false;
    s.pending.clear();
    s.wipeAll = false;
  }
  Report(error, std::move(note));
}

bool Prefs::IsOpen() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  return s.db != nullptr;
}

std::string Prefs::FilePath() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  return s.db ? s.path : std::string();
}

namespace {

void Set(std::string_view key, Value value) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  auto it = s.values.find(key);
  if (it == s.values.end()) it = s.values.emplace(std::string(key), value).first;
  else it->second = value;
  s.pending[it->first] = {std::move(value)};
}

template <class T>
T Get(std::string_view key, T defaultValue) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return defaultValue;
}

}  // namespace

void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
int Prefs::GetInt(std::string_view key, int defaultValue) { return Get<int>(key, defaultValue); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return Get<float>(key, defaultValue); }
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Get<std::string>(key, std::string(defaultValue));
}

bool Prefs::HasKey(std::string_view key) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  return s.values.find(key) != s.values.end();
}

void Prefs::DeleteKey(std::string_view key) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.pending[it->first] = {std::nullopt};
  s.values.erase(it);
}

void Prefs::DeleteAll() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  s.ResetMemory();
  s.wipeAll = true;
}

void Prefs::Save() {
  PrefsState& s = State();
  std::string error;
  std::pair<LogType, std::string> note;
  {
    std::lock_guard lock(s.mutex);
    error = s.SaveLocked();
    note = std::exchange(s.note, {});
  }
  Report(error, std::move(note));
}

}  // namespace rt
