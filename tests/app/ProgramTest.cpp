/*
 * Runs the built game as a child process and judges it by its exit code and by what it prints.
 * Most checks go through RunProgram, which gives the run a data folder and no display variables,
 * then deletes the folder; HelpText reads the help through a pipe instead.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The exit code; the program's output goes to `output` when asked for.
int RunProgram(const std::string& args, std::string* output = nullptr) {
  // The process id and the test name keep parallel runs apart. Call this only inside a running
  // test, since otherwise there is no current test info.
  auto dir = std::filesystem::temp_directory_path() / ("nib-prog-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(dir);
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(NIB_BIN_DIR) + "/nibbleton --data-dir " +
                    dir.string() + " " + args + " > " + (dir / "out.txt").string() + " 2>&1";
  int status = std::system(cmd.c_str());
  // Read before remove_all, because out.txt lies in the folder that is deleted.
  if (output) {
    std::ifstream in(dir / "out.txt");
    output->assign(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::remove_all(dir);
  // A program ended by a signal has no exit code and gives -1, which no real code (0 to 255)
  // equals.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, HeadlessRunOfThirtyFramesExitsZero) { EXPECT_EQ(RunProgram("--headless --frames 30"), 0); }

std::string HelpText() {
  std::string cmd = std::string(NIB_BIN_DIR) + "/nibbleton --help";
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

TEST(Program, OptionsAreChecked) {
  EXPECT_EQ(RunProgram("--help"), 0);
  std::string help = HelpText();
  for (const char* opt : {"--headless", "--frames", "--resources", "--data-dir", "--screen", "--dpi", "--screenshot"})
    EXPECT_NE(help.find(opt), std::string::npos) << opt;
  EXPECT_EQ(RunProgram("--bogus"), 2);
  EXPECT_EQ(RunProgram("--frames"), 2);
  EXPECT_EQ(RunProgram("--frames -3"), 2);
  EXPECT_EQ(RunProgram("--screen 12by3"), 2);
}

TEST(Program, StartInstallsTheCrashReporterAndTheModuleTemplate) {
  std::string output;
  ASSERT_EQ(RunProgram("--headless --frames 2", &output), 0);
  EXPECT_NE(output.find("Start : crash reporting installed, module template registered"), std::string::npos) << output;
}

// No --headless here: the run has to manage with both display variables unset by RunProgram.
TEST(Program, WithoutADisplayItFallsBackToHeadless) { EXPECT_EQ(RunProgram("--frames 3"), 0); }

}  // namespace
