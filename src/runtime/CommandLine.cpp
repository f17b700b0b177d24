/*
 * Turns the argument list into one CommandLine value, or into a one-line error at the first
 * argument it can't use. Parse fills a local copy, so a failed parse leaves the options held for
 * the program as they were. Storing the result is a separate step, SetCurrent, after which Current
 * hands it to the rest of the program. Before that step Current yields the struct's defaults.
 */
#include "runtime/CommandLine.h"

#include <charconv>
#include <cstring>

namespace rt {
namespace {

CommandLine& CurrentOptions() {
  static CommandLine c;
  return c;
}

// Succeeds only when the whole string is the number: from_chars stops at the first character it
// can't use, so "12x" gives no error code but leaves ptr short of the end. Empty text, a leading
// space or plus sign and a value too large for int fail too. On "12x" out has already been set to
// 12, so callers must not use it after false.
bool ParseInt(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseFloat(const std::string& s, float& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

std::string CommandLine::Usage() {
  return "usage: nibbleton [options]\n"
         "  --headless          run without a window or audio device\n"
         "  --frames N          stop after N frames\n"
         "  --resources DIR     the resource folder (default: 'resources' next to the program)\n"
         "  --data-dir DIR      where player data is kept (default: $XDG_DATA_HOME/nibbleton)\n"
         "  --screen WxH        the screen size in pixels (headless runs; default 640x960)\n"
         "  --dpi N             the screen's dots per inch (headless runs)\n"
         "  --screenshot FILE   write what the last frame showed to a PNG file\n"
         "  --editor [N]        open the level editor (with level N of the data set loaded)\n"
         "  --prototype         open the falling-block prototype\n"
         "  --automation        let the test-automation server listen on the loopback interface, for a\n"
         "                      profile that carries the test flag (never without this switch)\n"
         "  --automation-port N the server's port (default 14813; 0 picks a free one)\n"
         "  --help              show this text\n";
}

data::Result<CommandLine> CommandLine::Parse(int argc, const char* const* argv) {
  using Out = data::Result<CommandLine>;
  std::string error;
  CommandLine c;
  // Steps i past the value it takes, so that the loop does not read the value as an option. The
  // next argument is taken as it is, even if it begins with dashes.
  auto needValue = [&](int& i, const char* opt, std::string& value) {
    if (i + 1 >= argc) {
      error = std::string("option ") + opt + " needs a value";
      return false;
    }
    value = argv[++i];
    return true;
  };
  // Starts at 1, since argv[0] is by convention the program's name. A later value for an option
  // replaces the earlier one, and --help doesn't end the loop, so a bad argument after it still
  // fails.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string v;
    if (a == "--headless") {
      c.headless = true;
    } else if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--frames") {
      if (!needValue(i, "--frames", v)) return Out::Fail(error);
      if (!ParseInt(v, c.frames) || c.frames < 0) {
        error = "--frames needs a whole number of frames, not '" + v + "'";
        return Out::Fail(error);
      }
    } else if (a == "--resources") {
      if (!needValue(i, "--resources", c.resources)) return Out::Fail(error);
    } else if (a == "--data-dir") {
      if (!needValue(i, "--data-dir", c.dataDir)) return Out::Fail(error);
    } else if (a == "--screen") {
      if (!needValue(i, "--screen", v)) return Out::Fail(error);
      // Splits at the first x: "640x960" has it at index 3, giving "640" and "960".
      auto x = v.find('x');
      if (x == std::string::npos || !ParseInt(v.substr(0, x), c.screenWidth) ||
          !ParseInt(v.substr(x + 1), c.screenHeight) || c.screenWidth <= 0 || c.screenHeight <= 0) {
        error = "--screen needs WIDTHxHEIGHT in pixels, not '" + v + "'";
        return Out::Fail(error);
      }
    } else if (a == "--dpi") {
      if (!needValue(i, "--dpi", v)) return Out::Fail(error);
      // The negated comparison also refuses NaN, which from_chars accepts and which fails every
      // ordering test.
      if (!ParseFloat(v, c.dpi) || !(c.dpi > 0)) {
        error = "--dpi needs a positive number, not '" + v + "'";
        return Out::Fail(error);
      }
    } else if (a == "--automation") {
      c.automation = true;
    } else if (a == "--automation-port") {
      if (!needValue(i, "--automation-port", v)) return Out::Fail(error);
      if (!ParseInt(v, c.automationPort) || c.automationPort < 0 || c.automationPort > 65535) {
        error = "--automation-port needs a port number from 0 to 65535, not '" + v + "'";
        return Out::Fail(error);
      }
    } else if (a == "--screenshot") {
      if (!needValue(i, "--screenshot", c.screenshot)) return Out::Fail(error);
    } else if (a == "--editor") {
      c.editor = true;
      // The level's number is optional: a next argument that is not an option is it.
      if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
        v = argv[++i];
        if (!ParseInt(v, c.editorLevel) || c.editorLevel < 1) {
          error = "--editor takes a level's global number from 1 up, not '" + v + "'";
          return Out::Fail(error);
        }
      }
    } else if (a == "--prototype") {
      c.prototype = true;
    } else {
      error = "unknown option '" + a + "'";
      return Out::Fail(error);
    }
  }
  return Out::Ok(std::move(c));
}

const CommandLine& CommandLine::Current() { return CurrentOptions(); }
void CommandLine::SetCurrent(CommandLine options) { CurrentOptions() = std::move(options); }

}  // namespace rt
