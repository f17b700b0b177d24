/*
 * Checks how transforms combine position, rotation and scale through a parent, what reparenting
 * does to a placement, and how Euler angles survive a trip through a quaternion. Each test builds
 * a small hierarchy or rotation and compares the result with values worked out by hand.
 */
#include "RuntimeFixture.h"
#include "runtime/GameObject.h"

namespace {

class TransformTest : public RuntimeTest {};

void ExpectNear(const rt::Vector3& a, const rt::Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TransformTest, WorldAndLocalPlacementThroughAParent) {
  auto* parent = rt::GameObject::Create("p")->transform();
  parent->SetPosition({10, 0, 0});
  parent->SetLocalEulerAngles({0, 0, 90});
  parent->SetLocalScale({2, 2, 2});
  auto* child = rt::GameObject::Create("c", parent)->transform();
  child->SetLocalPosition({1, 0, 0});
  // The parent applies scale, then rotation, then position: (1, 0, 0) becomes (2, 0, 0), turns to
  // (0, 2, 0) and moves to (10, 2, 0).
  ExpectNear(child->position(), {10, 2, 0});
  ExpectNear(child->lossyScale(), {2, 2, 2});
  ExpectNear(parent->InverseTransformPoint(child->position()), {1, 0, 0});
  // A direction is only rotated, so its length stays 1 despite the parent's scale of 2.
  ExpectNear(child->TransformDirection({1, 0, 0}), {0, 1, 0});
  EXPECT_NEAR(child->eulerAngles().z, 90.f, 1e-3f);
}

TEST_F(TransformTest, ReparentingKeepsOrResetsTheWorldPlacement) {
  auto* a = rt::GameObject::Create("a")->transform();
  a->SetPosition({5, 5, 0});
  auto* b = rt::GameObject::Create("b")->transform();
  b->SetPosition({1, 2, 3});
  // By default the world position is kept and the local one recomputed: (1, 2, 3) - (5, 5, 0) =
  // (-4, -3, 3).
  b->SetParent(a);
  ExpectNear(b->position(), {1, 2, 3});
  ExpectNear(b->localPosition(), {-4, -3, 3});
  auto* c = rt::GameObject::Create("c")->transform();
  c->SetPosition({1, 1, 0});
  // With false the local numbers stay as they are and the object moves in the world, by a's (5, 5,
  // 0).
  c->SetParent(a, false);
  ExpectNear(c->localPosition(), {1, 1, 0});
  ExpectNear(c->position(), {6, 6, 0});
  EXPECT_EQ(a->childCount(), 2);
  c->SetAsFirstSibling();
  EXPECT_EQ(a->GetChild(0), c);
  rt::LogCapture log;
  // c is already a child of a, so this would close a loop; one error is logged.
  a->SetParent(c);
  EXPECT_EQ(log.Count(rt::LogType::Error), 1) << "no cycles";
}

TEST_F(TransformTest, EulerRoundTripsBeyondAQuarterTurn) {
  for (float z : {0.f, 45.f, 135.f, 200.f, 359.f}) {
    auto q = rt::Quaternion::Euler(0, 0, z);
    EXPECT_NEAR(q.eulerAngles().z, z, 1e-2f) << z;
  }
  auto q = rt::Quaternion::Euler(30, 60, 10);
  auto e = q.eulerAngles();
  // Different angle triples can describe the same rotation, so with three axes in play the
  // rotations are compared, not the angles.
  EXPECT_TRUE(rt::Quaternion::Euler(e) == q);
}

}  // namespace
