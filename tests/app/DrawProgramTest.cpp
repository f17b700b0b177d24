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

struct ShotCase {
  const char* what;
  const char* env;    // how the program is started
  const char* flags;  // besides the screenshot
};

TEST(DrawProgram, ScreenshotOfTheLastFrameIsAPngOfTheScreen) {
  // Headless on the software surface, and in a window of SDL's dummy video driver (the window path).
  for (ShotCase c : {ShotCase{"headless", "env -u DISPLAY -u WAYLAND_DISPLAY", "--headless"},
                     ShotCase{"window", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", ""}}) {
    auto dir = std::filesystem::temp_directory_path() / ("nib-shot-" + std::to_string(::getpid()) + "-" + c.what);
    std::filesystem::create_directories(dir);
    auto png = dir / "last.png";
    std::string cmd = std::string(c.env) + " " + NIB_BIN_DIR + "/nibbleton --data-dir " + dir.string() + " " + c.flags +
                      " --screen 48x80 --frames 3 --screenshot " + png.string() + " > " + (dir / "out.txt").string() + " 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.what;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.what;
    std::ifstream in(png, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rt::Texture2D t(1, 1);
    ASSERT_TRUE(t.LoadImage(bytes)) << c.what << ": no PNG written";
    EXPECT_EQ(t.width(), 48) << c.what;
    EXPECT_EQ(t.height(), 80) << c.what;
    // Three frames in, the loading screen is drawn: not the cleared black of a screen without cameras.
    EXPECT_NE(rt::Color32(t.GetPixel(10, 10)), rt::Color32(0, 0, 0, 255)) << c.what << ": the loading screen";
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
