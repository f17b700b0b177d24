/*
 * Keeps analytics events in a bounded SQLite table without making the calling thread wait for the
 * disk. Add puts an event in a queue; the writer thread started by the constructor gathers the
 * queue into batches, writes each batch as one transaction and then logs it. The mutex guards the
 * queue, the counters and the latency figures, while the database handle and its statements belong
 * to the writer until it is joined. A damaged or read-only file is moved aside and replaced; if no
 * usable database can be opened, events are still logged and counted as dropped.
 */
#include "runtime/vendor/DesktopAnalyticsStore.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <random>

#include <nlohmann/json.hpp>

#include "runtime/Log.h"
#include "runtime/vendor/Masking.h"

namespace rt::vendor {
namespace {

namespace fs = std::filesystem;

// Joins two random 32-bit values into one id of 16 hex digits; the buffer's 17th byte is the
// terminator.
std::string NewSession() {
  std::random_device rd;
  std::uint64_t v = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// UTC with milliseconds: 1500 ms after the epoch gives "1970-01-01 00:00:01.500". The fixed width
// makes the texts sort in time order.
std::string TimeText(std::chrono::system_clock::time_point t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[40];
  std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  std::snprintf(buf + n, sizeof buf - n, ".%03d", static_cast<int>(ms));
  return buf;
}

// Counts the calling thread's processor time, so only the difference of two readings on the same
// thread means anything.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The limit is in bytes, so a cut can fall inside a multi-byte character; the JSON dump in
// WriteRows allows for that.
std::string Cut(std::string_view s, std::size_t max) { return std::string(s.substr(0, max)); }

// One prepared statement, finalised on scope exit.
class Statement {
 public:
  // A failed prepare leaves stmt_ null, which sqlite3_finalize accepts, so the destructor needs no
  // check.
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

// sqlite3_errmsg describes the connection's latest call, so this has to run before anything else
// is done on `db`.
std::string ErrorText(sqlite3* db, int code) {
  std::string text = sqlite3_errstr(code);
  if (db) text += std::string(": ") + sqlite3_errmsg(db);
  return text;
}

std::string Stamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

// A limit of zero or less becomes 1. The thread starts in the body, after the members it uses have
// been constructed.
DesktopAnalyticsStore::DesktopAnalyticsStore(std::string folder, std::int64_t maxEvents)
    : folder_(std::move(folder)), maxEvents_(maxEvents > 0 ? maxEvents : 1), session_(NewSession()) {
  writer_ = std::thread([this] { Run(); });
}

// The writer empties the queue before it obeys stop_, so events already added still get their
// write attempt. The database is closed after the join, when no other thread uses it.
DesktopAnalyticsStore::~DesktopAnalyticsStore() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  if (writer_.joinable()) writer_.join();
  Close();
}

std::string DesktopAnalyticsStore::path() const { return folder_.empty() ? std::string() : (fs::path(folder_) / kFileName).string(); }

DesktopAnalyticsStore::Latency DesktopAnalyticsStore::latency() const {
  std::lock_guard lock(mutex_);
  return latency_;
}

std::int64_t DesktopAnalyticsStore::dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void DesktopAnalyticsStore::Add(std::string_view name, const EventParameters& parameters) {
  // Two clocks are read: the system clock gives the stored time, the steady clock measures latency
  // and is unaffected by clock changes.
  Pending p{std::chrono::system_clock::now(), std::chrono::steady_clock::now(), std::string(name), parameters};
  {
    std::lock_guard lock(mutex_);
    if (pending_.size() >= kMaxPending) {
      pending_.pop_front();  // the oldest waiting event gives way: a frame never waits for the disk
      ++dropped_;
      // A dropped event counts as done as well, otherwise a Flush that included it in its target
      // would wait forever.
      ++done_;
    }
    pending_.push_back(std::move(p));
    ++added_;
    // The writer needs waking for the first event of a batch and when a batch is full; in between it
    // is gathering and would only check and sleep again.
    if (pending_.size() != 1 && pending_.size() != kBatch) return;
  }
  wake_.notify_one();
}

// Waits until done_ reaches the number of events added when the call began; later ones do not
// extend the target. Raising flushes_ cuts the writer's gathering short. Done means handled, so
// events that could not be stored count too.
void DesktopAnalyticsStore::Flush() {
  std::unique_lock lock(mutex_);
  std::uint64_t target = added_;
  if (done_ >= target) return;
  ++flushes_;
  wake_.notify_one();
  idle_.wait(lock, [&] { return done_ >= target; });
  --flushes_;
}

void DesktopAnalyticsStore::Run() {
  std::vector<Pending> batch;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || !pending_.empty(); });
      // Stopping takes effect only with an empty queue; until then the loop goes on writing.
      if (pending_.empty() && stop_) return;
      // A transaction per event would cost more than the event: the writer gathers what arrives in a
      // few milliseconds (or a batch's worth) into one, unless someone waits for it.
      wake_.wait_for(lock, kGatherWindow, [&] { return stop_ || flushes_ > 0 || pending_.size() >= kBatch; });
      // The events are moved out under the lock and written without it, so Add can go on queueing
      // during a slow write.
      batch.assign(std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
      pending_.clear();
    }
    double cpu0 = ThreadCpuSeconds();
    Write(batch);
    double cpu = ThreadCpuSeconds() - cpu0;
    {
      std::lock_guard lock(mutex_);
      // Counted after Write returns, whether or not the rows were stored, so a failing database
      // cannot block Flush.
      done_ += batch.size();
      latency_.writerCpuSeconds += cpu;
    }
    batch.clear();
    // Several threads may be flushing with different targets, so all of them are woken to check.
    idle_.notify_all();
  }
}

// An empty folder means there is no database, and the events are only logged.
void DesktopAnalyticsStore::Write(std::vector<Pending>& batch) {
  if (!folder_.empty()) WriteRows(batch);
  // The log line of each event is written here too, off the caller's thread.
  for (const Pending& p : batch) {
    // This event's values are masked both here and in the stored row; a change to one place needs
    // the same change in the other.
    bool identifiers = p.name == "devicetoken";
    constexpr std::size_t kShown = 200;  // a log line shows the start of a long text
    std::string text = "[vendor] Analytics.LogEvent ";
    text.append(p.name, 0, std::min(p.name.size(), kShown));
    for (auto& [k, v] : p.parameters) {
      text += ' ';
      text += k;
      text += ':';
      if (identifiers)
        text += MaskSecret(v);
      else
        text.append(v, 0, std::min(v.size(), kShown));
    }
    Log::Info(text);
  }
}

// Runs a statement that returns no rows of interest and resets it at once, ready for the next use.
// Reset keeps the bound values, so callers bind every parameter again before the next step.
int DesktopAnalyticsStore::Step(sqlite3_stmt* statement) {
  int code = sqlite3_step(statement);
  sqlite3_reset(statement);
  return code == SQLITE_DONE || code == SQLITE_ROW ? SQLITE_OK : code;
}

// Writes the batch as one transaction: all of its rows are committed or none. The batch is only
// read, so the second attempt, made after a bad file was moved aside, starts again from the first
// event. If that fails too, the whole batch is counted as dropped.
void DesktopAnalyticsStore::WriteRows(std::vector<Pending>& batch) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!EnsureOpen()) break;
    int code = Step(begin_);
    for (std::size_t i = 0; code == SQLITE_OK && i < batch.size(); ++i) {
      const Pending& p = batch[i];
      bool identifiers = p.name == "devicetoken";
      nlohmann::ordered_json params = nlohmann::ordered_json::object();
      std::size_t n = 0;
      for (auto& [k, v] : p.parameters) {
        if (++n > kMaxParameters) break;
        // Keys that are equal, or become equal once cut, share one entry that holds the later
        // value. The ordered object keeps the parameters in the order given.
        params[Cut(k, kMaxNameBytes)] = identifiers ? MaskSecret(v) : Cut(v, kMaxValueBytes);
      }
      std::string time = TimeText(p.when), name = Cut(p.name, kMaxNameBytes);
      // With the replace handler, invalid UTF-8 becomes a replacement character; the default
      // handler would throw on the writer thread.
      std::string json = params.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
      // SQLITE_TRANSIENT makes SQLite copy the text, since the bindings outlast these local
      // strings.
      sqlite3_bind_text(insert_, 1, time.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert_, 2, session_.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert_, 3, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(insert_, 4, json.c_str(), -1, SQLITE_TRANSIENT);
      code = Step(insert_);
    }
    // The newest rows stay: ids only grow, so everything at or below max - limit goes, once the table
    // holds more than its bound.
    bool trim = rows_ + static_cast<std::int64_t>(batch.size()) > maxEvents_;
    // Trimming belongs to the same transaction as the inserts. With a limit of 1000, 990 rows and
    // a batch of 20, ids 1 to 1010 exist, so ids up to 10 are deleted and 1000 rows stay.
    if (code == SQLITE_OK && trim) {
      sqlite3_bind_int64(trim_, 1, maxEvents_);
      code = Step(trim_);
    }
    if (code == SQLITE_OK) code = Step(commit_);
    if (code == SQLITE_OK) {
      // Set after the commit, so a failed batch does not change the count. After a trim it is an
      // upper bound, as the table may hold fewer rows.
      rows_ = trim ? maxEvents_ : rows_ + static_cast<std::int64_t>(batch.size());
      // How long each row took from the hand-off to its commit.
      auto now = std::chrono::steady_clock::now();
      std::lock_guard lock(mutex_);
      for (const Pending& p : batch) {
        double seconds = std::chrono::duration<double>(now - p.handed).count();
        latency_.committed += 1;
        latency_.totalSeconds += seconds;
        latency_.maxSeconds = std::max(latency_.maxSeconds, seconds);
      }
      return;
    }
    // The text is taken before the rollback, which would replace the connection's error message.
    std::string why = ErrorText(db_, code);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // Extended result codes keep the primary code in the low byte: 267 & 0xff is 11,
    // SQLITE_CORRUPT.
    int primary = code & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_READONLY) {
      MoveAside(why);  // and try once more on a new file
      continue;
    }
    // Anything else may pass (a full disk, a lock): the file is kept and opened again for the next batch.
    Close();
    Log::Warning("[vendor] Analytics store : a batch could not be written (" + why + ")");
    break;
  }
  std::lock_guard lock(mutex_);
  dropped_ += static_cast<std::int64_t>(batch.size());
}

// A failed Open sets unusable_, so later batches neither try again nor repeat the warning.
bool DesktopAnalyticsStore::EnsureOpen() {
  if (db_) return true;
  if (unusable_) return false;
  if (Open()) return true;
  return false;
}

// Opens or creates the file, checks its table and prepares the statements. A file that cannot be
// used is moved aside on the first attempt; the second works on a new one, and if that fails the
// store gives up for this run.
bool DesktopAnalyticsStore::Open() {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  std::string file = path();
  for (int attempt = 0; attempt < 2; ++attempt) {
    // A file whose permissions say read-only is taken at its word (even by a user who could write it).
    struct stat st {};
    // A missing file skips this check and is created below. Mode 0444 has no write bit and counts
    // as read-only, while 0644 passes.
    if (::stat(file.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      if (attempt == 0) {
        MoveAside("the file is read-only");
        continue;
      }
      Log::Warning("[vendor] Analytics store : no database can be kept in the data folder (a read-only file); events are not stored");
      unusable_ = true;
      return false;
    }
    sqlite3* db = nullptr;
    // NOMUTEX suits a connection used by one thread at a time; ReadAll opens its own.
    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::string why;
    bool damaged = false;
    if (code == SQLITE_OK) {
      sqlite3_extended_result_codes(db, 1);
      // Another process holding the lock is waited for, up to a second, before a call reports
      // busy.
      sqlite3_busy_timeout(db, 1000);
      char* err = nullptr;
      // SQLite may open a write-protected file for reading and still return OK, so the read-write
      // request alone proves nothing.
      if (sqlite3_db_readonly(db, "main") == 1) {
        why = "the file is read-only";
        damaged = true;
      } else if ((code = sqlite3_exec(db,
                                      // A row reaches the file at its commit; the disk is synced at the log's
                                      // checkpoints, so a commit costs microseconds, not a sync.
                                      "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                                      "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      "time TEXT NOT NULL, session TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL);",
                                      nullptr, nullptr, &err)) != SQLITE_OK) {
        why = ErrorText(db, code);
        int primary = code & 0xff;
        damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_READONLY;
      } else {
        // The table must have our columns; anything else is a file of some other program.
        Statement st(db, "SELECT name FROM pragma_table_info('events') ORDER BY cid");
        std::vector<std::string> columns;
        while (st.Ok() && sqlite3_step(st.get()) == SQLITE_ROW) {
          auto* c = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
          columns.emplace_back(c ? c : "");
        }
        // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so its columns are
        // compared here, in order.
        if (columns != std::vector<std::string>{"id", "time", "session", "name", "params"}) {
          why = "the events table has unexpected columns";
          damaged = true;
        } else {
          db_ = db;
          if (Prepare()) return true;
          why = ErrorText(db_, sqlite3_errcode(db_));
          // The column query is still open at this point; sqlite3_close_v2 allows that and frees
          // the connection once the query is finalised.
          Close();
          db = nullptr;
          Log::Warning("[vendor] Analytics store : the statements could not be prepared (" + why + "); events are not stored");
          unusable_ = true;
          return false;
        }
      }
      sqlite3_free(err);
    } else {
      why = ErrorText(db, code);
      damaged = (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT;
    }
    // A failed open can still return a handle that has to be released; closing null does nothing.
    sqlite3_close_v2(db);
    if (damaged && attempt == 0) {
      db_ = nullptr;
      MoveAside(why);
      continue;
    }
    Log::Warning("[vendor] Analytics store : no database can be kept in the data folder (" + why + "); events are not stored");
    unusable_ = true;
    return false;
  }
  unusable_ = true;
  return false;
}

bool DesktopAnalyticsStore::Prepare() {
  auto prepare = [this](const char* sql, sqlite3_stmt*& out) { return sqlite3_prepare_v2(db_, sql, -1, &out, nullptr) == SQLITE_OK; };
  // One more than the limit makes rows_ + batch exceed it whatever the table holds, without
  // counting the rows.
  rows_ = maxEvents_ + 1;  // unknown: the first batch trims whatever an earlier run left
  // BEGIN IMMEDIATE takes the write lock at the start, so a lock held elsewhere shows up before
  // any row is inserted.
  return prepare("BEGIN IMMEDIATE", begin_) && prepare("COMMIT", commit_) &&
         prepare("INSERT INTO events (time, session, name, params) VALUES (?, ?, ?, ?)", insert_) &&
         prepare("DELETE FROM events WHERE id <= (SELECT MAX(id) FROM events) - ?", trim_);
}

// May be called repeatedly or after a partly failed Prepare, since finalising a null statement
// does nothing and the pointers are cleared.
void DesktopAnalyticsStore::Close() {
  for (sqlite3_stmt** st : {&begin_, &commit_, &insert_, &trim_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void DesktopAnalyticsStore::MoveAside(const std::string& why) {
  // Our own handles are closed before the files are renamed.
  Close();
  std::string file = path();
  std::string aside = file + ".damaged-" + Stamp();
  std::error_code ec;
  // The stamp counts whole seconds, so a second file set aside within the same one gets "-2", the
  // next "-3".
  for (int n = 2; fs::exists(aside, ec); ++n) aside = file + ".damaged-" + Stamp() + "-" + std::to_string(n);
  // The write-ahead log moves under the matching name because it may hold commits not yet in the
  // main file. The -shm file is only an index of that log and can be rebuilt, so it is removed.
  for (const char* suffix : {"", "-wal"}) {
    if (fs::exists(file + suffix, ec)) fs::rename(file + suffix, aside + suffix, ec);
  }
  fs::remove(file + "-shm", ec);
  Log::Warning("[vendor] Analytics store : the database was unusable (" + why + "); kept aside as " + aside +
               ", a new one is started");
}

// Reads through a separate read-only connection and so sees committed rows; call Flush first to
// include waiting events. A database that cannot be opened gives an empty list.
std::vector<DesktopAnalyticsStore::Event> DesktopAnalyticsStore::ReadAll() const {
  std::vector<Event> out;
  if (folder_.empty()) return out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return out;
  }
  {
    Statement st(db, "SELECT time, session, name, params FROM events ORDER BY id");
    while (st.Ok() && sqlite3_step(st.get()) == SQLITE_ROW) {
      auto col = [&](int i) {
        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), i));
        // The length is asked for after the text, as SQLite advises, and keeps any embedded zero
        // bytes.
        return std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(st.get(), i)));
      };
      Event e{col(0), col(1), col(2), {}};
      // Parsing without exceptions: text that is not a JSON object yields the event with no
      // parameters instead of ending the read.
      auto params = nlohmann::ordered_json::parse(col(3), nullptr, false);
      if (params.is_object())
        for (auto& [k, v] : params.items()) e.parameters.emplace_back(k, v.is_string() ? v.get<std::string>() : v.dump());
      out.push_back(std::move(e));
    }
  }
  sqlite3_close_v2(db);
  return out;
}

}  // namespace rt::vendor
