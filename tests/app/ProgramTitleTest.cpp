// The program itself, headless: from its start to the title screen, whose screenshot shows it, and the
// bad inputs of a start (a damaged level resource, a damaged preference store, a data folder that cannot
// be written), after each of which the title screen still opens.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "runtime/Prefs.h"
#include "runtime/draw/Texture.h"

namespace {

namespace fs = std::filesystem;

// Frames from the start to a settled title screen on the fixed step: the first scene, one second of the
// loading bar, "Play", and the title's fade in.
constexpr int kFramesToTitle = 130;

struct ProgramRun {
  int exitCode = -1;
  std::string output;
  std::shared_ptr<rt::Texture2D> shot = std::make_shared<rt::Texture2D>(1, 1);
  bool hasShot = false;
};

class ProgramTitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("nib-title-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  ProgramRun Start(const std::string& dataDir, const std::string& extra = "") {
    ProgramRun run;
    const fs::path png = dir / "shot.png";
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY NIB_FIXED_STEP=1 NIB_REACHABILITY=none " + std::string(NIB_BIN_DIR) +
                      "/nibbleton --headless --data-dir " + dataDir + " --frames " + std::to_string(kFramesToTitle) +
                      " --screenshot " + png.string() + " " + extra + " > " + (dir / "out.txt").string() + " 2>&1";
    int status = std::system(cmd.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream out(dir / "out.txt");
    run.output.assign(std::istreambuf_iterator<char>(out), {});
    std::ifstream in(png, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    run.hasShot = !bytes.empty() && run.shot->LoadImage(bytes);
    return run;
  }

  // The title screen: the green start button at its place (centre 320, 310 from the bottom) and sky above.
  static void ExpectTitle(const ProgramRun& run) {
    ASSERT_TRUE(run.hasShot) << run.output;
    EXPECT_EQ(run.shot->width(), 640);
    auto near = [](rt::Color32 c, rt::Color32 want) {
      return std::abs(c.r - want.r) < 40 && std::abs(c.g - want.g) < 40 && std::abs(c.b - want.b) < 40;
    };
    int green = 0, sky = 0;
    for (int y = 295; y < 325; ++y)
      for (int x = 190; x < 240; ++x) green += near(rt::Color32(run.shot->GetPixel(x, y)), {67, 201, 76, 255}) ? 1 : 0;
    for (int x = 0; x < 640; x += 4) sky += near(rt::Color32(run.shot->GetPixel(x, 930)), {93, 184, 245, 255}) ? 1 : 0;
    EXPECT_GT(green, 600) << "the start button's green at its place";
    EXPECT_GT(sky, 100) << "the sky over the logo";
  }

  // A data folder whose store holds only the consent agreement: the gate lets the start through.
  std::string AgreedFolder() {
    const fs::path data = dir / "data";
    EXPECT_TRUE(rt::Prefs::Open(data.string()));
    rt::Prefs::SetString("TOS_Agreed", "yes");
    rt::Prefs::Close();
    return data.string();
  }
  // Something is drawn: the loading screen with the consent gate of a player who never agreed.
  static void ExpectDrawn(const ProgramRun& run) {
    ASSERT_TRUE(run.hasShot) << run.output;
    int differ = 0;
    const rt::Color32 first(run.shot->GetPixel(0, 0));
    for (int y = 0; y < run.shot->height(); y += 8)
      for (int x = 0; x < run.shot->width(); x += 8) differ += rt::Color32(run.shot->GetPixel(x, y)) != first ? 1 : 0;
    EXPECT_GT(differ, 1000);
  }

  fs::path dir;
};

TEST_F(ProgramTitleTest, FromTheStartToTheTitleScreen) {
  ProgramRun run = Start(AgreedFolder());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  ExpectTitle(run);
  EXPECT_NE(run.output.find("=============== [ MainScene ] ==============="), std::string::npos) << run.output;
  EXPECT_TRUE(fs::exists(dir / "data" / "prefs.sqlite")) << "the preferences are saved as the program closes";
  EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << "a start with nothing wrong logs no error\n" << run.output;
  // Every singleton the start asks for exists by then: none is made up on the spot.
  EXPECT_EQ(run.output.find("a temporary one is created"), std::string::npos) << run.output;
}

// The agreement was in the damaged store too: the fresh store starts at the consent gate.
TEST_F(ProgramTitleTest, ADamagedPreferenceStoreIsKeptAsideAndTheGameStartsOnAFreshOne) {
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "prefs.sqlite") << "this is no database at all, only some text that once was one";
  ProgramRun run = Start((dir / "data").string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("is damaged"), std::string::npos) << run.output;
  int aside = 0;
  for (const auto& e : fs::directory_iterator(dir / "data"))
    aside += e.path().filename().string().find("prefs.sqlite.") == 0 ? 1 : 0;
  EXPECT_EQ(aside, 1) << "the damaged file is kept";
  ExpectDrawn(run);
}

TEST_F(ProgramTitleTest, ADamagedLevelResourceIsLoggedAndTheTitleOpens) {
  const fs::path resources = dir / "resources";
  fs::copy(fs::path(NIB_BIN_DIR) / "resources", resources, fs::copy_options::recursive);
  for (const char* name : {"Data.Root.A.bin", "Data.Root.MASTER.bin"}) {
    const fs::path file = resources / name;
    std::string bytes;
    {
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bytes.resize(bytes.size() / 3);
    bytes[bytes.size() / 2] ^= 0x5a;
    std::ofstream(file, std::ios::binary) << bytes;
  }
  ProgramRun run = Start(AgreedFolder(), "--resources " + resources.string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("[Error] DataContainer.LoadBinary : Data.Root.MASTER.bin : "), std::string::npos) << run.output;
  ExpectTitle(run);
}

TEST_F(ProgramTitleTest, ADataFolderThatCannotBeWrittenIsNamedAndTheGamePlaysWithoutSaving) {
  std::ofstream(dir / "a-file") << "a file where the folder should be";
  const std::string folder = (dir / "a-file" / "data").string();
  ProgramRun run = Start(folder);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("nibbleton: the data folder " + folder + " cannot be written; this run plays without saving until it can be written"),
            std::string::npos)
      << run.output;
  ExpectDrawn(run);
}

}  // namespace
