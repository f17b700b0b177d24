/*
 * Loads a whole file into a string, checking its size first so that an oversized one is refused
 * before its content is read.
 */
#include "leveldata/TextFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/Log.h"

namespace Data {

std::optional<std::string> ReadTextFile(const std::string& file) {
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  if (ec) return std::nullopt;
  if (size > kMaxLevelFileBytes) {
    rt::Log::Error("ReadTextFile : " + file + " holds " + std::to_string(size) + " bytes, more than a level file may");
    return std::nullopt;
  }
  // Binary mode keeps the bytes as stored, without newline translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace Data
