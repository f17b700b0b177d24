// The level compiler's text input: a set's JSON tree and its linked level files, read and checked as
// levelc reads them (the tool's own source is compiled in, its main renamed). The input is the tree file,
// then, after each zero byte, the next theme's level file. A set the compiler takes must write a
// resource that reads back as the same tree.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "FuzzSupport.h"

#define main levelc_main
#include "../tools/levelc/levelc.cpp"
#undef main

namespace {
std::string g_sources, g_out;

void Put(const std::string& file, std::string_view bytes) {
  std::ofstream(g_sources + "/MASTER/" + file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string levels = std::string(NIB_FUZZ_SOURCE) + "/assets/levels/";
  std::vector<std::string> seeds;
  for (const char* set : {"MASTER", "A"}) {
    std::string seed = nibfuzz::ReadFile(levels + set + "/Data.Root.txt");
    for (int theme = 0; theme < 2; ++theme)
      seed += std::string(1, '\0') + nibfuzz::ReadFile(levels + set + "/lv_theme_" + std::to_string(theme) + ".txt");
    seeds.push_back(seed);
  }
  nibfuzz::Start(seeds);
  const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  g_sources = (base / ("nib-fuzz-levelc-" + std::to_string(::getpid()))).string();
  g_out = g_sources + "/out";
  std::filesystem::create_directories(g_sources + "/MASTER");
  std::filesystem::create_directories(g_out);
  std::cerr.rdbuf(nullptr);  // the tool's findings; a crash still reports through the sanitizers
  std::cout.rdbuf(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  rt::LogCapture log;
  std::error_code ec;
  for (const auto& f : std::filesystem::directory_iterator(g_sources + "/MASTER", ec)) std::filesystem::remove(f.path(), ec);
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (int part = 0; part < 4; ++part) {
    const size_t zero = rest.find('\0');
    Put(part == 0 ? "Data.Root.txt" : "lv_theme_" + std::to_string(part - 1) + ".txt", rest.substr(0, zero));
    if (zero == std::string_view::npos) break;
    rest.remove_prefix(zero + 1);
  }
  Report report;
  auto root = LoadSet(g_sources, "MASTER", report);
  if (!root || report.errors > 0) return 0;
  Root::SetPostfix("MASTER");
  nibfuzz::Require(Root::SaveBinary(root.get(), g_out));
  const std::string bytes = nibfuzz::ReadFile(g_out + "/" + Root::ResourceName("MASTER"));
  auto back = Data::DataBuilder::DeserializeRoot(bytes);
  nibfuzz::Require(back && (*back)->SameDefinition(*root));
  return 0;
}
