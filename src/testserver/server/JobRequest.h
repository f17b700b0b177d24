#pragma once
// The base of every command (`QXH.Requests.*`): built on the listener's thread from the request's
// "params" object, run on the main thread by its job, one step per frame, until it answers.
//
// Parameters are read the one way the driver's commands expect: a text that is missing (or is no
// text, number or boolean) is absent; a number is read from its text, 0 when missing, not a number or
// not finite; a boolean is true for "true" in any case and for any other non-empty text, false for
// "false", missing or empty.
//
// The element ids (Element.h, ElementId.h) are resolved here, through one registry for the whole run.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/data/Result.h"
#include "testserver/server/JobResponse.h"

namespace rt {
class Component;
}

namespace QXH {

class JobRequest {
 public:
  // A step's outcome: a reply, no reply yet (run again next frame), or a failure with its message.
  using Outcome = rt::data::Result<std::optional<JobResponse>>;
  static Outcome Answer(JobResponse reply) { return Outcome::Ok(std::optional<JobResponse>(std::move(reply))); }
  static Outcome NotYet() { return Outcome::Ok(std::nullopt); }
  static Outcome Failure(std::string message) { return Outcome::Fail(std::move(message)); }

  explicit JobRequest(nlohmann::json data) : data_(std::move(data)) {}
  virtual ~JobRequest() = default;
  JobRequest(const JobRequest&) = delete;
  JobRequest& operator=(const JobRequest&) = delete;

  // "QXH.Requests.<name>".
  virtual std::string FullName() const = 0;
  // One step on the main thread.
  virtual Outcome Process() = 0;

  const nlohmann::json& Data() const { return data_; }
  std::optional<std::string> Text(std::string_view key) const;
  double Number(std::string_view key) const;
  bool Bool(std::string_view key) const;

  // ---- Element ids, shared by every command (main thread only) ------------------------------------
  // The sticky form when the component's object carries a sticky, else the instance id.
  static std::string ConstructElementId(const rt::Component* component);
  // Adds the entry, or points an existing one at the component.
  static void RegisterElement(const std::string& id, rt::Component* component);
  // The live component an id names: the registry first, then by sticky or instance id (registered
  // then). A registered component that was destroyed is forgotten, so the id resolves afresh.
  static rt::data::Result<rt::Component*> GetElementById(const std::string& id);
  // Ids the registry holds (destroyed ones are dropped as they are met).
  static size_t RegisteredElementCount();
  static void ClearElements();

 private:
  nlohmann::json data_;
};

}  // namespace QXH
