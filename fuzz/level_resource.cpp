// Level resources: the loader's decoding (walk, protobuf reader, checker) and what the game then reads of
// the tree. A refusal must be logged; a tree that is taken must be sound.
#include "FuzzSupport.h"
#include "leveldata/DataContainer.h"
#include "leveldata/JsonFileSystem.h"
#include "leveldata/LevelChecker.h"
#include "leveldata/MemoryFileSystem.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::vector<std::string> seeds;
  for (const char* set : {"MASTER", "A"})
    seeds.push_back(nibfuzz::ReadFile(std::string(NIB_FUZZ_RESOURCES) + "/" + Root::ResourceName(set)));
  nibfuzz::Start(seeds);
  Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::MemoryFileSystem>());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  rt::LogCapture log;
  auto root = Root::DecodeResource("fuzz", data, size);
  if (!root) {
    nibfuzz::Require(log.Count(rt::LogType::Error) > 0);
    return 0;
  }
  // Repaired once, a tree is sound; only a level without moves is reported and left for its designer.
  for (const auto& problem : Data::LevelChecker::CheckAndRepair(*root)) nibfuzz::Require(problem.member == "allowedMoves");
  root->Initialize();
  root->currentTheme = root->ThemeAt(0);
  (void)root->TotalStarCount();
  (void)root->Score();
  (void)root->GetLastOpenedLevel();
  for (auto& theme : root->themes) {
    for (auto& level : theme->levels) {
      nibfuzz::Require(level->panels.size() == 81 && level->colors.size() == 81);
      (void)level->Opened();
      (void)level->GlobalIndex();
    }
    for (auto& episode : theme->episodes)
      for (auto* level : episode->levels) nibfuzz::Require(level->theme == theme.get());
  }
  return 0;
}
