#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Files.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using rt::Prefs;

namespace {

using nib::test::ReadFile;

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Files in the folder whose name starts with the prefix.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
  return found;
}

std::string Key(char prefix, size_t i) {
  std::string key(1, prefix);
  key += std::to_string(i);
  return key;
}

// Runs SQL on a database file outside the store, to build files the store did not write.
void RunSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  std::string msg = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << msg;
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { Prefs::Close(); }
  void TearDown() override { Prefs::Close(); }
  // Opens the store again as a restarted program would, dropping anything unsaved.
  void Reopen() {
    rt::LogCapture quiet;
    ASSERT_TRUE(Prefs::Open(dir_.string()));
    EXPECT_EQ(quiet.Count(rt::LogType::Error), 0);
  }

  nib::test::TempDir temp_{"nib_prefs"};
  fs::path dir_ = temp_.Path();
  fs::path file_ = dir_ / "prefs.sqlite";
};

TEST_F(PrefsTest, SavedValuesOfEveryKindSurviveReopening) {
  const std::vector<std::string> strings = {
      "", "plain", "{\"json\": [1, 2, 3]}", "héllo wörld ✓", "it's \"quoted\"",
      "'); DROP TABLE prefs; --", std::string("nul\0inside", 10), std::string(100000, 'x')};
  const std::vector<int> ints = {0, 1, -1, INT_MAX, INT_MIN};
  const std::vector<float> floats = {0.f, 0.1f, -2.5f, 1e30f, 3.0f};

  ASSERT_TRUE(Prefs::Open(dir_.string()));
  EXPECT_EQ(Prefs::FilePath(), file_.string());
  for (size_t i = 0; i < strings.size(); ++i) Prefs::SetString(Key('s', i), strings[i]);
  for (size_t i = 0; i < ints.size(); ++i) Prefs::SetInt(Key('i', i), ints[i]);
  for (size_t i = 0; i < floats.size(); ++i) Prefs::SetFloat(Key('f', i), floats[i]);
  Prefs::SetString("", "empty key");
  Prefs::SetString("key with 'quote'", "v");
  Prefs::Save();
  Reopen();

  for (size_t i = 0; i < strings.size(); ++i) EXPECT_EQ(Prefs::GetString(Key('s', i), "dflt"), strings[i]) << i;
  for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(Prefs::GetInt(Key('i', i), 42), ints[i]) << i;
  for (size_t i = 0; i < floats.size(); ++i) EXPECT_EQ(Prefs::GetFloat(Key('f', i), 42.f), floats[i]) << i;
  EXPECT_EQ(Prefs::GetString(""), "empty key");
  EXPECT_EQ(Prefs::GetString("key with 'quote'"), "v");
  // A float that happens to be whole still reads back as a float, not an int.
  EXPECT_EQ(Prefs::GetInt("f4", -7), -7);
}

TEST_F(PrefsTest, MissingAndMismatchedReadsGiveTheDefault) {
  ASSERT_TRUE(Prefs::Open(dir_.string()));
  Prefs::SetString("name", "Ann");
  Prefs::SetInt("count", 3);
  Prefs::SetFloat("volume", 0.5f);

  EXPECT_EQ(Prefs::GetString("missing"), "");
  EXPECT_EQ(Prefs::GetString("missing", "dflt"), "dflt");
  EXPECT_EQ(Prefs::GetInt("missing"), 0);
  EXPECT_EQ(Prefs::GetInt("missing", 9), 9);
  EXPECT_EQ(Prefs::GetFloat("missing", 1.5f), 1.5f);
  EXPECT_FALSE(Prefs::HasKey("missing"));

  EXPECT_EQ(Prefs::GetInt("name", 9), 9);
  EXPECT_EQ(Prefs::GetFloat("name", 1.5f), 1.5f);
  EXPECT_EQ(Prefs::GetString("count", "dflt"), "dflt");
  EXPECT_EQ(Prefs::GetFloat("count", 1.5f), 1.5f);
  EXPECT_EQ(Prefs::GetInt("volume", 9), 9);
  EXPECT_EQ(Prefs::GetString("volume"), "");

  // Setting another kind replaces the value and its kind, in memory and on disk.
  Prefs::SetString("count", "three");
  Prefs::Save();
  Reopen();
  EXPECT_EQ(Prefs::GetInt("count", 9), 9);
  EXPECT_EQ(Prefs::GetString("count"), "three");
}

TEST_F(PrefsTest, DeletesReachTheDiskOnlyWhenSaved) {
  ASSERT_TRUE(Prefs::Open(dir_.string()));
  Prefs::SetInt("a", 1);
  Prefs::SetInt("b", 2);
  Prefs::SetInt("c", 3);
  Prefs::Save();

  Prefs::DeleteKey("a");
  EXPECT_FALSE(Prefs::HasKey("a"));
  Prefs::DeleteKey("never-set");  // harmless
  Prefs::Save();
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_EQ(Prefs::GetInt("b"), 2);

  // DeleteAll without a save leaves the disk as it was.
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("b"));
  Reopen();
  EXPECT_EQ(Prefs::GetInt("b"), 2);
  EXPECT_EQ(Prefs::GetInt("c"), 3);

  // DeleteAll, then new values, then a save: only the new values remain.
  Prefs::DeleteAll();
  Prefs::SetInt("b", 20);
  Prefs::SetString("d", "new");
  Prefs::Save();
  Reopen();
  EXPECT_EQ(Prefs::GetInt("b"), 20);
  EXPECT_EQ(Prefs::GetString("d"), "new");
  EXPECT_FALSE(Prefs::HasKey("c"));

  // A key deleted and set again before the save keeps the last value.
  Prefs::DeleteKey("d");
  Prefs::SetString("d", "again");
  Prefs::Save();
  Reopen();
  EXPECT_EQ(Prefs::GetString("d"), "again");
}

TEST_F(PrefsTest, CloseSavesAndLeavesAMemoryStore) {
  ASSERT_TRUE(Prefs::Open(dir_.string()));
  Prefs::SetInt("kept", 5);
  Prefs::Close();
  EXPECT_FALSE(Prefs::IsOpen());
  EXPECT_EQ(Prefs::FilePath(), "");
  EXPECT_EQ(Prefs::GetInt("kept"), 5);
  Prefs::SetInt("memory-only", 1);
  Prefs::Save();
  Reopen();
  EXPECT_EQ(Prefs::GetInt("kept"), 5);
  EXPECT_FALSE(Prefs::HasKey("memory-only"));
}

// Callbacks on other threads read while the main thread writes and saves; every read sees a whole value.
TEST_F(PrefsTest, ReadsFromOtherThreadsSeeWholeValues) {
  ASSERT_TRUE(Prefs::Open(dir_.string()));
  const std::string a(300, 'a'), b(300, 'b');
  Prefs::SetString("shared", a);
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r)
    readers.emplace_back([&] {
      while (!done) {
        std::string v = Prefs::GetString("shared");
        if (!v.empty() && v != a && v != b) ++torn;
        Prefs::HasKey("shared");
      }
    });
  for (int i = 0; i < 200000; ++i) {
    Prefs::SetString("shared", i % 2 ? a : b);
    if (i % 20000 == 0) Prefs::Save();
    if (i % 10 == 9) Prefs::DeleteKey("shared");
  }
  done = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(torn, 0);
}

// The child saves some values, changes more without saving, and is killed; the parent then reads
// what a restarted program would.
TEST_F(PrefsTest, AKilledProcessLosesOnlyItsUnsavedChanges) {
  Prefs::Close();  // no connection may cross the fork
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    rt::Log::SetStderr(false);
    if (!Prefs::Open(dir_.string())) _exit(10);
    Prefs::SetString("A", "saved");
    Prefs::SetInt("gone-later", 7);
    Prefs::Save();
    Prefs::SetString("B", "unsaved");
    Prefs::SetString("A", "changed but unsaved");
    Prefs::DeleteKey("gone-later");
    kill(getpid(), SIGKILL);
    _exit(11);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  Reopen();
  EXPECT_EQ(Prefs::GetString("A"), "saved");
  EXPECT_FALSE(Prefs::HasKey("B"));
  EXPECT_EQ(Prefs::GetInt("gone-later"), 7);
}

struct DamageCase {
  const char* name;
  void (*make)(const fs::path& file);
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

void MakeGarbage(const fs::path& file) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 37 + 11) % 251);
  WriteFile(file, bytes);
}

// A damaged store with its write-ahead log beside it: the log must go aside with it, or it could be
// replayed into the fresh store.
void MakeGarbageWithLog(const fs::path& file) {
  MakeGarbage(file);
  WriteFile(fs::path(file.string() + "-wal"), std::string(4096, '\x5a'));
}

void MakeForeignTable(const fs::path& file) { RunSql(file, "CREATE TABLE scores (name TEXT, points INTEGER);"); }

void MakeWrongColumns(const fs::path& file) {
  RunSql(file, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT); PRAGMA user_version = 1;");
}

void MakeUnknownKind(const fs::path& file) {
  RunSql(file,
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
         "PRAGMA user_version = 1; INSERT INTO prefs VALUES ('k', 9, 'x');");
}

// A real store whose table pages were overwritten.
void MakeCorruptPages(const fs::path& file) {
  RunSql(file,
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
         "PRAGMA user_version = 1;"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
         "  INSERT INTO prefs SELECT 'key' || i, 2, printf('%0100d', i) FROM n;");
  std::string bytes = ReadFile(file);
  ASSERT_GT(bytes.size(), 4096u * 4);
  for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i & 0xff));
  WriteFile(file, bytes);
}

class PrefsDamageTest : public PrefsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PrefsDamageTest, IsReportedOnceKeptAsideAndReplacedByAFreshStore) {
  GetParam().make(file_);
  const std::string damagedBytes = ReadFile(file_);
  const fs::path logFile = file_.string() + "-wal";
  const bool hadLog = fs::exists(logFile);
  const std::string logBytes = hadLog ? ReadFile(logFile) : "";
  {
    rt::LogCapture capture;
    EXPECT_TRUE(Prefs::Open(dir_.string()));
    EXPECT_EQ(capture.Count(rt::LogType::Error), 1);
    EXPECT_EQ(capture.Count(rt::LogType::Error, "damaged"), 1);
  }
  EXPECT_TRUE(Prefs::IsOpen());
  EXPECT_FALSE(Prefs::HasKey("k"));
  EXPECT_FALSE(Prefs::HasKey("key1"));

  auto aside = FilesStartingWith(dir_, "prefs.sqlite.damaged-");
  ASSERT_EQ(aside.size(), hadLog ? 2u : 1u);
  std::sort(aside.begin(), aside.end());  // "<name>" sorts before "<name>-wal"
  EXPECT_TRUE(ReadFile(aside[0]) == damagedBytes) << "the damaged file was changed";
  if (hadLog) {
    EXPECT_EQ(aside[1].string(), aside[0].string() + "-wal");
    EXPECT_TRUE(ReadFile(aside[1]) == logBytes);
  }

  // The fresh store works and a later start opens it without complaint.
  Prefs::SetString("after", "fresh");
  Prefs::Save();
  Prefs::Close();
  Reopen();
  EXPECT_EQ(Prefs::GetString("after"), "fresh");
  EXPECT_EQ(FilesStartingWith(dir_, "prefs.sqlite.damaged-").size(), hadLog ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsDamageTest,
                         ::testing::Values(DamageCase{"Garbage", MakeGarbage},
                                           DamageCase{"GarbageWithLog", MakeGarbageWithLog}, DamageCase{"ForeignTable", MakeForeignTable},
                                           DamageCase{"WrongColumns", MakeWrongColumns},
                                           DamageCase{"UnknownKind", MakeUnknownKind},
                                           DamageCase{"CorruptPages", MakeCorruptPages}),
                         [](const auto& info) { return std::string(info.param.name); });

// Damage found while saving: the file goes aside and everything in memory is saved into a fresh one.
TEST_F(PrefsTest, DamageFoundWhileSavingMovesTheFileAsideAndSavesEverythingAfresh) {
  ASSERT_TRUE(Prefs::Open(dir_.string()));
  Prefs::SetString("saved", "before");
  Prefs::Save();
  // Another writer points the table at a page that does not exist.
  RunSql(file_,
         "PRAGMA writable_schema = ON;"
         "UPDATE sqlite_master SET rootpage = 9999 WHERE name = 'prefs';"
         "PRAGMA schema_version = 1000;");
  Prefs::SetInt("unsaved", 3);
  {
    rt::LogCapture capture;
    Prefs::Save();
    EXPECT_EQ(capture.Count(rt::LogType::Error), 1);
    EXPECT_EQ(capture.Count(rt::LogType::Error, "saved everything into a fresh store"), 1);
  }
  EXPECT_EQ(FilesStartingWith(dir_, "prefs.sqlite.damaged-").size(), 1u);
  Reopen();
  EXPECT_EQ(Prefs::GetString("saved"), "before");
  EXPECT_EQ(Prefs::GetInt("unsaved"), 3);
}

// A store that cannot be opened for a reason other than damage is left alone.
TEST_F(PrefsTest, AnUnopenableStoreIsReportedOnceAndLeftAlone) {
  fs::create_directory(file_);  // the database path is taken by a folder
  rt::LogCapture capture;
  EXPECT_FALSE(Prefs::Open(dir_.string()));
  EXPECT_EQ(capture.Count(rt::LogType::Error), 1);
  EXPECT_FALSE(Prefs::IsOpen());
  EXPECT_TRUE(fs::is_directory(file_));
  EXPECT_TRUE(FilesStartingWith(dir_, "prefs.sqlite.damaged-").empty());
  // Memory still works.
  Prefs::SetInt("x", 4);
  Prefs::Save();
  EXPECT_EQ(Prefs::GetInt("x"), 4);
  EXPECT_EQ(capture.Count(rt::LogType::Error), 1);
}

// ---- A store that can be read but not written ----

// Runs `body` in a forked child as a player's process would (a root test run takes the "nobody"
// identity there, or file permissions would not apply to it) and returns what the child reported.
std::string InChild(const fs::path& dir, const std::function<std::string()>& body) {
  constexpr uid_t kNobody = 65534;
  if (geteuid() == 0) {
    for (const auto& e : fs::recursive_directory_iterator(dir)) EXPECT_EQ(lchown(e.path().c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
  }
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  Prefs::Close();  // no connection may cross the fork
  pid_t child = fork();
  if (child == -1) return "no fork";
  if (child == 0) {
    close(fds[0]);
    rt::Log::SetStderr(false);
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(20);
    const std::string report = body();
    if (write(fds[1], report.data(), report.size()) != static_cast<ssize_t>(report.size())) _exit(21);
    _exit(0);
  }
  close(fds[1]);
  std::string report;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " [child ended with status " + std::to_string(status) + "]";
  return report;
}

struct UnwritableCase {
  const char* name;
  // Makes the store unwritable (in the child), and makes it writable again when the fault passes.
  std::function<void(const fs::path& dir, const fs::path& file)> fault, mend;
  bool keptAside;  // the store was saved into a fresh file beside the old one
};
void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

// A store of earlier sessions, left cleanly (the program's quit checkpoints and closes it).
class PrefsUnwritableTest : public PrefsTest, public ::testing::WithParamInterface<UnwritableCase> {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    ASSERT_TRUE(Prefs::Open(dir_.string()));
    Prefs::SetInt("coins", 1200);
    Prefs::SetString("progress", "level 41");
    for (size_t i = 0; i < 200; ++i) Prefs::SetString(Key('s', i), std::string(40, 'x'));
    Prefs::Save();
    Prefs::Close();
  }
};

// Read at start and played with; what was earned is saved once the store can be written (or into a
// fresh store beside it), with one clear log line, and a later start finds everything the player had
// and earned.
TEST_P(PrefsUnwritableTest, IsReadPlayedWithAndSavedAsSoonAsItCanBe) {
  const UnwritableCase& c = GetParam();
  const std::string report = InChild(dir_, [&] {
    c.fault(dir_, file_);
    rt::LogCapture capture;
    std::string out;
    Prefs::Open(dir_.string());
    out += "coins=" + std::to_string(Prefs::GetInt("coins"));
    out += " progress=" + Prefs::GetString("progress");
    Prefs::SetInt("coins", 1350);  // earned this session
    Prefs::SetString("earned", "a booster");
    Prefs::Save();
    Prefs::Save();
    c.mend(dir_, file_);
    Prefs::SetInt("stars", 3);
    Prefs::Save();
    Prefs::Close();
    out += " errors=" + std::to_string(capture.Count(rt::LogType::Error));
    return out;
  });
  EXPECT_EQ(report, "coins=1200 progress=level 41 errors=1");
  fs::permissions(dir_, fs::perms::owner_all);
  // A write-protected file is kept beside the fresh store; nothing else is left over.
  EXPECT_EQ(FilesStartingWith(dir_, "prefs.sqlite.readonly-").empty(), !c.keptAside);
  EXPECT_TRUE(FilesStartingWith(dir_, "prefs.sqlite.fresh").empty());
  Reopen();
  EXPECT_EQ(Prefs::GetInt("coins"), 1350);
  EXPECT_EQ(Prefs::GetString("progress"), "level 41");
  EXPECT_EQ(Prefs::GetString("earned"), "a booster");
  EXPECT_EQ(Prefs::GetInt("stars"), 3);
  EXPECT_EQ(Prefs::GetString(Key('s', 199)), std::string(40, 'x'));
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, PrefsUnwritableTest,
    ::testing::Values(
        // The file lost its write permission and stays so: the store is saved into a fresh file beside it.
        UnwritableCase{"ReadOnlyFile", [](const fs::path&, const fs::path& file) { chmod(file.c_str(), 0444); },
                       [](const fs::path&, const fs::path&) {}, true},
        // The folder is read-only for a while (a storage mounted read-only), then writable again.
        UnwritableCase{"ReadOnlyFolder", [](const fs::path& dir, const fs::path&) { chmod(dir.c_str(), 0555); },
                       [](const fs::path& dir, const fs::path&) { chmod(dir.c_str(), 0755); }, false},
        // The disk is full (a file-size limit stands for it: no file may grow), then has room again.
        UnwritableCase{"FullDisk",
                       [](const fs::path&, const fs::path&) {
                         signal(SIGXFSZ, SIG_IGN);
                         rlimit limit{};
                         getrlimit(RLIMIT_FSIZE, &limit);
                         limit.rlim_cur = 0;
                         setrlimit(RLIMIT_FSIZE, &limit);
                       },
                       [](const fs::path&, const fs::path&) {
                         rlimit limit{};
                         getrlimit(RLIMIT_FSIZE, &limit);
                         limit.rlim_cur = limit.rlim_max;
                         setrlimit(RLIMIT_FSIZE, &limit);
                       },
                       false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
