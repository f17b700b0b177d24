// The remote level-data updater over the desktop clients, against a loopback server of the test's own
// that answers the remote values and the level file.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

#include "../ServicesFixture.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "framework/tasks/TaskRunner.h"
#include "leveldata/DataBuilder.h"
#include "leveldata/DataContainer.h"
#include "runtime/Application.h"
#include "runtime/Time.h"
#include "runtime/data/Crypto.h"
#include "runtime/net/HttpListener.h"
#include "runtime/vendor/DesktopRemote.h"
#include "runtime/vendor/ServiceThread.h"
#include "runtime/vendor/Services.h"
#include "services/remote/RemoteConfigDataModel.h"
#include "services/remote/WaitForTaskCompletion.h"
#include "support/Mutate.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using rt::net::HttpListenerRequest;
using rt::net::HttpListenerResponse;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A level resource the loader reads, and a second one with other bytes.
std::string LevelBytes() { return ReadFile(fs::path(NIB_RESOURCE_DIR) / "Data.Root.A.bin"); }
std::string OtherLevelBytes() {
  std::string a = LevelBytes();
  auto root = Root::DecodeResource("A", reinterpret_cast<const std::uint8_t*>(a.data()), a.size());
  root->maxLevel += 1;
  return Data::DataBuilder::Serialize(*root);
}

// A storage whose downloads leave a file of the given size (sparse) and report success.
class SizedStorage : public rt::vendor::CloudStorage {
 public:
  explicit SizedStorage(std::uintmax_t size) : size_(size) {}
  void DownloadToFile(std::string_view, std::string_view localPath, Progress,
                      std::function<void(bool, const std::string&)> done) override {
    { std::ofstream(std::string(localPath), std::ios::binary); }
    fs::resize_file(std::string(localPath), size_);
    rt::vendor::ServiceThread::Post([done] { done(true, ""); });
  }

 private:
  std::uintmax_t size_;
};

}  // namespace

class RemoteLevelDataTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    EnableLocalLog();
    Pallomir::TaskRunner::Instance();
    Pallomir::Platform::SetFinishedCheckFirebase(true);
    Pallomir::Platform::SetCheckAndFixedFirebase(true);
    rt::Application::SetPersistentDataPath(data.Path());
    listener.Handle("/config", [this](const HttpListenerRequest&) {
      HttpListenerResponse r;
      r.body = config;
      return r;
    });
    listener.Handle("/files/", [this](const HttpListenerRequest& req) {
      ++fileRequests;
      HttpListenerResponse r;
      r.status = fileStatus;
      r.body = req.path == "/files/levelData.bin" ? file : "";
      return r;
    });
    ASSERT_TRUE(listener.Start());
    std::string base = "http://127.0.0.1:" + std::to_string(listener.port());
    rt::vendor::RemoteServicesSettings settings;
    settings.configURL = base + "/config";
    settings.storageURL = base + "/files/";
    settings.timeoutSeconds = 10;
    rt::vendor::RemoteServicesSettings::Set(settings);
    version = Pallomir::NativeInterface::GetBundleVersion();
    model().AddOnFetchComplete([this](bool ok) {
      fetched.push_back(ok);
      fileAtReport = fs::exists(Local()) ? ReadFile(Local()) : "";
    });
    model().AddOnDownloadComplete([this](bool ok) { downloads.push_back(ok); });
  }
  void TearDown() override {
    listener.Stop();
    ServicesTest::TearDown();
  }

  static RemoteConfigDataModel& model() { return RemoteConfigDataModel::Instance(); }
  static fs::path Local() { return RemoteConfigDataModel::LocalFilePath(); }

  // The remote values as the server answers them.
  void Announce(const std::string& apk, const std::string& checksum, const std::string& url = "gs://nibbleton/levelData.bin") {
    nlohmann::json j = {{"DataURL", "https://example.com/levels"}, {"ApkVersion", apk}, {"DataVersion", "7"},
                        {"checksum", checksum}, {"AndroidURL", url}};
    config = j.dump();
  }

  // Runs the frame (and the server's queue) until the condition holds; the workers are waited on, not
  // timed: the deadline only stops a broken run.
  template <class Pred>
  bool PumpUntil(Pred done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      listener.PumpMainThread();
      rt::vendor::ServiceThread::Drain();
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // One fetch, run until it ended and its outcome (if any) was told.
  void Fetch() {
    model().Init();
    auto task = model().FetchDataAsync();
    ASSERT_TRUE(PumpUntil([&] { return task->IsCompleted() && !model().downloading(); }));
    // The outcome of a download is told in the frame the download ended: nothing is pending now.
    Frames(3);
  }

  nib::test::TempDir data{"nib_remote"};
  rt::net::HttpListener listener;
  std::string config, file;
  int fileStatus = 200;
  std::atomic<int> fileRequests{0};
  std::string version;
  std::vector<bool> fetched, downloads;
  std::string fileAtReport;
};

TEST_F(RemoteLevelDataTest, TheFiveRemoteKeysStartAtTheirDefaultAndAreShownAfterAFetch) {
  model().Init();
  EXPECT_TRUE(model().isFirebaseInitialized);
  auto remote = rt::vendor::Services::remoteConfig();
  for (const char* key : RemoteConfigDataModel::kKeys) EXPECT_EQ(remote->GetString(key), "default local string") << key;

  Announce("9.9.9", std::string(32, 'a'));
  Fetch();
  for (const std::string& line : std::vector<std::string>{"Remote Data:", "DataURL: https://example.com/levels", "ApkVersion: 9.9.9", "DataVersion: 7",
                           "checksum: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "AndroidURL: gs://nibbleton/levelData.bin",
                           "Version Check A : 9.9.9 , B : " + version, "Version Check failed", "ApkVersion check failed"})
    EXPECT_TRUE(log->Contains(line)) << line;
  // Another version: nothing downloaded, nothing told.
  EXPECT_EQ(fileRequests, 0);
  EXPECT_TRUE(fetched.empty());

  // Without the readiness of the services nothing is registered.
  RemoteConfigDataModel::Clear();
  Pallomir::Platform::SetCheckAndFixedFirebase(false);
  model().Init();
  EXPECT_FALSE(model().isFirebaseInitialized);
  EXPECT_TRUE(log->Contains("Could not resolve all Firebase dependencies: false"));
}

TEST_F(RemoteLevelDataTest, TheRunningVersionDownloadsTheFileAndTellsTheOutcomeOnceItIsInPlace) {
  file = LevelBytes();
  Announce(version, rt::data::Md5Hex(file));
  Fetch();
  EXPECT_EQ(fileRequests, 1);
  EXPECT_EQ(ReadFile(Local()), file);
  EXPECT_EQ(Local().filename(), "levelData.bin.bytes");
  EXPECT_FALSE(fs::exists(Local().string() + ".download"));
  // Told once, true, with the new file already in place.
  EXPECT_EQ(fetched, std::vector<bool>{true});
  EXPECT_EQ(fileAtReport, file);
  EXPECT_EQ(downloads, std::vector<bool>{true});
  EXPECT_TRUE(log->Contains("start download file"));
  EXPECT_TRUE(log->Contains("Progress : " + std::to_string(file.size()) + " of " + std::to_string(file.size()) + " bytes transferred."));
  EXPECT_TRUE(log->Contains("Data Download Test Succeed"));

  // The same announcement again: the local digest matches, nothing is fetched.
  fetched.clear();
  Fetch();
  EXPECT_EQ(fileRequests, 1);
  EXPECT_EQ(fetched, std::vector<bool>{true});
  EXPECT_TRUE(log->Contains("file already exist"));
  EXPECT_TRUE(log->Contains("download file md5 checksum : " + rt::data::Md5Hex(file)));

  // The digest in capitals matches no local digest, so the file comes again (and is kept).
  fetched.clear();
  std::string upper = rt::data::Md5Hex(file);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Announce(version, upper);
  Fetch();
  EXPECT_EQ(fileRequests, 2);
  EXPECT_EQ(fetched, std::vector<bool>{true});
}

TEST_F(RemoteLevelDataTest, ADownloadThatFailsOrDoesNotCheckLeavesTheCurrentLevelsInPlay) {
  const std::string current = LevelBytes();
  const std::string good = OtherLevelBytes();
  ASSERT_NE(rt::data::Md5Hex(good), rt::data::Md5Hex(current));
  std::string damaged = good;
  damaged[damaged.size() / 2] ^= 0x5A;
  damaged[damaged.size() / 3] = '\xFF';
  struct Case {
    const char* what;
    std::string served;
    std::string checksum;
    int status;
    const char* logged;
  };
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() / 2), rt::data::Md5Hex(good), 200, "its MD5 digest is not the announced checksum"},
      {"damaged", damaged, rt::data::Md5Hex(good), 200, "its MD5 digest is not the announced checksum"},
      {"not level data, digest announced", "these bytes are no level data", rt::data::Md5Hex("these bytes are no level data"), 200,
       "it is not level data the level loader reads"},
      {"0 bytes", "", rt::data::Md5Hex(""), 200, "the file is empty"},
      {"missing on the server", "", rt::data::Md5Hex(good), 404, "the download failed: 404 Not Found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(Local(), std::ios::binary | std::ios::trunc) << current;
    auto tree = Root::DecodeResource("current", reinterpret_cast<const std::uint8_t*>(current.data()), current.size());
    ::Data::Root* inPlay = tree.get();
    Root::SetData(std::move(tree));
    fetched.clear();
    downloads.clear();
    log->Clear();
    file = c.served;
    fileStatus = c.status;
    Announce(version, c.checksum);
    Fetch();
    EXPECT_EQ(ReadFile(Local()), current);
    EXPECT_FALSE(fs::exists(Local().string() + ".download"));
    EXPECT_EQ(Root::Data(), inPlay);
    EXPECT_EQ(fetched, std::vector<bool>{false});
    EXPECT_EQ(downloads, std::vector<bool>{false});
    EXPECT_TRUE(log->Contains(c.logged));
    EXPECT_TRUE(log->Contains("the current level data stays"));
  }
}

TEST_F(RemoteLevelDataTest, BadRemoteInputIsRefusedWithALineAndChangesNothing) {
  const std::string current = LevelBytes();
  std::ofstream(Local(), std::ios::binary) << current;
  auto remote = rt::vendor::Services::remoteConfig();

  // Remote values that are not JSON: the fetch fails, the values stay the defaults.
  config = "{\"ApkVersion\": \"" + version + "\", \"checksum\": ";
  Fetch();
  EXPECT_EQ(fetched, std::vector<bool>{false});
  EXPECT_TRUE(log->Contains("the fetched configuration is refused"));
  EXPECT_EQ(remote->GetString("ApkVersion"), "default local string");

  // A checksum that is not hex digits: nothing is downloaded.
  fetched.clear();
  Announce(version, "g" + std::string(31, '0'));
  Fetch();
  EXPECT_EQ(fetched, std::vector<bool>{false});
  EXPECT_EQ(fileRequests, 0);
  EXPECT_TRUE(log->Contains("the remote checksum is not an MD5 digest"));

  // A file of 100 MB: past the level loader's bound, refused before it is read.
  fetched.clear();
  rt::vendor::Services::Install(std::shared_ptr<rt::vendor::CloudStorage>(std::make_shared<SizedStorage>(100u << 20)));
  Announce(version, std::string(32, 'b'));
  Fetch();
  EXPECT_EQ(fetched, std::vector<bool>{false});
  EXPECT_TRUE(log->Contains("the file holds 104857600 bytes, more than level data may"));

  EXPECT_EQ(ReadFile(Local()), current);
  EXPECT_FALSE(fs::exists(Local().string() + ".download"));
}

TEST_F(RemoteLevelDataTest, AWaitingRoutineEndsWithTheTaskAndLogsAFault) {
  config = "";  // an empty document: the fetch faults
  model().Init();
  auto task = model().FetchDataAsync();
  WaitForTaskCompletion wait(task);
  EXPECT_TRUE(wait.keepWaiting());
  EXPECT_TRUE(wait.operationInProgress);
  ASSERT_TRUE(PumpUntil([&] { return task->IsCompleted(); }));
  EXPECT_FALSE(wait.keepWaiting());
  EXPECT_FALSE(wait.operationInProgress);
  EXPECT_TRUE(task->IsFaulted());
  EXPECT_TRUE(log->Contains("Fetch encountered an error."));
}

// The checks of a downloaded file never throw on damaged level data: it is kept or refused.
TEST_F(RemoteLevelDataTest, SeededMutationsOfALevelFileAreKeptOrRefused) {
  const std::string good = LevelBytes();
  nib::test::HarshMutator mutate(46);
  auto path = data / "mutated.bin";
  int refused = 0;
  for (int i = 0; i < 60; ++i) {
    std::string bytes = mutate.Mutate(good);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    auto checked = RemoteConfigDataModel::CheckLevelFile(path.string(), rt::data::Md5Hex(bytes));
    if (!checked) ++refused;
    EXPECT_FALSE(RemoteConfigDataModel::CheckLevelFile(path.string(), rt::data::Md5Hex(bytes + "x")));
  }
  EXPECT_GT(refused, 0);
}
