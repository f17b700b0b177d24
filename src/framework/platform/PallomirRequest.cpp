/*
 * Sends GET requests and hands the reply to a callback, deciphered or plain, from a coroutine on
 * the task runner. Start creates the request and a shared Delivery; WaitForReply waits, then
 * delivers the text, or an empty text on failure.
 */
#include "framework/platform/PallomirRequest.h"

#include "framework/platform/ControlCenter.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Encryptor.h"
#include "framework/platform/Platform.h"
#include "framework/tasks/TaskRunner.h"
#include "runtime/data/Encoding.h"

namespace Pallomir {

using Diagnostics::Debugger;

namespace {
// Shared by the coroutine and Start, which may both try to answer; the flag lets only the first
// through.
struct Delivery {
  PallomirRequest::Callback callback;
  bool delivered = false;
  void operator()(const std::string& text) {
    if (delivered) return;
    delivered = true;
    if (callback) callback(text);
  }
};

// The parameters are taken by value so that the coroutine's frame keeps the request and the
// delivery alive after Start has returned.
rt::Routine WaitForReply(rt::net::HttpRequestPtr request, std::shared_ptr<Delivery> deliver, bool plain) {
  co_yield static_cast<rt::AsyncOperation&>(*request);
  if (!request->error().empty()) {
    Debugger::LogWarning(plain ? "PallomirRequest Lite www.error : " : "PallomirRequest www.error : ", request->error());
    (*deliver)("");
    co_return;
  }
  if (plain) {
    (*deliver)(request->body());
    co_return;
  }
  auto text = Encryptor::Decrypt(request->body());
  if (!text) {
    // The reply is the player's data under a shared key: only its size and the reason are logged.
    Debugger::LogError("PallomirRequest.decrypt Fail.. text : ", Platform::Masked(request->body()), " (",
                       text.error(), ")");
    (*deliver)("");
    co_return;
  }
  Debugger::Log("PallomirRequest.decrypted : ", Platform::Masked(*text));
  (*deliver)(*text);
}

rt::net::HttpRequestPtr Start(const std::string& url, PallomirRequest::Callback callback, bool plain) {
  Debugger::Log(plain ? "PallomirRequest.GET_Plain " : "PallomirRequest.Get ", PallomirRequest::MaskedUrl(url));
  auto request = rt::net::HttpRequest::Get(url, ControlCenter::Settings().timeoutSeconds);
  if (!callback) return nullptr;
  auto deliver = std::make_shared<Delivery>();
  deliver->callback = std::move(callback);
  auto runner = TaskRunner::Instance();
  rt::Coroutine handle;
  // The routine may already have answered inside Run, so a missing handle alone does not prove a
  // failure; the check below also looks at the flag.
  if (runner) handle = runner->Run(WaitForReply(request, deliver, plain));
  // A runner that cannot run routines must not leave the caller waiting for ever.
  if (!handle && !deliver->delivered) {
    Debugger::LogWarning("PallomirRequest www.error : ", "no task runner");
    (*deliver)("");
  }
  return request;
}
}  // namespace

rt::net::HttpRequestPtr PallomirRequest::GET(const std::string& url, Callback callback) {
  return Start(url, std::move(callback), false);
}

rt::net::HttpRequestPtr PallomirRequest::GET_Plain(const std::string& url, Callback callback) {
  return Start(url, std::move(callback), true);
}

// For "a/b?id=7&x=1" the result is "a/b?<8 chars>"; a URL without a query comes back unchanged.
std::string PallomirRequest::MaskedUrl(const std::string& url) {
  auto q = url.find('?');
  if (q == std::string::npos) return url;
  return url.substr(0, q) + "?<" + std::to_string(url.size() - q - 1) + " chars>";
}

std::string WWWPallomir::GetParametar(const Pairs& pairs) {
  std::string text;
  for (auto& [key, value] : pairs) text += key + "=" + value + "&";
  // Each pair adds a trailing "&", so a=1 and b=2 give "a=1&b=2&" and the last character goes.
  // With no pairs there is nothing to remove, and pop_back on an empty string is undefined.
  if (!text.empty()) text.pop_back();
  return rt::data::UrlEscape(Encryptor::Encrypt(text));
}

}  // namespace Pallomir
