#pragma once
// The program's options. Unknown options are refused with a one-line error and the usage.
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Result.h"

namespace rt {

struct CommandLine {
  bool headless = false;
  bool help = false;
  int frames = -1;  // -1: until the window closes or SIGINT
  std::string resources;
  std::string dataDir;
  int screenWidth = 0, screenHeight = 0;  // 0: the default
  float dpi = 0;
  std::string screenshot;
  // The designers' tools: the level editor (with a level's global number to load, 0 for none) and the
  // falling-block prototype.
  bool editor = false;
  int editorLevel = 0;
  bool prototype = false;
  // The test-automation server may listen (on loopback only) when the player's profile also carries the
  // test flag; without this switch it never does.
  bool automation = false;
  int automationPort = 14813;

  // The parsed options, or a one-line message.
  static data::Result<CommandLine> Parse(int argc, const char* const* argv);
  static std::string Usage();
  // The parsed options of this run (set by the program after parsing).
  static const CommandLine& Current();
  static void SetCurrent(CommandLine options);
};

}  // namespace rt
