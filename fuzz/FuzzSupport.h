#pragma once
// What the fuzz targets share: a quiet log, a resource folder of their own, and seeds. A target run with
// NIB_FUZZ_WRITE_SEEDS=<folder> writes its seed inputs there and exits (scripts/fuzz.sh starts each
// corpus that way); otherwise it fuzzes. The inputs of fuzz/regressions/<target>/ (what earlier runs
// found, mended since) join every target's seeds, so each run replays them first.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/Log.h"
#include "runtime/Resources.h"

namespace nibfuzz {

// Once per process: logs off, a private resource folder, and seeds written when asked for.
inline void Start(std::vector<std::string> seeds) {
  rt::Log::SetStderr(false);
  if (const char* folder = std::getenv("NIB_FUZZ_WRITE_SEEDS")) {
    // The target's name from its program's (fuzz_<target>).
    std::error_code ec;
    std::string name = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
    if (name.rfind("fuzz_", 0) == 0) name = name.substr(5);
    const auto regressions = std::filesystem::path(NIB_FUZZ_SOURCE) / "fuzz" / "regressions" / name;
    if (!name.empty() && std::filesystem::is_directory(regressions, ec))
      for (const auto& entry : std::filesystem::directory_iterator(regressions, ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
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
