#pragma once
// A developer tool: screenshots of the game screen as PNG files in the folder "ScreenShot" of the
// player-data folder, a free name found by numbering ("name(1).png", "name(2).png", ...), and that
// folder opened in the desktop's file browser.
//
// Names come from callers: one with a path separator, "..", or a control character is refused
// (logged), so nothing is ever written outside the folder.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CaptureHelper {
 public:
  static constexpr int kMaxNumber = 9999;

  // The player-data folder followed by "/ScreenShot".
  static std::string RootPath();
  // The file the next capture of that name goes to, or "" (logged) for a refused name or when every
  // number is taken.
  static std::string NextFileName(std::string_view fileName);
  // Asks for a screenshot of this frame into the next free file; false when refused.
  static bool Capture(std::string_view fileName);

  static void Open();
  static void OpenInWin(std::string path);
  static void OpenInMac(std::string path);
  static bool IsInWinOS();
  static bool IsInMacOS();
  // The operating system's description, e.g. "Linux", "Windows", "Mac OS X".
  static std::string OperatingSystem();

  // Starts a program with its argument text (split like a command line, double quotes keeping blanks
  // together, never through a shell); false when it could not be started. Tests replace it.
  using ProcessStarter = std::function<bool(const std::string& program, const std::vector<std::string>& args)>;
  static ProcessStarter& startProcess();
  static std::vector<std::string> SplitArguments(std::string_view text);

  static void Clear();
};
