#pragma once
// The remote level-data updater: fetches five remote values and, when they name the running version,
// downloads the level-data file they announce into the data folder, unless the file there already has
// the announced MD5 digest. Nothing in the game calls it yet, and nothing reads the file it keeps.
//
// A download is written beside the current file and only replaces it once it is whole, has the
// announced digest and is level data the level loader accepts; anything else leaves the current file
// as it was. OnFetchComplete tells each fetch's real outcome once, after its download (if any) ended.
//
// The services answer on threads of their own; every step here runs on the main thread (the
// preference store, the log switches and the subscribers live there).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/data/Result.h"
#include "runtime/vendor/Event.h"
#include "runtime/vendor/RemoteConfig.h"
#include "services/remote/RemoteTask.h"

class RemoteConfigDataModel : public std::enable_shared_from_this<RemoteConfigDataModel> {
 public:
  static constexpr const char* kDefaultValue = "default local string";
  static constexpr std::array<const char*, 5> kKeys = {"DataURL", "ApkVersion", "DataVersion", "checksum", "AndroidURL"};
  // Beside the persistent data folder.
  static constexpr const char* kLocalFile = "/levelData.bin.bytes";
  // Where a download is written until it has been checked.
  static constexpr const char* kPartialSuffix = ".download";

  // The single instance, made on first use (s_Instance); the runtime's reset replaces it.
  static RemoteConfigDataModel& Instance();
  // Carries the component in the program; does no work until something calls it.
  static void Register();

  bool isFirebaseInitialized = false;

  void Init();
  // The task ends after FetchComplete has run for this fetch.
  std::shared_ptr<RemoteTask> FetchDataAsync();
  void FetchComplete(rt::vendor::TaskOutcome outcome);
  void DisplayData();
  static bool VersionCheck(const std::string& newVersion, const std::string& currentVersion);
  // 32 lower-case hex digits; empty when the file cannot be read.
  static std::string CalculateMD5(const std::string& filename);
  // The task ends once the download has been checked and kept, or refused.
  std::shared_ptr<RemoteTask> DownloadFileAsync();

  // Subscribers get true for a download kept (or a fetch whose data is in place), false otherwise.
  int AddOnDownloadComplete(std::function<void(bool)> handler);
  void RemoveOnDownloadComplete(int id);
  int AddOnFetchComplete(std::function<void(bool)> handler);
  void RemoveOnFetchComplete(int id);

  // What a downloaded file must be before it replaces the local one: not empty, within the level
  // loader's size bound, of the announced digest, and level data the loader reads.
  static rt::data::Result<bool> CheckLevelFile(const std::string& path, std::string_view checksum);
  // 32 hexadecimal digits.
  static bool IsDigestText(std::string_view text);
  static std::string LocalFilePath();

  bool downloading() const { return downloading_; }

  static void Clear();  // the runtime's reset

 private:
  void ReportFetch(bool success);
  void FinishDownload(bool transferred, const std::string& error, const std::string& partial, const std::string& checksum,
                      const std::shared_ptr<RemoteTask>& task);
  std::string Value(const char* key) const;

  rt::vendor::Event<bool> onDownloadComplete_;
  rt::vendor::Event<bool> onFetchComplete_;
  bool downloading_ = false;
  std::shared_ptr<RemoteTask> runningDownload_;
  // Fetches whose outcome waits for the running download.
  int waitingReports_ = 0;
};
