/*
 * Builds an XML picture of the active scene objects. Build walks the roots and hands each to
 * Builder::Complete, which recurses through the children; KindsOf decides whether an object gets a
 * node and which flags it carries. Objects without a node are still walked, so their descendants
 * hang under the nearest ancestor that has one. Errors gather in the document and are checked
 * once, at the end of Build.
 */
#include "testserver/commands/PageSource.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/data/XmlWriter.h"
#include "runtime/draw/Renderer.h"
#include "runtime/physics/PointerEvents.h"
#include "runtime/tk/UIItem.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Toggle.h"
#include "runtime/detail/World.h"
#include "testserver/elements/Element.h"
#include "testserver/elements/Sticky.h"

namespace QXH::Requests {
namespace {

// interesting earns the object a node; the other two only become attributes and are not set
// without it.
struct Kinds {
  bool interesting = false, clickable = false, checkable = false;
};

bool InUiToolkit(const rt::TypeInfo& type) {
  const std::string& n = type.fullName;
  // rfind with position 0 tests for a prefix only. The two canvas classes lie outside that
  // namespace, so they are named one by one.
  return n.rfind("Engine.UI.", 0) == 0 || n == "Engine.Canvas" || n == "Engine.CanvasGroup";
}

// What the object's behaviours make of it (switched-off behaviours count too).
Kinds KindsOf(const rt::GameObject* go, std::vector<const rt::Component*>* interesting) {
  Kinds k;
  for (auto& c : go->components()) {
    if (c->IsDestroyed()) continue;
    auto* b = dynamic_cast<const rt::Behaviour*>(c.get());
    // Renderers and components that are not behaviours never make an object interesting, whatever
    // else they implement.
    if (!b || dynamic_cast<const rt::Renderer*>(b)) continue;
    const rt::TypeInfo& type = b->GetTypeInfo();
    const bool touch = dynamic_cast<const rt::tk::UIItem*>(b) || dynamic_cast<const rt::IPointerHandler*>(b);
    if (!InUiToolkit(type) && !touch) continue;
    k.interesting = true;
    if (interesting) interesting->push_back(b);
    // Exact classes: a class derived from them does not count.
    if (touch || &type == &rt::ui::Button::StaticType() || &type == &rt::ui::InputField::StaticType() ||
        &type == &rt::ui::Toggle::StaticType())
      k.clickable = true;
    if (&type == &rt::ui::Toggle::StaticType()) k.checkable = true;
  }
  return k;
}

std::string Trunc(float v) { return std::to_string(static_cast<long long>(std::trunc(v))); }

class Builder {
 public:
  rt::data::XmlDocument doc;

  void Complete(rt::GameObject* go, int index, rt::data::XmlElement parent) {
    std::vector<const rt::Component*> interesting;
    Kinds kinds = KindsOf(go, &interesting);
    if (kinds.interesting) {
      rt::data::XmlElement node = parent.AppendChild(PageSource::FormatXMLNodeName(go->name()));
      if (!node) return;  // the document remembers the refused name
      const rt::Component* t = go->transform();
      ScreenRect r = Element::ConstructScreenRect(t);
      const auto flag = [](bool b) { return b ? "true" : "false"; };
      std::string resourceId;
      if (auto* sticky = go->GetComponent<Sticky>()) resourceId = sticky->Id();
      // bounds holds the corner and then the size, not two corners: x 10, y 20, width 100 and
      // height 50 give "[10,20][100,50]".
      node.SetAttribute("class", PageSource::kObjectClass)
          .SetAttribute("package", PageSource::kObjectClass)
          .SetAttribute("isQXH", "true")
          .SetAttribute("name", go->name())
          .SetAttribute("xpath", Element::ConstructXPath(t))
          .SetAttribute("index", std::to_string(index))
          .SetAttribute("resource-id", resourceId)
          .SetAttribute("enabled", flag(go->activeSelf()))
          .SetAttribute("displayed", flag(go->activeInHierarchy()))
          .SetAttribute("bounds", "[" + Trunc(r.x) + "," + Trunc(r.y) + "][" + Trunc(r.width) + "," + Trunc(r.height) + "]")
          .SetAttribute("clickable", flag(kinds.clickable))
          .SetAttribute("checkable", flag(kinds.checkable))
          .SetAttribute("element-id", JobRequest::ConstructElementId(t));
      for (const rt::Component* b : interesting) AddProperties(node, b);
      // parent is this call's own copy, so the new node takes in this object's children but not
      // its siblings.
      parent = node;
    }
    int j = 0;
    for (rt::Transform* child : go->transform()->children()) {
      rt::GameObject* c = child->gameObject();
      // An inactive child drops out with its whole subtree, yet j still moves on, so index is the
      // child's place among all its siblings.
      if (!c->IsDestroyed() && c->activeSelf()) Complete(c, j, parent);
      ++j;
    }
  }

 private:
  std::vector<std::string> taken_;

  void AddProperties(rt::data::XmlElement& node, const rt::Component* b) {
    // Goes from the exact class up through its bases. A property is left out when XML does not
    // allow its name or when the name is one of the attributes Complete has already set.
    for (const rt::TypeInfo* t = &b->GetTypeInfo(); t; t = t->parent)
      for (const rt::PropertyEntry& p : t->properties) {
        if (!rt::data::XmlDocument::IsValidName(p.name) || IsFixed(p.name)) continue;
        node.SetAttribute(p.name, p.get(b));
      }
  }
  static bool IsFixed(const std::string& name) {
    static const char* const kFixed[] = {"class",   "package",   "isQXH",    "name",      "xpath",     "index",     "resource-id",
                                         "enabled", "displayed", "bounds", "clickable", "checkable", "element-id"};
    for (const char* f : kFixed)
      if (name == f) return true;
    return false;
  }
};

}  // namespace

std::string PageSource::FormatXMLNodeName(const std::string& name) {
  std::string out = name;
  // "Play Button (1)" becomes "Play.Button..1."; other characters are left as they are, even those
  // a node name may not hold.
  for (char& c : out)
    if (c == '(' || c == ')' || std::isspace(static_cast<unsigned char>(c))) c = '.';
  return out;
}

rt::data::Result<std::string> PageSource::Build() {
  Builder b;
  rt::data::XmlElement root = b.doc.CreateRoot("hierarchy");
  int i = 0;
  for (rt::GameObject* go : rt::detail::World::AllRoots()) {
    if (go->IsDestroyed() || !go->activeSelf()) continue;
    // Unlike the children's index, i counts only the roots that are walked, so skipped ones leave
    // no gap.
    b.Complete(go, i++, root);
  }
  // One refused node name fails the whole page; no partial XML is answered.
  if (!b.doc.ok()) return rt::data::Result<std::string>::Fail("PageSource: " + b.doc.error());
  rt::data::XmlWriteOptions options;
  options.encoding = "utf-16";  // the encoding of the text as drivers have always been told; it travels as UTF-8
  return rt::data::Result<std::string>::Ok(b.doc.ToString(options));
}

JobRequest::Outcome PageSource::Process() {
  auto text = Build();
  if (!text) return Failure(text.error());
  return Answer(Responses::StringResponse(*text));
}

}  // namespace QXH::Requests
