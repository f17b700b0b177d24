/*
 * Turns a remote-config answer into a checked level-data file on disk. FetchDataAsync passes the
 * client's answer to the main thread, where FetchComplete weighs the fetch status, the version,
 * the checksum and the digest of the local file before it calls DownloadFileAsync. FinishDownload
 * then checks the partial file, renames it into place or deletes it, and tells the task, the
 * download subscribers and the waiting fetches. Only one transfer runs at a time: downloading_ and
 * runningDownload_ describe it, and waitingReports_ counts the fetches that share its outcome.
 */
#include "services/remote/RemoteConfigDataModel.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <vector>

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "framework/tasks/TaskManager.h"
#include "leveldata/DataContainer.h"
#include "leveldata/TextFile.h"
#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/data/Crypto.h"
#include "runtime/vendor/Services.h"

using Pallomir::TaskManager;
using Pallomir::Diagnostics::Debugger;
using rt::vendor::TaskOutcome;

namespace {

// Held by shared_ptr because the service callbacks take weak_from_this, which needs a shared
// owner. Being local to the function, the slot exists by the time anything first asks for it.
std::shared_ptr<RemoteConfigDataModel>& Slot() {
  static std::shared_ptr<RemoteConfigDataModel> instance;
  return instance;
}
const bool kReset = rt::RegisterReset(rt::Layer::Services, "RemoteConfigDataModel", &RemoteConfigDataModel::Clear);

// Ignores letter case, so "AB12" matches "ab12". The sizes are compared first because std::equal
// reads as many characters of b as a holds. The casts matter: tolower on a negative char is
// undefined.
bool SameDigest(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

RemoteConfigDataModel& RemoteConfigDataModel::Instance() {
  if (!Slot()) Slot() = std::make_shared<RemoteConfigDataModel>();
  return *Slot();
}

void RemoteConfigDataModel::Register() { Instance(); }

// Service answers still on their way hold only weak references, so after this they find no
// instance: a fetch's task still ends with its own outcome, a download's task ends as Canceled.
void RemoteConfigDataModel::Clear() { Slot().reset(); }

std::string RemoteConfigDataModel::LocalFilePath() { return rt::Application::persistentDataPath() + kLocalFile; }

std::string RemoteConfigDataModel::Value(const char* key) const {
  return rt::vendor::Services::remoteConfig()->GetString(key);
}

void RemoteConfigDataModel::Init() {
  Debugger::Log("RemoteConfig Init!");
  if (!Pallomir::Platform::CheckAndFixedFirebase()) {
    rt::Log::Error("Could not resolve all Firebase dependencies: false");
    return;
  }
  rt::vendor::StringMap defaults;
  // A key the service has not supplied reads as this text. It has 20 characters, so as a checksum
  // it fails IsDigestText and starts no download.
  for (const char* key : kKeys) defaults[key] = kDefaultValue;
  rt::vendor::Services::remoteConfig()->SetDefaults(defaults);
  Debugger::Log("RemoteConfig configured and ready!");
  isFirebaseInitialized = true;
}

std::shared_ptr<RemoteTask> RemoteConfigDataModel::FetchDataAsync() {
  Debugger::Log("Fetching data...");
  auto task = std::make_shared<RemoteTask>();
  // Weak, so that a request in flight does not keep the instance alive across a reset.
  std::weak_ptr<RemoteConfigDataModel> self = weak_from_this();
  // The client answers on its own thread; the answer is read on the main thread.
  rt::vendor::Services::remoteConfig()->FetchAsync(0, [self, task](TaskOutcome outcome) {
    TaskManager::ExecuteOnMainThread([self, task, outcome] {
      // FetchComplete runs before the task ends, so a routine resumed by the task finds any needed
      // download already started. The task carries the outcome of the fetch alone; a download that
      // fails later does not change it.
      if (auto me = self.lock()) me->FetchComplete(outcome);
      task->Complete(outcome, outcome == TaskOutcome::Faulted ? "Fetch encountered an error." : "");
    });
  });
  return task;
}

void RemoteConfigDataModel::FetchComplete(TaskOutcome outcome) {
  // The outcome passed in chooses only the log line. What happens next depends on the status the
  // client itself reports below.
  if (outcome == TaskOutcome::Canceled)
    Debugger::Log("Fetch canceled.");
  else if (outcome == TaskOutcome::Faulted)
    Debugger::Log("Fetch encountered an error.");
  else
    Debugger::Log("Fetch completed successfully!");

  auto remote = rt::vendor::Services::remoteConfig();
  switch (remote->lastFetchStatus()) {
    case rt::vendor::FetchStatus::Pending:
      Debugger::Log("Latest Fetch call still pending.");
      return;
    case rt::vendor::FetchStatus::Failure:
      ReportFetch(false);
      switch (remote->lastFetchFailureReason()) {
        case rt::vendor::FetchFailureReason::Throttled:
          Debugger::Log("Fetch throttled until ", remote->throttledEndTime());
          break;
        case rt::vendor::FetchFailureReason::Error:
          Debugger::Log("Fetch failed for unknown reason");
          break;
        case rt::vendor::FetchFailureReason::Invalid:
          break;
      }
      return;
    case rt::vendor::FetchStatus::Success:
      break;
  }

  // Fetched values become readable only once activated, so this has to come before each Value()
  // call below.
  remote->ActivateFetched();
  Debugger::Log("Remote data loaded and ready to download url : ", Value("DataURL"));
  DisplayData();
  if (!VersionCheck(Value("ApkVersion"), Pallomir::NativeInterface::GetBundleVersion())) {
    Debugger::Log("ApkVersion check failed");
    return;
  }
  // A digest that is not one can match no file: nothing is downloaded for it.
  std::string checksum = Value("checksum");
  if (!IsDigestText(checksum)) {
    Debugger::LogWarning("RemoteConfig : the remote checksum is not an MD5 digest; nothing is downloaded");
    ReportFetch(false);
    return;
  }
  std::string path = LocalFilePath();
  std::error_code ec;
  // With the error code overload a failed test does not throw; it counts as no file and leads to a
  // download.
  if (std::filesystem::exists(path, ec)) {
    Debugger::Log("file already exist");
    std::string digest = CalculateMD5(path);
    Debugger::Log("download file md5 checksum : ", digest);
    // An unreadable file gives an empty digest, which cannot equal the 32 digits checked above, so
    // it is downloaded again.
    if (digest == checksum) {
      ReportFetch(true);
      return;
    }
  }
  Debugger::Log("start download file");
  // Counted before the download is started, so this fetch is among those FinishDownload reports
  // to, however early that runs. A second fetch arriving during the transfer makes the count 2 and
  // starts no transfer of its own.
  ++waitingReports_;
  if (downloading_)
    Debugger::Log("RemoteConfig : a download is already running; this fetch is told its outcome");
  else
    DownloadFileAsync();
}

void RemoteConfigDataModel::DisplayData() {
  Debugger::Log("Remote Data:");
  for (const char* key : kKeys) Debugger::Log(key, ": ", Value(key));
}

// Plain text equality with no ordering of versions: "1.2" against "1.2.0" fails, and so does a
// newer running version.
bool RemoteConfigDataModel::VersionCheck(const std::string& newVersion, const std::string& currentVersion) {
  Debugger::Log("Version Check A : ", newVersion, " , B : ", currentVersion);
  bool passed = newVersion == currentVersion;
  Debugger::Log(passed ? "Version Check passed" : "Version Check failed");
  return passed;
}

std::string RemoteConfigDataModel::CalculateMD5(const std::string& filename) {
  auto digest = rt::data::Md5HexOfFile(filename);
  if (!digest) {
    Debugger::LogWarning("RemoteConfig : cannot read the level data file for its digest (", digest.error(), ")");
    return {};
  }
  return *digest;
}

// Letters of either case pass; 31 or 33 digits do not. The cast keeps a negative char out of
// isxdigit, where it would be undefined.
bool RemoteConfigDataModel::IsDigestText(std::string_view text) {
  return text.size() == 32 &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// The tests run from cheap to costly: the size, the digest, then a trial decode. The size bound
// comes before the buffer is allocated, so an oversized file is refused without being loaded into
// memory.
rt::data::Result<bool> RemoteConfigDataModel::CheckLevelFile(const std::string& path, std::string_view checksum) {
  using Out = rt::data::Result<bool>;
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  // Must come before the size is used: on an error file_size returns the largest value of its
  // type.
  if (ec) return Out::Fail("the file cannot be read");
  if (size == 0) return Out::Fail("the file is empty");
  if (size > Data::kMaxLevelFileBytes)
    return Out::Fail("the file holds " + std::to_string(size) + " bytes, more than level data may");
  auto digest = rt::data::Md5HexOfFile(path);
  if (!digest) return Out::Fail("the file cannot be read for its digest");
  if (!SameDigest(*digest, checksum)) return Out::Fail("its MD5 digest is not the announced checksum");
  std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that became shorter since it was measured ends the read early and is refused here.
  if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size())) return Out::Fail("the file cannot be read");
  // Only the success of the decode is used; the decoded data is not kept by this function.
  if (!Root::DecodeResource("levelData.bin.bytes", bytes.data(), bytes.size()))
    return Out::Fail("it is not level data the level loader reads");
  return Out::Ok(true);
}

// A caller arriving during a transfer gets the task of that transfer, so both see the same end.
std::shared_ptr<RemoteTask> RemoteConfigDataModel::DownloadFileAsync() {
  // One download at a time: a second one would write into the same file.
  if (downloading_ && runningDownload_) return runningDownload_;
  auto task = std::make_shared<RemoteTask>();
  runningDownload_ = task;
  std::string local = LocalFilePath();
  std::string partial = local + kPartialSuffix;
  // Captured with the request: values activated during the transfer cannot change what this file
  // is measured against.
  std::string checksum = Value("checksum");
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(local).parent_path(), ec);
  // Clears away what an interrupted download may have left. A file that is not there is no error
  // for remove.
  std::filesystem::remove(partial, ec);
  downloading_ = true;
  std::weak_ptr<RemoteConfigDataModel> self = weak_from_this();
  rt::vendor::Services::cloudStorage()->DownloadToFile(
      Value("AndroidURL"), partial,
      [](std::int64_t transferred, std::int64_t total) {
        TaskManager::ExecuteOnMainThread([transferred, total] {
          Debugger::Log("Progress : ", transferred, " of ", total, " bytes transferred.");
        });
      },
      [self, partial, checksum, task](bool ok, const std::string& error) {
        // The outcome is handled on the main thread, like the fetch's answer. If the instance has
        // gone, the task is ended here so that nobody waits on it for good.
        TaskManager::ExecuteOnMainThread([self, partial, checksum, task, ok, error] {
          if (auto me = self.lock())
            me->FinishDownload(ok, error, partial, checksum, task);
          else
            task->Complete(TaskOutcome::Canceled);
        });
      });
  return task;
}

// Each failing step writes its reason into problem; an empty problem means the new file is in
// place.
void RemoteConfigDataModel::FinishDownload(bool transferred, const std::string& error, const std::string& partial,
                                           const std::string& checksum, const std::shared_ptr<RemoteTask>& task) {
  std::string problem;
  std::error_code ec;
  if (!transferred) {
    problem = "the download failed: " + (error.empty() ? std::string("no reason given") : error);
  } else {
    Debugger::Log("Download finished.");
    auto checked = CheckLevelFile(partial, checksum);
    if (!checked) {
      problem = "the downloaded level data is refused: " + checked.error();
    } else {
      // A rename within one folder: the file in place is either the old one or the new one, whole.
      std::filesystem::rename(partial, LocalFilePath(), ec);
      if (ec) problem = "the downloaded level data cannot take the place of the current file";
    }
  }
  bool kept = problem.empty();
  if (kept) {
    Debugger::Log("Data Download Test Succeed");
  } else {
    std::filesystem::remove(partial, ec);
    Debugger::LogWarning("RemoteConfig : ", problem, "; the current level data stays");
  }
  // The running state is cleared before anyone is told, so a subscriber that asks for another
  // download gets a new transfer and not the finished task. The task itself stays alive through
  // the caller's reference.
  downloading_ = false;
  runningDownload_.reset();
  task->Complete(kept ? TaskOutcome::Completed : TaskOutcome::Faulted, problem);
  onDownloadComplete_.Raise(kept);
  // The count is zeroed before the first report, so a fetch queued by a subscriber during this
  // loop waits for its own download. One transfer shared by three fetches raises
  // onDownloadComplete_ once and onFetchComplete_ three times.
  for (int n = std::exchange(waitingReports_, 0); n > 0; --n) ReportFetch(kept);
}

void RemoteConfigDataModel::ReportFetch(bool success) { onFetchComplete_.Raise(success); }

int RemoteConfigDataModel::AddOnDownloadComplete(std::function<void(bool)> handler) {
  return onDownloadComplete_.Add(std::move(handler));
}
void RemoteConfigDataModel::RemoveOnDownloadComplete(int id) { onDownloadComplete_.Remove(id); }
int RemoteConfigDataModel::AddOnFetchComplete(std::function<void(bool)> handler) {
  return onFetchComplete_.Add(std::move(handler));
}
void RemoteConfigDataModel::RemoveOnFetchComplete(int id) { onFetchComplete_.Remove(id); }
