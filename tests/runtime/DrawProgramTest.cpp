/*
 * Runs the built program as a child process without a display, then decodes the screenshot it
 * leaves behind and checks its size and one pixel.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/draw/Texture.h"

namespace {

TEST(DrawProgram, HeadlessScreenshotOfTheLastFrameIsAPngOfTheScreen) {
  auto dir = std::filesystem::temp_directory_path() / ("nib-shot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto png = dir / "last.png";
  // Both display variables are removed so that the run cannot lean on a desktop session.
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(NIB_BIN_DIR) + "/nibbleton --data-dir " + dir.string() +
                    " --headless --screen 48x80 --frames 3 --screenshot " + png.string() + " > " + (dir / "out.txt").string() + " 2>&1";
  int status = std::system(cmd.c_str());
  // A child killed by a signal has no exit code, so this must hold before the code is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(png, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  rt::Texture2D t(1, 1);
  ASSERT_TRUE(t.LoadImage(bytes)) << "no PNG written";
  EXPECT_EQ(t.width(), 48);
  EXPECT_EQ(t.height(), 80);
  EXPECT_EQ(rt::Color32(t.GetPixel(10, 10)), rt::Color32(0, 0, 0, 255)) << "no camera: the cleared screen";
  std::filesystem::remove_all(dir);
}

}  // namespace
