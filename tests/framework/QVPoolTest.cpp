#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/pool/QVPool.h"
#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/Resources.h"
#include "support/TempDir.h"

using rt::GameObject;
using rt::LogType;

namespace {

// Records what the pool did to it, with the state and parent it saw at that moment.
class RecordingRecycler : public QVRecycler {
  RT_COMPONENT(RecordingRecycler, QVRecycler, "Tests.RecordingRecycler")

 public:
  struct Call {
    std::string what;
    RECYCLE_STATE state;
    rt::Transform* parent;
  };
  std::vector<Call> calls;
  void Release() override {
    calls.push_back({"Release", State, transform()->parent()});
    QVRecycler::Release();
  }
  void Reset() override {
    calls.push_back({"Reset", State, transform()->parent()});
    QVRecycler::Reset();
  }
};

void RegisterTemplates() {
  rt::Prefabs::Register("Level", [](GameObject& root) { root.AddComponent<QVRecycler>(); });
  rt::Prefabs::Register("blockcrash", [](GameObject& root) { root.AddComponent<RecordingRecycler>(); });
  rt::Prefabs::Register("pool/portala", [](GameObject& root) { root.AddComponent<QVRecycler>(); });
  rt::Prefabs::Register("plainview", [](GameObject&) {});
}

class QVPoolTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    UseCountry("KR");
    RegisterTemplates();
    rt::Resources::SetRoot(dir_);
  }
  void TearDown() override {
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    FrameworkTest::TearDown();
  }
  void WriteSettings(const std::string& json) {
    std::ofstream(std::filesystem::path(dir_) / "QVPoolSetting.json") << json;
    rt::Resources::UnloadUnused();
  }

  nib::test::TempDir temp_{"nib_pool"};
  std::string dir_ = temp_.Path();
};

TEST_F(QVPoolTest, NamesAreComparedWithoutCase) {
  WriteSettings(R"({"moldAssets": ["Level"], "moldPath": ""})");
  GameObject* a = QVPool::GetItem("Level");
  GameObject* b = QVPool::GetItem("level");
  GameObject* c = QVPool::GetItem("LEVEL");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->name(), "Level");  // named as the call spelled it
  EXPECT_EQ(b->name(), "level");
  EXPECT_EQ(c->name(), "LEVEL");
  EXPECT_TRUE(QVPool::Contains("lEvEl"));
  EXPECT_EQ(QVPool::GetUsingItems("LeVeL").size(), 3u);
  for (GameObject* go : {a, b, c}) {
    EXPECT_TRUE(go->activeSelf());
    EXPECT_TRUE(QVPool::IsOccupied(go));
  }
}

TEST_F(QVPoolTest, AbandonedObjectIsReusedOnlyFromTheNextFrame) {
  GameObject* a = QVPool::GetItem("BlockCrash");
  ASSERT_NE(a, nullptr);
  QVPool::Abandon(a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->GetComponent<QVRecycler>()->State, RECYCLE_STATE::ABANDONED);

  GameObject* b = QVPool::GetItem("BlockCrash");  // same frame: a new copy
  EXPECT_NE(b, a);
  Frame();
  EXPECT_EQ(a->GetComponent<QVRecycler>()->State, RECYCLE_STATE::PREPARED);
  EXPECT_EQ(QVPool::GetItem("BlockCrash"), a);  // the oldest free one
  EXPECT_EQ(QVPool::GetUsingItems("BlockCrash").size(), 2u);
}

// A release during a frame's work stays out of reach for the rest of that frame, even for work that
// runs after the pool's step in the frame.
class AbandonInUpdate : public rt::Behaviour {
  RT_COMPONENT(AbandonInUpdate, rt::Behaviour, "Tests.AbandonInUpdate")

 public:
  GameObject* given = nullptr;
  GameObject* takenLate = nullptr;
  void Update() override {
    if (given) QVPool::Abandon(given);
  }
  void LateUpdate() override {
    if (given && !takenLate) takenLate = QVPool::GetItem("BlockCrash");
  }
};

TEST_F(QVPoolTest, ReleaseInsideAFrameIsNotHandedOutLaterInThatFrame) {
  GameObject* a = QVPool::GetItem("BlockCrash");
  auto* driver = GameObject::Create("driver")->AddComponent<AbandonInUpdate>();
  Frame();  // lets the driver start
  driver->given = a;
  Frame();
  ASSERT_NE(driver->takenLate, nullptr);
  EXPECT_NE(driver->takenLate, a);
  driver->given = nullptr;
  Frame();
  EXPECT_EQ(QVPool::GetItem("BlockCrash"), a);
}

TEST_F(QVPoolTest, WarmUpMakesFreeNumberedCopiesOnce) {
  WriteSettings(R"({"moldAssets": ["Level"], "moldPath": ""})");
  QVPool::WarmUpItem("Level", 30);
  std::vector<GameObject*> made;
  for (int i = 0; i < 30; ++i) made.push_back(QVPool::GetItem("Level"));
  for (int i = 0; i < 30; ++i) EXPECT_EQ(made[i]->name(), "Level_" + std::to_string(i));  // oldest first
  for (GameObject* go : made) QVPool::Abandon(go);
  Frame();

  QVPool::WarmUpItem("Level", 30);  // already 30: nothing
  QVPool::WarmUpItem("level", 10);
  EXPECT_EQ(QVPool::GetUsingItems("Level").size(), 0u);
  QVPool::WarmUpItem("Level", 32);  // numbered from 0 again
  std::vector<std::string> names;
  for (int i = 0; i < 32; ++i) names.push_back(QVPool::GetItem("Level")->name());
  EXPECT_EQ(names[30], "Level_0");
  EXPECT_EQ(names[31], "Level_1");
  EXPECT_NE(QVPool::GetItem("Level")->name(), "Level_2");  // the 33rd is a new copy named as asked
}

TEST_F(QVPoolTest, ReleaseAndResetRunInTheirPlaces) {
  GameObject* parent = GameObject::Create("board");
  auto* r = QVPool::GetItem<RecordingRecycler>("BlockCrash", parent->transform());
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->calls.size(), 1u);
  EXPECT_EQ(r->calls[0].what, "Reset");
  EXPECT_EQ(r->calls[0].parent, parent->transform());  // after the re-parenting
  EXPECT_EQ(r->calls[0].state, RECYCLE_STATE::PREPARED);  // before the state change

  QVPool::Abandon(r->gameObject());
  ASSERT_EQ(r->calls.size(), 2u);
  EXPECT_EQ(r->calls[1].what, "Release");
  EXPECT_EQ(r->calls[1].state, RECYCLE_STATE::ABANDONED);  // after the state change
  EXPECT_EQ(r->transform()->parent(), parent->transform());  // given back where it is

  Frame();
  QVPool::GetItem("BlockCrash");  // no parent: stays under the last one
  EXPECT_EQ(r->transform()->parent(), parent->transform());
  EXPECT_EQ(r->State, RECYCLE_STATE::OCCUPIED);
}

TEST_F(QVPoolTest, UsingItemsAcrossNames) {
  WriteSettings(R"({"moldAssets": ["Level", ""], "moldPath": ""})");
  GameObject* a = QVPool::GetItem("Level");
  QVPool::GetItem("BlockCrash");
  GameObject* c = QVPool::GetItem("BlockCrash");
  QVPool::Abandon(c);  // waiting for the step: still counted as in use
  EXPECT_EQ(QVPool::GetUsingItems(nullptr).size(), 3u);
  EXPECT_EQ(QVPool::GetUsingItems<RecordingRecycler>(nullptr).size(), 2u);
  EXPECT_TRUE(QVPool::GetUsingItems("Nothing").empty());
  Frame();
  EXPECT_EQ(QVPool::GetUsingItems(nullptr).size(), 2u);
  EXPECT_TRUE(QVPool::IsOccupied(a));
  EXPECT_FALSE(QVPool::IsOccupied(c));
}

TEST_F(QVPoolTest, ClearWithQueuedEntriesNeverTouchesWhatItDestroyed) {
  WriteSettings(R"({"moldAssets": ["Level"], "moldPath": ""})");
  rt::Ref<GameObject> a = QVPool::GetItem("Level");
  rt::Ref<GameObject> b = QVPool::GetItem("BlockCrash");
  QVPool::Abandon(a.get());
  QVPool::Abandon(b.get());
  ASSERT_EQ(QVPool::PendingCount(), 2);
  QVPool::Clear();
  EXPECT_EQ(QVPool::PendingCount(), 0);
  EXPECT_FALSE(QVPool::Contains("Level"));
  Frames(3);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);

  // The name that came from the settings now resolves from the prefab folder, like any new name.
  rt::LogCapture log;
  EXPECT_EQ(QVPool::GetItem("Level"), nullptr);
  EXPECT_EQ(log.Count(LogType::Exception, "/level_is_not_located"), 1);
  GameObject* again = QVPool::GetItem("BlockCrash");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(QVPool::IsOccupied(again));
}

TEST_F(QVPoolTest, ObjectsDestroyedBehindThePoolAreSkipped) {
  GameObject* holder = GameObject::Create("holder");
  GameObject* a = QVPool::GetItem("BlockCrash", holder->transform());
  QVPool::Abandon(a);
  rt::Destroy(holder);  // takes the abandoned object with it
  Frames(2);
  GameObject* b = QVPool::GetItem("BlockCrash");
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->IsDestroyed());
  QVPool::ClearPool();  // the dead entry is not destroyed twice
  Frame();
  EXPECT_TRUE(QVPool::Contains("BlockCrash"));
  EXPECT_NE(QVPool::GetItem("blockcrash"), nullptr);
}

TEST_F(QVPoolTest, MoldPathAndClearingOneName) {
  WriteSettings(R"({"moldAssets": [], "moldPath": "pool"})");
  // A mold asked for by its mixed-case name before any item of it was taken.
  EXPECT_EQ(QVPool::Instance()->GetMold("PortalA"), "pool/portala");
  rt::Ref<GameObject> a = QVPool::GetItem("PortalA");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name(), "PortalA");
  QVPool::ClearSpecificObj("PORTALA");
  Frame();
  EXPECT_FALSE(a);
  EXPECT_TRUE(QVPool::Contains("portala"));
  EXPECT_EQ(QVPool::Instance()->GetMold("PortalA"), "pool/portala");
}

TEST_F(QVPoolTest, BadInputIsLoggedAndNeutral) {
  rt::LogCapture log;
  // No settings asset: an empty pool that looks names up at their bare path.
  EXPECT_EQ(QVPool::GetItem("NoSuchThing"), nullptr);
  EXPECT_EQ(log.Count(LogType::Exception, "[ASSERT]_/nosuchthing_is_not_located"), 1);
  EXPECT_EQ(log.Count(LogType::Exception, "[ASSERT]_Can't_find_item_-_NoSuchThing"), 1);
  EXPECT_FALSE(QVPool::Contains("NoSuchThing"));
  EXPECT_EQ(QVPool::GetItem<QVRecycler>("NoSuchThing"), nullptr);
  QVPool::WarmUpItem("NoSuchThing", 3);
  EXPECT_FALSE(QVPool::Contains("NoSuchThing"));
  EXPECT_EQ(QVPool::Instance()->GetMold("Missing"), "");
  EXPECT_EQ(log.Count(LogType::Exception, "Can't_load_resource_-_Missing"), 1);

  GameObject* stray = GameObject::Create("stray");
  log.Clear();
  QVPool::Abandon(stray);
  EXPECT_EQ(log.Count(LogType::Exception, "stray_is_not_'QVRecycler'_item"), 1);
  EXPECT_TRUE(stray->activeSelf());
  EXPECT_FALSE(QVPool::IsOccupied(stray));
  EXPECT_EQ(log.Count(LogType::Error, "stray"), 1);
  QVPool::Abandon(nullptr);

  // A template without a recycler: asserted, and its copies are still managed.
  log.Clear();
  GameObject* plain = QVPool::GetItem("PlainView");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(log.Count(LogType::Exception, "plainview_has_not_'QVRecycler'"), 1);
  EXPECT_TRUE(QVPool::IsOccupied(plain));
}

TEST_F(QVPoolTest, TypedRequestsReturnTheObjectsFirstComponentOfThatType) {
  // The pool manages an object by its first recycler; a typed request still answers for the whole object.
  rt::Prefabs::Register("twofold", [](GameObject& root) {
    root.AddComponent<QVRecycler>();
    root.AddComponent<RecordingRecycler>();
  });
  auto* second = QVPool::GetItem<RecordingRecycler>("TwoFold");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second, second->gameObject()->GetComponent<RecordingRecycler>());
  EXPECT_EQ(second->State, RECYCLE_STATE::PREPARED);  // the pool's state lives on the first recycler
  EXPECT_TRUE(QVPool::IsOccupied(second->gameObject()));

  auto* first = QVPool::GetItem<QVRecycler>("TwoFold");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, first->gameObject()->GetComponent<QVRecycler>());
  EXPECT_NE(first->gameObject(), second->gameObject());

  rt::Transform* t = QVPool::GetItem<rt::Transform>("BlockCrash");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(QVPool::IsOccupied(t->gameObject()));
  // A type the object lacks: nothing comes back, yet the object is handed out.
  rt::LogCapture log;  // the template's missing recycler is asserted
  EXPECT_EQ(QVPool::GetItem<RecordingRecycler>("PlainView"), nullptr);
  const std::vector<GameObject*> using_ = QVPool::GetUsingItems("PlainView");
  ASSERT_EQ(using_.size(), 1u);
  EXPECT_TRUE(QVPool::IsOccupied(using_[0]));
}

TEST_F(QVPoolTest, StepSurvivesTheRunnerGoing) {
  GameObject* a = QVPool::GetItem("BlockCrash");
  Pallomir::TaskRunner::Instance()->Destroy();
  QVPool::Abandon(a);  // the pool starts its step again on the new runner
  Frame();
  EXPECT_EQ(QVPool::GetItem("BlockCrash"), a);
}

}  // namespace
