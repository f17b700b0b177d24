/*
 * Expands numbered placeholders with integer arguments. The outer scan copies plain text, folds
 * doubled braces and hands the inside of each brace pair to FormatOne, which appends to the output
 * only after index, alignment and format have all been understood. A failed placeholder therefore
 * leaves no partial output.
 */
#include "framework/util/CompositeFormat.h"

#include <charconv>
#include <vector>

#include "runtime/data/NumberFormat.h"

namespace Pallomir {

namespace {
bool ParseInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be consumed, so "12x" fails although 12 was read.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool FormatOne(std::string_view item, const std::vector<int64_t>& args, std::string& out) {
  std::string_view format;
  // The format is cut off first, so a comma after the colon is never taken for an alignment.
  if (auto colon = item.find(':'); colon != std::string_view::npos) {
    format = item.substr(colon + 1);
    item = item.substr(0, colon);
  }
  int align = 0;
  if (auto comma = item.find(','); comma != std::string_view::npos) {
    if (!ParseInt(item.substr(comma + 1), align)) return false;
    item = item.substr(0, comma);
  }
  int index = 0;
  if (!ParseInt(item, index) || index < 0 || index >= static_cast<int>(args.size())) return false;
  int64_t v = args[static_cast<size_t>(index)];
  std::string text;
  if (format.empty()) {
    text = std::to_string(v);
  } else if (format[0] == 'd' || format[0] == 'D') {
    int width = 1;
    if (format.size() > 1 && !ParseInt(format.substr(1), width)) return false;
    text = rt::data::FormatD(v, width);
  } else if (format == "N0" || format == "n0") {
    text = rt::data::FormatN0(v);
  } else {
    return false;
  }
  // A negative alignment pads on the right: "{0,-5}" with 42 gives "42" and three spaces. Longer
  // text is not cut.
  size_t width = static_cast<size_t>(align < 0 ? -align : align);
  if (text.size() < width) {
    std::string pad(width - text.size(), ' ');
    text = align < 0 ? text + pad : pad + text;
  }
  out += text;
  return true;
}
}  // namespace

std::string FormatComposite(std::string_view format, std::initializer_list<int64_t> list) {
  std::vector<int64_t> args(list);
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '{') {
      auto close = format.find('}', i);
      if (close != std::string_view::npos && FormatOne(format.substr(i + 1, close - i - 1), args, out)) {
        i = close;
        continue;
      }
    }
    // After a failed placeholder only its opening brace is copied here, and the scan resumes right
    // behind it.
    out += c;
  }
  return out;
}

}  // namespace Pallomir
