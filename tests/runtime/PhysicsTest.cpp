/*
 * Checks ray queries against box and sphere colliders. The fixture sets up a screen and a camera
 * at z -10, and RayAt turns a world point into a camera ray through it. The tests then place
 * colliders and compare hits, distances and bounds with values worked out by hand. They cover both
 * the Physics queries over the whole scene and Raycast on a single collider, which must agree
 * about disabled and inactive ones.
 */
#include <algorithm>

#include "RuntimeFixture.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/draw/Screen.h"
#include "runtime/physics/Physics.h"

namespace {

using rt::BoxCollider;
using rt::Physics;
using rt::RaycastHit;
using rt::SphereCollider;
using rt::Vector3;

class PhysicsTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    rt::Screen::SetSize(640, 960);
    auto* go = rt::GameObject::Create("cam");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -10});
    cam = go->AddComponent<rt::Camera>();
    cam->orthographicSize = 5;
  }
  // The object has no mesh, so its collider keeps the default size: a box of 1 x 1 x 1 or a sphere
  // of radius 0.5.
  template <class C>
  C* Make(const char* name, Vector3 pos) {
    auto* go = rt::GameObject::Create(name);
    go->transform()->SetPosition(pos);
    return go->AddComponent<C>();
  }
  // Goes to the screen and back, which gives a ray along +z through the point's x and y. It starts
  // on the near plane, so hit distances are shorter than those from the camera by nearClipPlane.
  rt::Ray RayAt(Vector3 world) const { return cam->ScreenPointToRay(cam->WorldToScreenPoint(world)); }
  rt::Camera* cam = nullptr;
};

TEST_F(PhysicsTest, TheNearerOfTwoOverlappingCollidersIsHitAndRaycastAllFindsBoth) {
  auto* far = Make<BoxCollider>("far", {0.2f, 0, 3});
  auto* near = Make<SphereCollider>("near", {0, 0, 1});
  rt::Ray ray = RayAt({0.1f, 0.1f, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider, near);
  EXPECT_EQ(hit.gameObject()->name(), "near");
  EXPECT_GT(hit.distance, 0.f);
  // The ray passes the centre at 0.1 in x and y, so 0.01 + 0.01 = 0.02 comes off the squared
  // radius 0.25. The front of the sphere there is at z 1 - 0.48, about 0.52.
  EXPECT_NEAR(hit.point.z, 1.f - std::sqrt(0.25f - 0.02f), 1e-3f);

  auto all = Physics::RaycastAll(ray);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider, far) << "in enable order, not by distance";
  EXPECT_EQ(all[1].collider, near);
  // The front face of the far box is at z 3 - 0.5 = 2.5, which is 12.5 from the camera, less the
  // near plane.
  EXPECT_NEAR(all[0].distance, 10.f + 2.5f - cam->nearClipPlane, 1e-3f);

  // Moving the nearer one behind makes the other the nearest: colliders follow their transforms.
  near->transform()->SetPosition({0, 0, 6});
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider, far);
}

TEST_F(PhysicsTest, ADisabledOrInactiveColliderIsNeverHit) {
  auto* box = Make<BoxCollider>("box", {0, 0, 0});
  rt::Ray ray = RayAt({0, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(box->Raycast(ray, hit, 100.f));
  box->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(ray, hit));
  EXPECT_TRUE(Physics::RaycastAll(ray).empty());
  EXPECT_FALSE(box->Raycast(ray, hit, 100.f));
  box->SetEnabled(true);
  box->gameObject()->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(ray, hit));
  EXPECT_FALSE(box->Raycast(ray, hit, 100.f));
  box->gameObject()->SetActive(true);
  EXPECT_TRUE(Physics::Raycast(ray, hit));
  // The collider has to leave the queries at once, without waiting for the end of a frame.
  rt::DestroyImmediate(box->gameObject());
  EXPECT_FALSE(Physics::Raycast(ray, hit));
}

TEST_F(PhysicsTest, ARotatedBoxIsHitWhereItReallyIs) {
  // A 4 x 0.5 bar turned 90 degrees stands upright: it covers y from -2 to 2 and x from -0.25 to 0.25.
  auto* bar = Make<BoxCollider>("bar", {1, 0, 0});
  bar->size = {4, 0.5f, 1};
  bar->transform()->SetEulerAngles({0, 0, 90});
  struct Case {
    Vector3 at;
    bool hits;
  };
  // Around x 1 the upright bar ends at x 1.25 and y 2. The points at x 2.5 and 1.4 would hit the
  // bar if it still lay flat from x -1 to 3, so they show that the turn counts.
  for (Case c : {Case{{1, 1.8f, 0}, true}, Case{{1, -1.8f, 0}, true}, Case{{1.2f, 0, 0}, true},
                 Case{{2.5f, 0, 0}, false}, Case{{1.4f, 0, 0}, false}, Case{{1, 2.2f, 0}, false}}) {
    RaycastHit hit;
    EXPECT_EQ(Physics::Raycast(RayAt(c.at), hit), c.hits) << c.at.ToString();
  }
  // Its bounds are the upright box; a 45 degree turn widens them.
  rt::Bounds b = bar->bounds();
  EXPECT_NEAR(b.extents.x, 0.25f, 1e-4f);
  EXPECT_NEAR(b.extents.y, 2.f, 1e-4f);
  bar->transform()->SetEulerAngles({0, 0, 45});
  // Each half size adds its share along x: 2 cos 45 + 0.25 sin 45, about 1.59.
  EXPECT_NEAR(bar->bounds().extents.x, (2.f + 0.25f) * std::sqrt(0.5f), 1e-4f);
  // A parent's scale stretches the child's box: the centre offset moves with it.
  auto* parent = rt::GameObject::Create("parent");
  parent->transform()->SetLocalScale({2, 2, 1});
  auto* child = Make<BoxCollider>("child", {0, 0, 0});
  child->center = {1, 0, 0};
  // Passing false keeps the local values, so the child takes on the parent's scale. Its centre
  // moves to x 2 and its half width becomes 1, covering x 1 to 3: 2.9 hits and 0.9 misses.
  child->transform()->SetParent(parent->transform(), false);
  RaycastHit hit;
  EXPECT_TRUE(child->Raycast(RayAt({2.9f, 0, 0}), hit));
  EXPECT_FALSE(child->Raycast(RayAt({0.9f, 0, 0}), hit));
}

TEST_F(PhysicsTest, DistanceLayersTriggersAndDegenerateCases) {
  auto* box = Make<BoxCollider>("box", {0, 0, 0});
  rt::Ray ray = RayAt({0, 0, 0});
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(ray, hit, 5.f)) << "the face lies 9.2 away";
  EXPECT_TRUE(Physics::Raycast(ray, hit, 9.3f));
  box->gameObject()->layer = 5;
  // The mask has one bit per layer: bit 4 leaves out layer 5, bit 5 lets it in.
  EXPECT_FALSE(Physics::Raycast(ray, hit, 100.f, 1 << 4));
  EXPECT_TRUE(Physics::Raycast(ray, hit, 100.f, 1 << 5));
  box->gameObject()->layer = Physics::IgnoreRaycastLayer;
  EXPECT_FALSE(Physics::Raycast(ray, hit)) << "the default mask leaves Ignore Raycast out";
  box->gameObject()->layer = 0;
  box->isTrigger = true;
  EXPECT_TRUE(Physics::Raycast(ray, hit));
  // This setting is shared by all queries, so it is put back below before other checks depend on
  // it.
  Physics::queriesHitTriggers = false;
  EXPECT_FALSE(Physics::Raycast(ray, hit));
  Physics::queriesHitTriggers = true;
  box->isTrigger = false;
  // A ray that starts inside, one with no direction, and a box squashed to zero scale hit nothing.
  EXPECT_FALSE(Physics::Raycast(rt::Ray({0, 0, 0}, {0, 0, 1}), hit));
  EXPECT_FALSE(Physics::Raycast(rt::Ray({0, 0, -5}, {0, 0, 0}), hit));
  rt::Ray nanRay;
  nanRay.origin = {std::nanf(""), 0, 0};
  EXPECT_FALSE(Physics::Raycast(nanRay, hit));
  box->transform()->SetLocalScale({0, 1, 1});
  EXPECT_FALSE(Physics::Raycast(ray, hit));
  // A sphere's radius follows the largest scale axis.
  auto* ball = Make<SphereCollider>("ball", {3, 0, 0});
  // The largest axis, 3, times the radius 0.5 gives 1.5 in every direction, not just y. The ball
  // thus reaches x 4.5, between the two rays at 4.4 and 4.6.
  ball->transform()->SetLocalScale({1, 3, 1});
  EXPECT_NEAR(ball->worldRadius(), 1.5f, 1e-5f);
  EXPECT_TRUE(ball->Raycast(RayAt({4.4f, 0, 0}), hit, 100.f));
  EXPECT_FALSE(ball->Raycast(RayAt({4.6f, 0, 0}), hit, 100.f));
}

}  // namespace

namespace {

// Adding a collider reads the mesh's unscaled size, and the object's scale is applied when a ray
// is tested. Storing the scaled size would count the scale twice.
TEST_F(PhysicsTest, AColliderAddedToAShownMeshTakesItsSize) {
  auto* quad = rt::CreatePrimitiveQuad("quad");
  quad->transform()->SetLocalScale({2, 3, 1});
  auto* box = quad->AddComponent<BoxCollider>();
  EXPECT_EQ(box->size, Vector3(1, 1, 0)) << "the mesh's own (local) size";
  auto* ball = quad->AddComponent<SphereCollider>();
  // Half the quad's side of 1, untouched by the 2 x 3 scale.
  EXPECT_NEAR(ball->radius, 0.5f, 1e-6f);
  auto* plain = rt::GameObject::Create("plain")->AddComponent<BoxCollider>();
  EXPECT_EQ(plain->size, Vector3(1, 1, 1));
  // The quad is flat, so the box copied a depth of 0 and is given some before the casts. Scaled,
  // it reaches x 1 and y 1.5: (0.9, 1.4) is inside and x 1.1 is outside.
  box->size.z = 0.2f;
  RaycastHit hit;
  EXPECT_TRUE(box->Raycast(RayAt({0.9f, 1.4f, 0}), hit, 100.f)) << "scaled with its object";
  EXPECT_FALSE(box->Raycast(RayAt({1.1f, 0, 0}), hit, 100.f));
}

}  // namespace
