#include "testserver/server/JobResponse.h"

#include "testserver/server/ReplyText.h"

namespace QXH {

JobResponse::JobResponse(std::string text) : content_(std::move(text)) {}

JobResponse::JobResponse(const Record& record) : content_(RecordObject(record)) {}

JobResponse::JobResponse(const std::vector<Record>& entries) : content_(nlohmann::ordered_json::array()) {
  for (const Record& r : entries) content_.push_back(RecordObject(r));
}

JobResponse::JobResponse(nlohmann::ordered_json object) : content_(std::move(object)) {}

nlohmann::ordered_json JobResponse::RecordObject(const Record& record) {
  nlohmann::ordered_json o = nlohmann::ordered_json::object();
  for (const auto& [name, value] : record) o[name] = value;
  return o;
}

nlohmann::ordered_json JobResponse::ToJson() const {
  nlohmann::ordered_json o = nlohmann::ordered_json::object();
  o["status"] = std::to_string(static_cast<int>(status_));
  o["value"] = content_;
  return o;
}

std::string JobResponse::ToText() const { return ReplyText(ToJson()); }

}  // namespace QXH
