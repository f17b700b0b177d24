/*
 * Keeps one table of component types for the process and answers lookups by name and along the
 * chain of parents. A class first gets its entry through Add; its message, property and operation
 * tables are then appended to that same entry. Entries are not removed, so references to them can
 * be kept.
 */
#include "runtime/TypeRegistry.h"

#include <map>
#include <mutex>

#include "runtime/Component.h"
#include "runtime/Log.h"

namespace rt {
namespace {

struct Registry {
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byFullName;
  std::vector<TypeInfo*> order;
};

Registry& Reg() {
  // Built on first use, because types register during static initialisation and its order across
  // source files is not fixed.
  static Registry r;
  return r;
}

}  // namespace

const MessageHandler* TypeInfo::FindMessage(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->parent)
    for (const auto& h : t->messages)
      if (h.name == name) return &h;
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->parent)
    if (t == &other) return true;
  return false;
}

// A name seen before yields its existing entry, and the new parent is ignored. "Pallomir.Wallet"
// gets the short name "Wallet"; a name without a dot is its own short name.
TypeInfo& TypeRegistry::Add(std::string_view fullName, const TypeInfo* parent) {
  auto& r = Reg();
  auto it = r.byFullName.find(fullName);
  if (it != r.byFullName.end()) return *it->second;
  auto info = std::make_unique<TypeInfo>();
  info->fullName = std::string(fullName);
  auto dot = info->fullName.rfind('.');
  info->shortName = dot == std::string::npos ? info->fullName : info->fullName.substr(dot + 1);
  info->parent = parent;
  TypeInfo* raw = info.get();
  r.byFullName.emplace(info->fullName, std::move(info));
  r.order.push_back(raw);
  return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& r = Reg();
  auto it = r.byFullName.find(name);
  if (it != r.byFullName.end()) return it->second.get();
  const TypeInfo* found = nullptr;
  // Reached when no full name matched; the scan goes on after a hit to notice a second type with
  // that short name.
  for (TypeInfo* t : r.order) {
    if (t->shortName == name) {
      if (found) return nullptr;  // ambiguous
      found = t;
    }
  }
  return found;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  auto& r = Reg();
  return {r.order.begin(), r.order.end()};
}

namespace detail {

bool ReportArgumentMismatch(const std::string& name, const Any& arg) {
  if (!arg.has_value())
    Log::Error("Failed to call function " + name + " : it requires a parameter and none was given");
  else
    Log::Error("Failed to call function " + name + " : the parameter is of another type");
  return false;
}

bool RegisterMessages(TypeInfo& type, std::vector<MessageHandler> handlers) {
  // Appending lets several RT_MESSAGES tables of one class add up.
  for (auto& h : handlers) type.messages.push_back(std::move(h));
  return true;
}

bool RegisterProperties(TypeInfo& type, std::vector<PropertyEntry> props, std::vector<OperationEntry> ops) {
  for (auto& p : props) type.properties.push_back(std::move(p));
  for (auto& o : ops) type.operations.push_back(std::move(o));
  return true;
}

}  // namespace detail
}  // namespace rt
