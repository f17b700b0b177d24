#pragma once
// Where the desktop analytics client keeps every event it is sent: an SQLite database in the data
// folder ("analytics.sqlite", table "events": id, time (UTC), session, name, params as a JSON object),
// which a tester can read with the sqlite3 shell to see what a play sent, e.g.
//   sqlite3 ~/.local/share/nibbleton/analytics.sqlite "SELECT time, name, params FROM events"
//
// Add only hands the event over (no disk, no wait); a writer thread of its own gathers what arrives
// within a few milliseconds and writes it in one transaction. The table keeps the newest kMaxEvents
// rows, dropping the oldest first. A damaged or read-only file is kept aside (".damaged-<time>") and a
// new one started; a folder that cannot hold a database at all is reported once and the events are
// then only counted. The values of device-token events are stored by length only.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "runtime/vendor/Analytics.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rt::vendor {

class DesktopAnalyticsStore {
 public:
  static constexpr std::int64_t kMaxEvents = 20000;    // rows kept in the file
  static constexpr std::size_t kMaxPending = 20000;    // events waiting for the writer
  static constexpr std::size_t kMaxNameBytes = 256;    // longer names and values are cut
  static constexpr std::size_t kMaxValueBytes = 4096;
  static constexpr std::size_t kMaxParameters = 64;
  static constexpr const char* kFileName = "analytics.sqlite";
  static constexpr std::size_t kBatch = 64;      // rows the writer gathers into one transaction
  static constexpr std::chrono::milliseconds kGatherWindow{8};

  struct Event {
    std::string time;  // "yyyy-MM-dd HH:mm:ss.fff" UTC
    std::string session;
    std::string name;
    EventParameters parameters;
  };

  // folder empty: no file, the events are only logged.
  explicit DesktopAnalyticsStore(std::string folder, std::int64_t maxEvents = kMaxEvents);
  // Writes what is waiting, then stops the writer.
  ~DesktopAnalyticsStore();
  DesktopAnalyticsStore(const DesktopAnalyticsStore&) = delete;
  DesktopAnalyticsStore& operator=(const DesktopAnalyticsStore&) = delete;

  // Any thread: hands the event to the writer.
  void Add(std::string_view name, const EventParameters& parameters);
  // Blocks until everything handed over so far has been written (tests, quitting).
  void Flush();

  std::string path() const;
  const std::string& session() const { return session_; }
  // Events that never reached the file (the writer's queue was full, or no file could be used).
  std::int64_t dropped() const;
  // From each hand-off to the commit of its row, and the writer's own CPU time (the benchmark reads it).
  struct Latency {
    std::int64_t committed = 0;
    double totalSeconds = 0, maxSeconds = 0;
    double writerCpuSeconds = 0;
  };
  Latency latency() const;
  // Reads the file back, oldest first (after Flush; tests).
  std::vector<Event> ReadAll() const;

 private:
  struct Pending {
    std::chrono::system_clock::time_point when;
    std::chrono::steady_clock::time_point handed;
    std::string name;
    EventParameters parameters;
  };
  void Run();
  void Write(std::vector<Pending>& batch);
  void WriteRows(std::vector<Pending>& batch);
  static int Step(sqlite3_stmt* statement);
  bool EnsureOpen();
  bool Open();
  bool Prepare();
  void Close();
  void MoveAside(const std::string& why);

  std::string folder_;
  std::int64_t maxEvents_;
  std::string session_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Pending> pending_;
  std::uint64_t added_ = 0, done_ = 0;
  std::int64_t dropped_ = 0;
  Latency latency_;
  bool stop_ = false;
  int flushes_ = 0;  // callers waiting in Flush
  // Writer thread only:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* trim_ = nullptr;
  std::int64_t rows_ = 0;  // rows in the table, as far as the writer knows
  bool unusable_ = false;
  bool reportedFull_ = false;
  std::thread writer_;
};

}  // namespace rt::vendor
