// The folder layering, kept by a check in the test run; and the check itself, on a planted tree.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "LayerCheck.h"
#include "support/TempDir.h"

namespace {

// Turns violations into their printed form in the order given, so the tests compare and show
// readable lines instead of structs.
std::vector<std::string> Described(const std::vector<layercheck::Violation>& vs) {
  std::vector<std::string> out;
  for (const auto& v : vs) out.push_back(layercheck::Describe(v));
  return out;
}

// Runs on the real tree. A forbidden include added anywhere the check looks fails here, and the
// message lists all violations at once.
TEST(LayeringTest, TheSourceTreeKeepsTheLayerOrder) {
  auto violations = layercheck::Check(NIB_SOURCE_DIR);
  std::string list;
  for (const auto& d : Described(violations)) list += d + "\n";
  EXPECT_TRUE(violations.empty()) << list;
}

// Plants allowed and forbidden includes side by side. The allowed ones matter as much: an include
// between engine and pieces in either direction, a system header, a fake used by tests or by the
// fakes' own folder, and a text file that merely looks like source.
TEST(LayeringTest, APlantedUpwardIncludeIsNamedWithItsFileAndLine) {
  nib::test::TempDir tree("layers");
  auto plant = [&](const std::string& file, const std::string& text) { tree.Write(file, text); };
  plant("src/runtime/Core.h", "#pragma once\n#include <vector>\n#include \"runtime/Other.h\"\n");
  plant("src/framework/Tool.cpp", "#include \"framework/Tool.h\"\n#include \"runtime/Core.h\"\n");
  plant("src/leveldata/Tree.cpp", "#include \"runtime/Core.h\"\n  #  include \"screens/Screen.h\"  // upward\n");
  plant("src/engine/Board.cpp", "#include \"pieces/Piece.h\"\n");  // one layer with the pieces
  plant("src/pieces/Piece.h", "#include \"engine/Board.h\"\n#include \"popups/Popup.h\"\n");
  plant("src/screens/Screen.cpp", "#include \"runtime/testing/Fakes.h\"\n");
  plant("src/runtime/testing/Fakes.cpp", "#include \"runtime/testing/Fakes.h\"\n");
  plant("tests/framework/ToolTest.cpp", "#include \"runtime/testing/Fakes.h\"\n#include \"leveldata/Tree.h\"\n");
  plant("tests/support/Ui.h", "#include \"runtime/ui/Canvas.h\"\n#include \"framework/Tool.h\"\n");
  plant("tests/app/ProgramTest.cpp", "#include \"editor/Editor.h\"\n");
  plant("src/runtime/Notes.txt", "#include \"editor/Editor.h\"\n");  // not a source file

  // Comparing whole lists means a planted file not named below must give no violation, and it also
  // fixes the order of the results. The indented "#  include" in Tree.cpp shows that spacing
  // doesn't hide an include.
  EXPECT_EQ(Described(layercheck::Check(tree.Path())),
            (std::vector<std::string>{
                "src/leveldata/Tree.cpp:2: includes \"screens/Screen.h\": screens comes after leveldata in the layer order",
                "src/pieces/Piece.h:2: includes \"popups/Popup.h\": popups comes after pieces in the layer order",
                "src/screens/Screen.cpp:1: includes \"runtime/testing/Fakes.h\": test-only fakes are for tests, not for the program",
                "tests/framework/ToolTest.cpp:2: includes \"leveldata/Tree.h\": leveldata comes after framework in the layer order",
                "tests/support/Ui.h:2: includes \"framework/Tool.h\": framework comes after support in the layer order",
            }));
}

}  // namespace
