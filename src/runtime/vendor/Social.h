#pragma once
// The social network's client: login with permissions, Graph requests and feed sharing. Answers
// arrive on the main thread in a later frame.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/vendor/Event.h"

namespace rt::vendor {

struct SocialResult {
  std::string rawResult;  // the answer as JSON text
  std::string error;      // set only on failure
  bool cancelled = false;
};

struct SocialForm {
  struct Binary {
    std::string field, fileName, mimeType;
    std::vector<std::uint8_t> bytes;
  };
  StringMap fields;
  std::vector<Binary> binaries;
};

enum class HttpMethod { Get, Post, Delete };

class Social {
 public:
  virtual ~Social() = default;
  using Answer = std::function<void(const SocialResult&)>;
  virtual bool IsInitialized() const = 0;
  virtual void Init(std::function<void()> done) = 0;
  virtual void ActivateApp() = 0;
  virtual bool IsLoggedIn() const = 0;
  virtual void LogInWithPublishPermissions(std::vector<std::string> permissions, Answer answer) = 0;
  virtual void GraphApi(std::string_view path, HttpMethod method, Answer answer, const SocialForm* form = nullptr) = 0;
  virtual void FeedShare(std::string_view link, std::string_view name, std::string_view caption,
                         std::string_view description, std::string_view picture, Answer answer) = 0;
};

}  // namespace rt::vendor
