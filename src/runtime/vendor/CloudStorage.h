#pragma once
// The cloud-storage service's client: downloading a stored file to a local path.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rt::vendor {

class CloudStorage {
 public:
  virtual ~CloudStorage() = default;
  using Progress = std::function<void(std::int64_t bytesTransferred, std::int64_t totalBytes)>;
  // `progress` and then `done` run on the service's own thread; on failure nothing is left at the path.
  virtual void DownloadToFile(std::string_view url, std::string_view localPath, Progress progress,
                              std::function<void(bool ok, const std::string& error)> done) = 0;
};

}  // namespace rt::vendor
