#include "testserver/server/JobRequest.h"

#include <charconv>
#include <cmath>
#include <unordered_map>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "runtime/Reset.h"
#include "testserver/elements/ElementId.h"
#include "testserver/elements/ObjectWalk.h"
#include "testserver/elements/Sticky.h"

namespace QXH {
namespace {

struct Registry {
  std::unordered_map<std::string, rt::Ref<rt::Component>> byId;
  size_t pruneAt = 256;
};

Registry& R() {
  static Registry r;
  return r;
}

const bool kReset = rt::RegisterReset(rt::Layer::TestServer, "QXH.JobRequest", [] { R() = Registry{}; });

// Drops entries whose component is gone, once the table has doubled since the last time: the table stays
// as large as the live elements it names.
void Prune() {
  Registry& r = R();
  if (r.byId.size() < r.pruneAt) return;
  std::erase_if(r.byId, [](const auto& entry) { return entry.second.get() == nullptr; });
  r.pruneAt = std::max<size_t>(256, r.byId.size() * 2);
}

std::optional<long long> ParseInstanceId(const std::string& text) {
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> JobRequest::Text(std::string_view key) const {
  if (!data_.is_object()) return std::nullopt;
  auto it = data_.find(key);
  if (it == data_.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number() || it->is_boolean()) return it->dump();
  return std::nullopt;
}

double JobRequest::Number(std::string_view key) const {
  auto text = Text(key);
  if (!text) return 0;
  double value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc() || end != text->data() + text->size() || !std::isfinite(value)) return 0;
  return value;
}

bool JobRequest::Bool(std::string_view key) const {
  auto text = Text(key);
  if (!text || text->empty()) return false;
  std::string lower;
  for (char c : *text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower != "false";
}

std::string JobRequest::ConstructElementId(const rt::Component* component) {
  if (!component) return {};
  if (const Sticky* sticky = component->gameObject()->GetComponent<Sticky>())
    return sticky->Id() + ":" + component->GetTypeInfo().shortName;
  return std::to_string(component->GetInstanceID());
}

void JobRequest::RegisterElement(const std::string& id, rt::Component* component) {
  R().byId[id] = rt::Ref<rt::Component>(component);
  Prune();
}

rt::data::Result<rt::Component*> JobRequest::GetElementById(const std::string& id) {
  using Out = rt::data::Result<rt::Component*>;
  Registry& r = R();
  if (auto it = r.byId.find(id); it != r.byId.end()) {
    if (rt::Component* c = it->second.get()) return Out::Ok(c);
    r.byId.erase(it);  // destroyed since: resolve afresh, which finds it no more
  }
  rt::Component* found = nullptr;
  if (ElementId::IsSticky(id)) {
    auto objectPart = ElementId::ObjectPart(id);
    std::string componentPart = ElementId::ComponentPart(id);
    Sticky* sticky = objectPart ? FindSticky(*objectPart) : nullptr;
    if (!sticky) return Out::Fail("No element with the sticky id " + objectPart.value_or(std::string()));
    found = FindComponentByShortName(sticky->gameObject(), componentPart);
    if (!found) return Out::Fail("The element " + *objectPart + " has no component " + componentPart);
  } else {
    auto number = ParseInstanceId(id);
    if (!number) return Out::Fail("Not an element id: " + id);
    found = FindComponentByInstanceId(*number);
    if (!found) return Out::Fail("No element with the instance id " + id);
  }
  RegisterElement(id, found);
  return Out::Ok(found);
}

size_t JobRequest::RegisteredElementCount() {
  auto& byId = R().byId;
  std::erase_if(byId, [](const auto& entry) { return entry.second.get() == nullptr; });
  return byId.size();
}

void JobRequest::ClearElements() { R() = Registry{}; }

}  // namespace QXH
