#include "testserver/server/CommandCatalog.h"

namespace QXH {
namespace {
// Code, not state: it survives the runtime's reset like the type registry.
std::vector<CommandCatalog::Entry>& Entries() {
  static std::vector<CommandCatalog::Entry> entries;
  return entries;
}
}  // namespace

void CommandCatalog::Add(std::string name, Factory factory) {
  for (const Entry& e : Entries())
    if (e.name == name) return;
  Entries().push_back(Entry{std::move(name), std::move(factory)});
}

const std::vector<CommandCatalog::Entry>& CommandCatalog::All() { return Entries(); }

}  // namespace QXH
