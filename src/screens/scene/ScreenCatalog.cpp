/*
 * Keeps one process-wide list of named builders and turns its entries into scene objects. Add
 * fills the list; Build and BuildAll hand an entry to BuildEntry, which finds the parent for its
 * root and calls the builder. An entry's index in the list decides its place in the scene, counted
 * across the three roots together.
 */
#include "screens/scene/ScreenCatalog.h"

#include <utility>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"

namespace {

struct Entry {
  ScreenCatalog::Root root;
  std::string name;
  ScreenCatalog::Builder builder;
};

// A function-local static is made on first use, so a registration that runs during static
// initialisation finds a ready list whatever the order of source files.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

const bool kReset = rt::RegisterReset(rt::Layer::Screens, "ScreenCatalog", &ScreenCatalog::Clear);

rt::Transform* RootOf(const SceneMember::Roots& roots, ScreenCatalog::Root root) {
  rt::GameObject* go = root == ScreenCatalog::Root::GameScene ? roots.gameScene
                       : root == ScreenCatalog::Root::PopupWnd ? roots.popupWnd
                                                               : roots.uiOverlay;
  return go ? go->transform() : nullptr;
}

// `n` counts from 1. A missing root costs only this member: the error is logged and null returned
// before the builder runs.
rt::GameObject* BuildEntry(const SceneMember::Roots& roots, const Entry& e, int n) {
  rt::Transform* parent = RootOf(roots, e.root);
  if (!parent) {
    rt::Log::Error("ScreenCatalog.Build : no root for " + e.name);
    return nullptr;
  }
  return e.builder(parent, e.name, ScreenCatalog::PositionOf(n));
}

}  // namespace

// Replacing in place keeps the entry's index, so a member registered again keeps its position,
// even when its root changes.
void ScreenCatalog::Add(Root root, std::string name, Builder builder) {
  for (auto& e : Entries()) {
    if (e.name == name) {
      e.root = root;
      e.builder = std::move(builder);
      return;
    }
  }
  Entries().push_back({root, std::move(name), std::move(builder)});
}

bool ScreenCatalog::Has(std::string_view name) {
  for (const auto& e : Entries())
    if (e.name == name) return true;
  return false;
}

std::vector<std::string> ScreenCatalog::Names(Root root) {
  std::vector<std::string> names;
  for (const auto& e : Entries())
    if (e.root == root) names.push_back(e.name);
  return names;
}

rt::GameObject* ScreenCatalog::Build(const SceneMember::Roots& roots, std::string_view name) {
  const auto& entries = Entries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].name == name) return BuildEntry(roots, entries[i], static_cast<int>(i) + 1);
  rt::Log::Error("ScreenCatalog.Build : no member named " + std::string(name));
  return nullptr;
}

void ScreenCatalog::BuildAll(const SceneMember::Roots& roots) {
  // A builder may register more members; walk by index over a copy.
  const std::vector<Entry> entries = Entries();
  for (size_t i = 0; i < entries.size(); ++i) BuildEntry(roots, entries[i], static_cast<int>(i) + 1);
}

// The callers pass index + 1, so the first entry stands at x = 1000 and the third at x = 3000.
rt::Vector3 ScreenCatalog::PositionOf(int n) { return {1000.f * static_cast<float>(n), 0.f, 0.f}; }

void ScreenCatalog::Clear() { Entries().clear(); }
