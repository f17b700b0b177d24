// What the UI toolkit remembers between calls (a rectangle's parent rectangle, a placement, its own
// rectangle, the answers of type checks) must be given up the moment it stops holding: a placement
// kept after an ancestor changed, or a pointer kept into a destroyed rectangle, is the fault.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "RuntimeFixture.h"
#include "runtime/GameObject.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventTrigger.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Lookup.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/ScrollRect.h"

using namespace rt;
using namespace rt::ui;

namespace {
RectTransform* RT(GameObject* go) { return go->GetComponent<RectTransform>(); }

// A scroll view type with no type record of its own: it shares ScrollRect's.
class BareScroll : public ScrollRect {};
// Final, but without its own type record either, so it cannot be told by the record.
class SealedBehaviour final : public Behaviour {};

// Root 400 x 300 at the origin; Mid stretched over it with a 10-unit margin (380 x 280); Leaf 30 x 30
// pinned 10 units inside Mid's top-right corner. Leaf's top-right corner is at world (180, 130).
// Other: a second root, 200 x 100, centred at world (1000, 0).
struct Chain {
  GameObject* root;
  GameObject* mid;
  GameObject* leaf;
  GameObject* other;
  Chain() {
    root = CreateUIObject("Root");
    RT(root)->SetSizeDelta({400, 300});
    mid = CreateUIObject("Mid", root->transform());
    RT(mid)->SetAnchors({0, 0}, {1, 1});
    RT(mid)->SetSizeDelta({-20, -20});
    leaf = CreateUIObject("Leaf", mid->transform());
    RT(leaf)->SetAnchors({1, 1}, {1, 1});
    RT(leaf)->SetPivot({1, 1});
    RT(leaf)->SetSizeDelta({30, 30});
    RT(leaf)->SetAnchoredPosition({-10, -10});
    other = CreateUIObject("Other");
    RT(other)->SetSizeDelta({200, 100});
    other->transform()->SetPosition({1000, 0, 0});
  }
  Vector3 LeafTopRight() { return RT(leaf)->GetWorldCorners()[2]; }
};
}  // namespace

class UiLayoutCacheTest : public RuntimeTest {};

TEST_F(UiLayoutCacheTest, APlacementIsRedoneWhenAnythingAlongItsParentChainChanged) {
  struct Case {
    const char* name;
    std::function<void(Chain&)> change;
    Vector3 leafTopRight;
    float midWidth;
  };
  const Case cases[] = {
      {"nothing", [](Chain&) {}, {180, 130, 0}, 380},
      {"root resized", [](Chain& c) { RT(c.root)->SetSizeDelta({600, 400}); }, {280, 180, 0}, 580},
      // Mid's lower-left corner now sits on the root's; Leaf follows Mid's new top-right corner.
      {"mid pivot", [](Chain& c) { RT(c.mid)->SetPivot({0, 0}); }, {170, 120, 0}, 380},
      {"mid moved directly", [](Chain& c) { c.mid->transform()->SetLocalPosition({50, 0, 0}); }, {230, 130, 0}, 380},
      // The move becomes Leaf's anchored position, kept when the root then grows.
      {"leaf moved, then root resized",
       [](Chain& c) {
         c.leaf->transform()->SetLocalPosition({0, 0, 0});
         RT(c.root)->SetSizeDelta({600, 400});
       },
       {100, 50, 0}, 580},
      // Under the 200 x 100 root Mid is 180 x 80, centred on it.
      {"mid reparented", [](Chain& c) { c.mid->transform()->SetParent(c.other->transform(), false); }, {1080, 30, 0}, 180},
      // Mid is placed in its new parent before Leaf is asked: Leaf must not keep its old placement.
      {"mid reparented and placed there",
       [](Chain& c) {
         c.mid->transform()->SetParent(c.other->transform(), false);
         RT(c.mid)->EnsurePlaced();
       },
       {1080, 30, 0}, 180},
      // Without a rectangle the root counts as zero-size: Mid is its margins only (-20 x -20).
      {"root rectangle destroyed",
       [](Chain& c) {
         DestroyImmediate(RT(c.root));
         Frame();  // the destroyed rectangle's memory is released
       },
       {-20, -20, 0}, -20},
      // A fresh rectangle is 100 x 100, and may well take the destroyed one's memory.
      {"root rectangle replaced",
       [](Chain& c) {
         DestroyImmediate(RT(c.root));
         Frame();
         c.root->AddComponent<RectTransform>();
       },
       {30, 30, 0}, 80},
      // A rectangle added to a parent that had none becomes the one Mid is placed in.
      {"rectangle added to a bare parent",
       [](Chain& c) {
         GameObject* holder = GameObject::Create("Holder");
         c.mid->transform()->SetParent(holder->transform(), false);
         EXPECT_FLOAT_EQ(RT(c.mid)->width(), -20);
         holder->AddComponent<RectTransform>()->SetSizeDelta({600, 400});
       },
       {280, 180, 0}, 580},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    rt::ResetAll();
    Chain chain;
    chain.LeafTopRight();  // placed once, so everything is remembered
    k.change(chain);
    Vector3 got = chain.LeafTopRight();
    EXPECT_NEAR(got.x, k.leafTopRight.x, 1e-3f);
    EXPECT_NEAR(got.y, k.leafTopRight.y, 1e-3f);
    EXPECT_FLOAT_EQ(RT(chain.mid)->width(), k.midWidth);
    // Placing everything again from the top changes nothing: the remembered placement was current.
    if (RectTransform* top = RT(chain.mid)->parentRect()) top->ForceUpdateRectTransforms();
    Vector3 again = chain.LeafTopRight();
    EXPECT_NEAR(again.x, got.x, 1e-4f);
    EXPECT_NEAR(again.y, got.y, 1e-4f);
  }
}

TEST_F(UiLayoutCacheTest, AGraphicWhoseRectangleWasDestroyedGetsALiveOne) {
  GameObject* go = CreateUIObject("Box");
  auto* image = go->AddComponent<Image>();
  RT(go)->SetSizeDelta({40, 20});
  EXPECT_EQ(image->mesh().currentVertCount(), 4);
  DestroyImmediate(RT(go));
  Frame();
  RectTransform* now = image->rectTransform();
  ASSERT_NE(now, nullptr);
  EXPECT_FALSE(now->IsDestroyed());
  EXPECT_EQ(now, go->GetComponent<RectTransform>());
  // The new rectangle has the default size, and the mesh is rebuilt over it.
  EXPECT_FLOAT_EQ(image->mesh().vertices()[2].position.x, 50);
}

TEST_F(UiLayoutCacheTest, TypeChecksAnswerAsDynamicCastAndGetComponentDo) {
  GameObject* go = CreateUIObject("Probe");
  go->AddComponent<Image>();
  go->AddComponent<RectMask2D>();
  go->AddComponent<ScrollRect>();
  go->AddComponent<BareScroll>();
  go->AddComponent<SealedBehaviour>();
  go->AddComponent<EventTrigger>();
  // Twice: the second round answers from what the first remembered.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (auto& owned : go->components()) {
      Component* c = owned.get();
      SCOPED_TRACE(c->GetTypeName());
      EXPECT_EQ(ui::detail::As<Graphic>(c), dynamic_cast<Graphic*>(c));
      EXPECT_EQ(ui::detail::As<Behaviour>(c), dynamic_cast<Behaviour*>(c));
      EXPECT_EQ(ui::detail::As<RectTransform>(c), dynamic_cast<RectTransform*>(c));
      EXPECT_EQ(ui::detail::As<ScrollRect>(c), dynamic_cast<ScrollRect*>(c));
      EXPECT_EQ(ui::detail::As<BareScroll>(c), dynamic_cast<BareScroll*>(c));
      EXPECT_EQ(ui::detail::As<SealedBehaviour>(c), dynamic_cast<SealedBehaviour*>(c));
      // Interfaces sit at offsets of their own inside the object.
      EXPECT_EQ(ui::detail::As<IDragHandler>(c), dynamic_cast<IDragHandler*>(c));
      EXPECT_EQ(ui::detail::As<IScrollHandler>(c), dynamic_cast<IScrollHandler*>(c));
      EXPECT_EQ(ui::detail::As<ICanvasRaycastFilter>(c), dynamic_cast<ICanvasRaycastFilter*>(c));
      EXPECT_EQ(ui::detail::As<IPointerDownHandler>(c), dynamic_cast<IPointerDownHandler*>(c));
    }
  }
  EXPECT_EQ(ui::detail::As<Graphic>(nullptr), nullptr);
  // The first live match, as GetComponent finds it.
  EXPECT_EQ(ui::detail::Find<ScrollRect>(go), go->GetComponent<ScrollRect>());
  EXPECT_EQ(ui::detail::Find<RectTransform>(go), go->GetComponent<RectTransform>());
  DestroyImmediate(go->GetComponent<ScrollRect>());
  EXPECT_EQ(ui::detail::Find<ScrollRect>(go), go->GetComponent<BareScroll>());
  EXPECT_EQ(ui::detail::Find<Canvas>(go), nullptr);
}
