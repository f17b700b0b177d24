// The plain keeper of copies of one prefab: inactive copies at start, the first free one handed out, new
// copies when none is free, and the count of free copies after each hand-out and return.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/pool/ObjectRecycler.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/Transform.h"

namespace {

// Registers an empty prefab named "bubble" for the length of one test and takes it out again,
// since the registry is shared between tests. A recycler finds its prefab by this name, so the
// registration has to come before any recycler is built.
class ObjectRecyclerTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    rt::Prefabs::Register("bubble", [](rt::GameObject&) {});
  }
  void TearDown() override {
    rt::Prefabs::Unregister("bubble");
    FrameworkTest::TearDown();
  }
  // Records every change event of a recycler.
  void Watch(ObjectRecycler& recycler) {
    // The handler holds the fixture's this pointer; that is sound because the recyclers are locals
    // of the test bodies and go away before the fixture.
    recycler.onObjectRecyclerChanged.Add([this](int available, int total) { events.emplace_back(available, total); });
  }
  std::vector<std::pair<int, int>> events;
};

TEST_F(ObjectRecyclerTest, HandsOutTheFirstFreeCopyAndGrowsWhenAllAreInUse) {
  ObjectRecycler recycler("bubble", 3);
  ASSERT_EQ(recycler.objectList.size(), 3u);
  for (auto& o : recycler.objectList) EXPECT_FALSE(o->activeSelf());
  // Watching starts after construction, so the list holds only hand-outs and returns.
  Watch(recycler);

  rt::GameObject* first = recycler.nextFree();
  EXPECT_EQ(first, recycler.objectList[0].get());
  EXPECT_TRUE(first->activeSelf());
  recycler.nextFree();
  recycler.nextFree();
  rt::GameObject* fourth = recycler.nextFree();
  ASSERT_EQ(recycler.objectList.size(), 4u) << "a new copy when every copy is in use";
  EXPECT_EQ(fourth, recycler.objectList[3].get());
  EXPECT_TRUE(fourth->activeSelf());

  recycler.freeObject(recycler.objectList[1].get());
  EXPECT_FALSE(recycler.objectList[1]->activeSelf());
  EXPECT_EQ(recycler.nextFree(), recycler.objectList[1].get()) << "a freed copy is handed out again";
  // Pairs of free copies and total. Three hand-outs leave 2, 1 and 0 of 3; the fourth adds a copy
  // that is in use at once, so 0 of 4; the return gives 1 of 4 and the next hand-out 0 of 4.
  EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{2, 3}, {1, 3}, {0, 3}, {0, 4}, {1, 4}, {0, 4}}));

  events.clear();
  recycler.freeAll();
  for (auto& o : recycler.objectList) EXPECT_FALSE(o->activeSelf());
  EXPECT_TRUE(events.empty()) << "freeAll fires no event";
}

TEST_F(ObjectRecyclerTest, InitWithAParentAndTheEmptyStart) {
  rt::GameObject* holder = rt::GameObject::Create("holder");
  ObjectRecycler recycler;
  EXPECT_TRUE(recycler.objectList.empty());
  // A recycler built without arguments makes no copies until Init, which reads these two fields.
  recycler.objectToRecycle = "bubble";
  recycler.totalObjectsAtStart = 2;
  recycler.Init(holder->transform());
  ASSERT_EQ(recycler.objectList.size(), 2u);
  for (auto& o : recycler.objectList) EXPECT_EQ(o->transform()->parent(), holder->transform());
  // New copies go under the same parent.
  recycler.nextFree();
  recycler.nextFree();
  // Both copies are in use, so this third request has to make a new one.
  rt::GameObject* extra = recycler.nextFree();
  EXPECT_EQ(extra->transform()->parent(), holder->transform());
  // Init again starts a fresh list.
  recycler.Init();
  // The three copies held before are replaced, not added to, hence 2 and not 5.
  EXPECT_EQ(recycler.objectList.size(), 2u);
}

TEST_F(ObjectRecyclerTest, APrefabThatCannotBeCopiedGivesNoneWithAnError) {
  ObjectRecycler recycler("missing", 2);
  EXPECT_TRUE(recycler.objectList.empty());
  // The capture starts after construction, so only errors from the hand-out itself are counted.
  rt::LogCapture log;
  EXPECT_EQ(recycler.nextFree(), nullptr);
  EXPECT_GE(log.Count(rt::LogType::Error, "ObjectRecycler : cannot copy 'missing'"), 1);
}

}  // namespace
