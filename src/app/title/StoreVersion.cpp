/*
 * Gets a store version out of either a JSON answer or a page's text and decides whether it beats
 * the running one. MajorMinor reduces a version text to two integers, and IsNewer compares two
 * such pairs. Malformed JSON shapes throw inside the callback given to ReadJson, while page and
 * number parsing report failure with an empty optional. The functions share no state, so they can
 * be called in any order.
 */
#include "app/title/StoreVersion.h"

#include <charconv>

#include "runtime/data/Json.h"

namespace StoreVersion {

rt::data::Result<AppInfo> ParseAppInfo(std::string_view json) {
  rt::data::JsonLimits limits;
  limits.maxBytes = kMaxAnswerBytes;
  limits.maxDepth = 8;
  return rt::data::ReadJson<AppInfo>(
      json,
      [](const nlohmann::json& j) {
        if (!j.is_object()) throw std::runtime_error("the answer is not an object");
        AppInfo info;
        // A missing or non-integer count leaves 0, and the number is not compared with the size of
        // results.
        if (auto it = j.find("resultCount"); it != j.end() && it->is_number_integer()) info.resultCount = it->get<int>();
        auto results = j.find("results");
        // An answer without results is accepted as an empty list; results of another type is an
        // error.
        if (results == j.end()) return info;
        if (!results->is_array()) throw std::runtime_error("results is not an array");
        // Checked before the loop, so an oversized list is refused before an entry is copied.
        if (results->size() > kMaxResults) throw std::runtime_error("too many results");
        for (const auto& r : *results) {
          // An entry that is no object, or has no text version, is still added with an empty
          // version, so positions match the JSON array.
          Result one;
          if (r.is_object()) {
            if (auto v = r.find("version"); v != r.end() && v->is_string()) one.version = v->get<std::string>();
          }
          if (one.version.size() > kMaxVersionLength) throw std::runtime_error("a version text is too long");
          info.results.push_back(std::move(one));
        }
        return info;
      },
      limits);
}

namespace {

// The code points of UTF-8 text; a broken sequence counts as one replaced character.
std::u32string Decode(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xEA >> 4 is 14, so three bytes. A stray
    // continuation byte such as 0x80 gives 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // The mask strips the length bits. For EA B0 80 it is 0x0F, leaving 0xA, and the two following
    // bytes bring the value to 0xAC00.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char n = static_cast<unsigned char>(s[i + k]);
      if ((n & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (n & 0x3F);
    }
    out.push_back(ok ? cp : U'\uFFFD');
    // After a broken sequence only its lead byte is skipped, so a valid character right behind it
    // is still read.
    i += ok ? len : 1;
  }
  return out;
}

// Writes at most three bytes, enough for what Kept lets through, which ends at 0xD7A3.
void Encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool Kept(char32_t c) { return c == U'Z' || c == U'.' || (c >= U'0' && c <= U'9') || (c >= 0xAC00 && c <= 0xD7A3); }

// The whole text must be one int: "4a", an empty text and an overflowing number all give none.
std::optional<int> Number(std::string_view s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

}  // namespace

std::optional<std::string> ScrapeCurrentVersion(std::string_view page) {
  size_t at = page.find("Current Version");
  if (at == std::string_view::npos) return std::nullopt;
  // Decoded before measuring, so the limit of 100 counts characters, not bytes, and includes the
  // marker itself.
  std::u32string rest = Decode(page.substr(at));
  if (rest.size() < 100) return std::nullopt;
  rest.resize(100);
  std::string out;
  bool inTag = false;
  // "<[^>]*>" removed first: a "<" without its ">" stays and is then filtered out like any other letter.
  for (size_t i = 0; i < rest.size(); ++i) {
    char32_t c = rest[i];
    // The search for ">" sees only the 100 characters, so a tag cut off by that limit counts as
    // unclosed.
    if (!inTag && c == U'<' && rest.find(U'>', i) != std::u32string::npos) {
      inTag = true;
      continue;
    }
    if (inTag) {
      if (c == U'>') inTag = false;
      continue;
    }
    if (Kept(c)) Encode(c, out);
  }
  return out;
}

std::optional<std::pair<int, int>> MajorMinor(std::string_view version) {
  size_t dot = version.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view rest = version.substr(dot + 1);
  size_t end = rest.find('.');
  auto major = Number(version.substr(0, dot));
  // Without a second dot, end is npos and substr takes the whole rest, so "1.4" gives 4.
  auto minor = Number(rest.substr(0, end));
  if (!major || !minor) return std::nullopt;
  return std::make_pair(*major, *minor);
}

bool IsNewer(std::string_view storeVersion, std::string_view appVersion) {
  auto store = MajorMinor(storeVersion);
  auto app = MajorMinor(appVersion);
  // Pairs compare major first: 2.0 beats 1.9, while 1.4.9 does not beat 1.4.7. An unreadable
  // version on either side gives false.
  return store && app && *store > *app;
}

bool IsAllowedUrl(std::string_view url) {
  if (url.starts_with("https://")) return true;
  // The ":" or "/" after the host is part of the prefix, so a longer host name that begins with
  // localhost does not match.
  for (std::string_view local : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/", "http://[::1]:"})
    if (url.starts_with(local)) return true;
  return false;
}

}  // namespace StoreVersion
