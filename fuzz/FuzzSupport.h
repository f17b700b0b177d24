#pragma once
// What the fuzz targets share: a quiet log, a resource folder of their own, and seeds. A target run with
// NIB_FUZZ_WRITE_SEEDS=<folder> writes its seed inputs there and exits (scripts/fuzz.sh starts each
// corpus that way); otherwise it fuzzes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/Log.h"
#include "runtime/Resources.h"

namespace nibfuzz {

// Once per process: logs off, a private resource folder, and seeds written when asked for.
inline void Start(const std::vector<std::string>& seeds) {
  rt::Log::SetStderr(false);
  if (const char* folder = std::getenv("NIB_FUZZ_WRITE_SEEDS")) {
    std::filesystem::create_directories(folder);
    for (size_t i = 0; i < seeds.size(); ++i)
      std::ofstream(std::string(folder) + "/seed_" + std::to_string(i), std::ios::binary) << seeds[i];
    std::exit(0);
  }
}

// A resource folder of this process, for decoders that read their input by resource name.
inline const std::string& ResourceFolder() {
  static const std::string folder = [] {
    auto dir = std::filesystem::temp_directory_path() / ("nib-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    rt::Resources::SetRoot(dir.string());
    return dir.string();
  }();
  return folder;
}

// Writes the input as the resource `file` (name and extension) in the folder.
inline void PutResource(const std::string& file, const std::uint8_t* data, size_t size) {
  std::ofstream(ResourceFolder() + "/" + file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The bytes of a file of the source tree or the build's resources; empty when absent.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A property the decoders promise, checked like a sanitizer would: a broken one stops the run.
inline void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace nibfuzz
