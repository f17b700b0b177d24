/*
 * Saves screenshots under free file names and opens their folder by starting a desktop program.
 * Capture makes the folder, gets a path from NextFileName, reserves it and only then requests the
 * image. The reservations live in one static record that is valid for a single frame. Open picks a
 * launcher by platform, and both launchers go through the replaceable startProcess, whose result
 * they ignore.
 */
#include "screens/widgets/CaptureHelper.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>
#include <utility>

#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Time.h"
#include "runtime/draw/ScreenCapture.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {
bool StartDetached(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The argument list holds the program name first and a null pointer last, and its pointers
  // borrow from program and args, which outlive the call.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  // The launcher runs on its own; a thread collects its exit so it leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

// Files handed out this frame: two captures of one name in one frame must not share a file, though
// neither is written before the frame is drawn.
struct Pending {
  int frame = -1;
  std::set<std::string> paths;
};
Pending& PendingFiles() {
  static Pending p;
  return p;
}

bool Refused(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return true;
  return std::any_of(name.begin(), name.end(), [](char c) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, from comparing as negative and being
    // refused where char is signed.
    return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
}
}  // namespace

static const bool kReset = rt::RegisterReset(rt::Layer::Screens, "CaptureHelper", &CaptureHelper::Clear);

CaptureHelper::ProcessStarter& CaptureHelper::startProcess() {
  static ProcessStarter starter = StartDetached;
  return starter;
}

void CaptureHelper::Clear() {
  startProcess() = StartDetached;
  PendingFiles() = Pending();
}

std::string CaptureHelper::RootPath() { return rt::Application::persistentDataPath() + "/ScreenShot"; }

std::string CaptureHelper::NextFileName(std::string_view fileName) {
  if (Refused(fileName)) {
    rt::Log::Error("CaptureHelper.Capture : \"" + std::string(fileName) +
                   "\" is not a file name (no folders, \"..\" or control characters)");
    return {};
  }
  Pending& pending = PendingFiles();
  // Reservations from an earlier frame are dropped here, so Capture must insert its path after
  // this call.
  if (pending.frame != rt::Time::frameCount()) pending = Pending{rt::Time::frameCount(), {}};
  const std::string root = RootPath() + "/";
  auto taken = [&](const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec) || pending.paths.count(path) > 0;
  };
  std::string path = root + std::string(fileName) + ".png";
  // The plain name is tried first, then numbers from 1 to kMaxNumber. With shot.png on disk and
  // shot(1).png reserved this frame, the result is shot(2).png.
  for (int n = 1; taken(path); ++n) {
    if (n > kMaxNumber) {
      rt::Log::Error("CaptureHelper.Capture : every number of \"" + std::string(fileName) + "\" is taken");
      return {};
    }
    path = root + std::string(fileName) + "(" + std::to_string(n) + ").png";
  }
  return path;
}

bool CaptureHelper::Capture(std::string_view fileName) {
  std::error_code ec;
  fs::create_directories(RootPath(), ec);
  if (ec) {
    rt::Log::Error("CaptureHelper.Capture : the folder " + RootPath() + " cannot be made: " + ec.message());
    return false;
  }
  std::string path = NextFileName(fileName);
  if (path.empty()) return false;
  // NextFileName itself reserves nothing, so without this insert a second capture in the frame
  // would get the same path.
  PendingFiles().paths.insert(path);
  rt::ScreenCapture::CaptureScreenshot(path);
  rt::Log::Info("ScreenShot Success!! " + path);
  return true;
}

std::string CaptureHelper::OperatingSystem() {
#if defined(_WIN32)
  return "Windows";
#elif defined(__APPLE__)
  return "Mac OS X";
#else
  return "Linux";
#endif
}

bool CaptureHelper::IsInWinOS() { return OperatingSystem().find("Windows") != std::string::npos; }
bool CaptureHelper::IsInMacOS() { return OperatingSystem().find("Mac OS") != std::string::npos; }

void CaptureHelper::Open() {
  if (IsInWinOS()) {
    OpenInWin(RootPath());
  } else if (IsInMacOS()) {
    OpenInMac(RootPath());
  } else {
    OpenInWin(RootPath());
    OpenInMac(RootPath());
  }
}

void CaptureHelper::OpenInWin(std::string path) {
  std::error_code ec;
  // Checked before the slashes are turned, as a path with backslashes would not be found on other
  // systems.
  bool folder = fs::is_directory(path, ec);
  std::replace(path.begin(), path.end(), '/', '\\');
  // A browser that cannot be started is no error worth more than silence: the tool is optional.
  (void)startProcess()("explorer.exe", {(folder ? "/root," : "/select,") + path});
}

void CaptureHelper::OpenInMac(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  std::string bare = path;
  std::erase(bare, '"');
  std::error_code ec;
  bool folder = fs::is_directory(bare, ec);
  // Quotes are added only where absent, so SplitArguments keeps a path with blanks as one
  // argument. The size test gives a path that is a lone quote its closing one.
  if (path.empty() || path.front() != '"') path.insert(path.begin(), '"');
  if (path.size() < 2 || path.back() != '"') path.push_back('"');
  (void)startProcess()("open", SplitArguments(folder ? path : "-R " + path));
}

std::vector<std::string> CaptureHelper::SplitArguments(std::string_view text) {
  std::vector<std::string> out;
  std::string current;
  bool quoted = false, any = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      // Marks an argument even if nothing stands between the quotes, so a quoted empty text yields
      // an empty argument while repeated blanks yield none.
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) out.push_back(std::move(current));
      current.clear();
      any = false;
    } else {
      current.push_back(c);
      any = true;
    }
  }
  if (any) out.push_back(std::move(current));
  return out;
}
