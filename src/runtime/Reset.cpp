#include "runtime/Reset.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/Application.h"
#include "runtime/Log.h"

namespace rt {
namespace {

struct Entry {
  Layer layer;
  std::string name;
  ResetFn fn;
};

// A function-local static: registrations run during static initialisation of other files.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

const char* LayerName(Layer l) {
  static const char* const names[] = {"Runtime", "Framework", "LevelData", "Puzzle", "Screens", "Services",
                                      "App",     "Popups",    "Tutorial",  "TestServer", "Editor"};
  return names[static_cast<int>(l)];
}

std::vector<const Entry*> Ordered() {
  std::vector<const Entry*> out;
  for (auto& e : Entries()) out.push_back(&e);
  std::stable_sort(out.begin(), out.end(), [](const Entry* a, const Entry* b) {
    if (a->layer != b->layer) return static_cast<int>(a->layer) > static_cast<int>(b->layer);
    return a->name < b->name;
  });
  return out;
}

}  // namespace

bool RegisterReset(Layer layer, std::string_view name, ResetFn fn) {
  auto& entries = Entries();
  for (auto& e : entries) {
    if (e.layer == layer && e.name == name) {
      e.fn = fn;
      return true;
    }
  }
  entries.push_back({layer, std::string(name), fn});
  return true;
}

void ResetAll() {
  // Objects go first, so their OnDestroy still finds the services they unsubscribe from.
  Application::ResetForTests();
  for (const Entry* e : Ordered()) {
    if (e->fn) e->fn();
  }
  // A reset above may have made objects (a fresh singleton, say); the runtime ends clean regardless.
  Application::ResetForTests();
}

bool ResetOne(Layer layer, std::string_view name) {
  for (const Entry& e : Entries()) {
    if (e.layer == layer && e.name == name) {
      if (e.fn) e.fn();
      return true;
    }
  }
  Log::Error(std::string("No reset registered as ") + LayerName(layer) + "/" + std::string(name));
  return false;
}

std::string ResetOrderForTests() {
  std::string out;
  for (const Entry* e : Ordered()) {
    if (!out.empty()) out += ' ';
    out += LayerName(e->layer);
    out += '/';
    out += e->name;
  }
  return out;
}

}  // namespace rt
