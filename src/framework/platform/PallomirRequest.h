#pragma once
// The control center's HTTP GET with its enciphered reply, and the enciphered parameter text.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/net/HttpRequest.h"

namespace Pallomir {

class PallomirRequest {
 public:
  using Callback = std::function<void(const std::string&)>;
  // Without a callback nobody reads the reply and the answer is none. The callback receives the
  // deciphered text, or an empty text on any failure; it is always called once.
  static rt::net::HttpRequestPtr GET(const std::string& url, Callback callback);
  // The same with the reply passed unchanged.
  static rt::net::HttpRequestPtr GET_Plain(const std::string& url, Callback callback);
  // The URL as logs may show it: the query value replaced by its length.
  static std::string MaskedUrl(const std::string& url);
};

class WWWPallomir {
 public:
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // The pairs joined in order as "key=value&...", enciphered, then URL-escaped.
  static std::string GetParametar(const Pairs& pairs);
};

}  // namespace Pallomir
