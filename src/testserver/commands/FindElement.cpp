/*
 * Searches the loaded objects for a selector and answers with element ids. Process picks the
 * single or the multiple path; both split the selector into its parts, find objects by the
 * strategy and then settle on a component of each. The single path also registers its result under
 * the id, so that later commands can address it, while the multiple path only builds ids. The
 * strategies "id" and "xpath" work on the single path alone.
 */
#include "testserver/commands/FindElement.h"

#include <vector>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "testserver/elements/ElementId.h"
#include "testserver/elements/ObjectWalk.h"

namespace QXH::Requests {
namespace {

rt::GameObject* FirstObject(bool byTag, const std::string& text) {
  rt::GameObject* found = nullptr;
  ForEachLoadedObject([&](rt::GameObject* go) {
    // The walk goes on while the callback returns true, so it ends at the first match.
    if ((byTag ? go->tag() : go->name()) == text) found = go;
    return found == nullptr;
  });
  return found;
}

Record ElementRecord(const std::string& id) { return {{"ELEMENT", id}}; }

}  // namespace

JobRequest::Outcome FindElement::Process() { return Bool("multiple") ? ProcessMultiple() : ProcessSingle(); }

JobRequest::Outcome FindElement::ProcessSingle() {
  const std::string strategy = Text("strategy").value_or(std::string());
  const std::string selector = Text("selector").value_or(std::string());
  const std::string objectPart = ElementId::ObjectPart(selector).value_or(std::string());
  const std::string componentPart = ElementId::ComponentPart(selector);
  rt::GameObject* object = nullptr;
  rt::Component* element = nullptr;
  // An empty object part skips the strategies, even an unknown one, and ends in the "Could not
  // find" failure below.
  if (!objectPart.empty()) {
    if (strategy == "name") {
      object = FirstObject(false, objectPart);
      if (object) rt::Log::Info(object->name());
    } else if (strategy == "id") {
      auto found = JobRequest::GetElementById(objectPart);
      if (!found) return Failure(found.error());
      object = (*found)->gameObject();
    } else if (strategy == "tag name") {
      object = FirstObject(true, objectPart);
    } else if (strategy == "class name") {
      if (ElementId::HasComponentPart(selector))
        return Failure("Find strategy type class name cannot have component part: " + selector);
      ForEachLoadedObject([&](rt::GameObject* go) {
        // Sets element to the transform directly, so the component lookup after the strategies is
        // skipped for this one.
        if (FindComponentOfClass(go, objectPart)) element = go->transform();
        return element == nullptr;
      });
    } else if (strategy == "xpath") {
      // A bare name gets a leading slash, "Menu" becoming "/Menu"; a text that already has a
      // slash, such as "Menu/Play", is passed on as it stands.
      object = rt::GameObject::Find(objectPart.find('/') == std::string::npos ? "/" + objectPart : objectPart);
    } else {
      return Failure("Find strategy type unsupported: " + strategy);
    }
  }
  if (object && !element) element = FindComponentByShortName(object, componentPart);
  if (!element) return Failure("Could not find <" + componentPart + "> on <" + objectPart + ">");
  const std::string id = JobRequest::ConstructElementId(element);
  JobRequest::RegisterElement(id, element);
  return Answer(Responses::JSONResponse::FromObject(ElementRecord(id)));
}

JobRequest::Outcome FindElement::ProcessMultiple() {
  const std::string strategy = Text("strategy").value_or(std::string());
  const std::string selector = Text("selector").value_or(std::string());
  if (ElementId::HasComponentPart(selector))
    return Failure("FindElement - Multiple strategy does not currently support component selection");
  const std::string objectPart = ElementId::ObjectPart(selector).value_or(std::string());
  const std::string componentPart = ElementId::ComponentPart(selector);
  std::vector<rt::Component*> elements;
  if (strategy == "name" || strategy == "tag name") {
    const bool byTag = strategy == "tag name";
    ForEachLoadedObject([&](rt::GameObject* go) {
      // A matching object without the wanted component is left out and causes no failure; if
      // nothing remains, the answer is an empty list.
      if ((byTag ? go->tag() : go->name()) == objectPart)
        if (rt::Component* c = FindComponentByShortName(go, componentPart)) elements.push_back(c);
      return true;
    });
  } else if (strategy == "id") {
    return Failure("FindElement - You cannot find multiple of the same id");
  } else if (strategy == "class name") {
    ForEachLoadedObject([&](rt::GameObject* go) {
      if (!FindComponentOfClass(go, objectPart)) return true;
      // One entry per component of such an object, as the driver has always counted them.
      rt::Component* c = FindComponentByShortName(go, componentPart);
      // The loop only counts: c stays the same, so an object with three live components yields
      // three equal records.
      for (auto& each : go->components())
        if (!each->IsDestroyed() && c) elements.push_back(c);
      return true;
    });
  } else if (strategy == "xpath") {
    return Failure("FindElement - Do not currently support xpath");
  } else {
    return Failure("Find strategy type unsupported: " + strategy);
  }
  std::vector<Record> records;
  records.reserve(elements.size());
  for (rt::Component* c : elements) records.push_back(ElementRecord(JobRequest::ConstructElementId(c)));
  return Answer(Responses::JSONResponse::FromArray(records));
}

}  // namespace QXH::Requests
