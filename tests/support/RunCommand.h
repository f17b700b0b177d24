#pragma once
// Runs a shell command with its error output kept in a file; answers the exit code and that output.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/Files.h"

namespace nib::test {

struct CommandResult {
  int exitCode = -1;  // -1 when the command did not exit normally
  std::string errors;
};

inline CommandResult RunCommand(const std::string& command, const std::filesystem::path& errorFile) {
  int status = std::system((command + " 2> '" + errorFile.string() + "'").c_str());
  CommandResult r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.errors = ReadFile(errorFile);
  return r;
}

}  // namespace nib::test
