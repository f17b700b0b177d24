// A board laid from fuzzed level bytes and played for a few frames: the input is one byte choosing a
// level, then a level resource. A resource the loader takes is repaired, its chosen level set up on the
// controller as the play screen does it, and played by the greedy level player for 90 frames (links
// drawn with pointer events, their hits, drops and refills), on a board kept from input to input as
// the game keeps it.
#include <cstdlib>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "engine/GameManager.h"
#include "engine/LevelPlayer.h"
#include "engine/PuzzlePrefabs.h"
#include "leveldata/DataContainer.h"
#include "leveldata/JsonFileSystem.h"
#include "leveldata/LevelChecker.h"
#include "leveldata/MemoryFileSystem.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"

namespace {
GameManager* g_gm = nullptr;
puzzletest::LevelPlayer* g_player = nullptr;
// The tree of the last level played: the board keeps pointing at its level until the next set-up, as
// the game's board points at a level of the loaded tree.
std::unique_ptr<Data::Root> g_played;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string master = nibfuzz::ReadFile(std::string(NIB_FUZZ_RESOURCES) + "/" + Root::ResourceName("MASTER"));
  std::vector<std::string> seeds;
  for (int level : {0, 9, 23, 40, 57, 79}) seeds.push_back(std::string(1, static_cast<char>(level)) + master);
  nibfuzz::Start(seeds);
  rt::ResetAll();
  rt::Resources::SetRoot(NIB_FUZZ_RESOURCES);
  Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::MemoryFileSystem>());
  g_gm = PuzzlePrefabs::CreatePuzzleBoard();
  g_player = new puzzletest::LevelPlayer(g_gm);
  // Leaks are looked for after each input. The board lives for the whole run, and at exit the statics
  // go in an order no game frame sees (a registry before the objects listed in it), so the run ends
  // there, with its statistics printed and no teardown.
  std::atexit([] { std::_Exit(0); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1) return 0;
  rt::LogCapture log;
  auto root = Root::DecodeResource("fuzz", data + 1, size - 1);
  if (!root) return 0;
  Data::LevelChecker::CheckAndRepair(*root);
  root->Initialize();
  std::vector<const Data::Level*> levels;
  for (const auto& theme : root->themes)
    for (const auto& level : theme->levels) levels.push_back(level.get());
  if (levels.empty()) return 0;
  g_player->Play(levels[data[0] % levels.size()], data[0], 90);
  g_played = std::move(root);
  return 0;
}
