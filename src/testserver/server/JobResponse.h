#pragma once
// The reply of one command: a status code and a value (a text, an object or an array), sent to the test
// driver in the fixed text form of ReplyText.h. The responses of the commands are the small classes at
// the end: a text, a record or a list of records, and the error reply.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace QXH {

// A record's properties in declaration order, each as its text form.
using Record = std::vector<std::pair<std::string, std::string>>;

class JobResponse {
 public:
  // The status numbers of the WebDriver JSON wire protocol; there is no 30 or 31.
  enum class EStatus {
    Success = 0, IndexOutOfBounds = 1, NoCollection = 2, NoString = 3, NoStringLength = 4, NoStringWrapper = 5,
    NoSuchDriver = 6, NoSuchElement = 7, NoSuchFrame = 8, UnknownCommand = 9, ObsoleteElement = 10,
    ElementNotDisplayed = 11, InvalidElementState = 12, UnhandledError = 13, ExpectedError = 14,
    ElementNotSelectable = 15, NoSuchDocument = 16, UnexpectedJavaScriptError = 17, NoScriptResult = 18,
    XPathLookupError = 19, NoSuchCollection = 20, Timeout = 21, NullPointer = 22, NoSuchWindow = 23,
    InvalidCookieDomain = 24, UnableToSetCookie = 25, UnexpectedAlertOpen = 26, NoAlertPresent = 27,
    AsyncScriptTimeout = 28, InvalidElementCoordinates = 29, InvalidSelector = 32,
  };

  // Every reply starts as Success; the value as its constructor sets it.
  explicit JobResponse(std::string text = {});
  explicit JobResponse(const Record& record);
  explicit JobResponse(const std::vector<Record>& entries);
  explicit JobResponse(nlohmann::ordered_json object);

  EStatus Status() const { return status_; }
  void SetStatus(EStatus status) { status_ = status; }
  const nlohmann::ordered_json& Content() const { return content_; }

  // {"status": "<code>", "value": <content>} as an ordered object, and in the wire's text form.
  nlohmann::ordered_json ToJson() const;
  std::string ToText() const;

  static nlohmann::ordered_json RecordObject(const Record& record);

 private:
  EStatus status_ = EStatus::Success;
  nlohmann::ordered_json content_;
};

namespace Responses {

class StringResponse : public JobResponse {
 public:
  explicit StringResponse(std::string text = {}) : JobResponse(std::move(text)) {}
};

class JSONResponse : public JobResponse {
 public:
  static JSONResponse FromObject(const Record& record) { return JSONResponse(JobResponse(record)); }
  static JSONResponse FromArray(const std::vector<Record>& entries) { return JSONResponse(JobResponse(entries)); }
  // Each entry first turned into its record by the formatter (`QXH.ArrayEntryFormatter`).
  template <class T, class Formatter>
  static JSONResponse FromArray(const std::vector<T>& entries, Formatter&& formatter) {
    std::vector<Record> records;
    records.reserve(entries.size());
    for (const T& e : entries) records.push_back(formatter(e));
    return FromArray(records);
  }

 private:
  explicit JSONResponse(JobResponse r) : JobResponse(std::move(r)) {}
};

// Status UnhandledError and the empty text.
class ErrorResponse : public JobResponse {
 public:
  ErrorResponse() { SetStatus(EStatus::UnhandledError); }
  // The same status with a message as the value: what a failed command answers.
  explicit ErrorResponse(std::string message) : JobResponse(std::move(message)) { SetStatus(EStatus::UnhandledError); }
};

}  // namespace Responses
}  // namespace QXH
