// The frame's callback phases visit only the behaviours that have the callback: whatever a class
// overrides (publicly or not, itself or through a base, with or without a type name of its own) is
// still called, in enable order, and a behaviour without per-frame callbacks is on no phase's list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/RuntimeFixture.h"
#include "runtime/detail/WorldState.h"

namespace {

std::vector<std::string> g_calls;

class Idle : public rt::Behaviour {
  RT_COMPONENT(Idle, rt::Behaviour, "Test.Walk.Idle")
};

class Late : public rt::Behaviour {
  RT_COMPONENT(Late, rt::Behaviour, "Test.Walk.Late")
 private:
  void LateUpdate() override { g_calls.push_back("late"); }
};

class Updating : public rt::Behaviour {
  RT_COMPONENT(Updating, rt::Behaviour, "Test.Walk.Updating")
 public:
  const char* name = "update";
  void Update() override { g_calls.push_back(name); }
};

// Overrides through its base only, with a name of its own.
class UpdatingChild : public Updating {
  RT_COMPONENT(UpdatingChild, Updating, "Test.Walk.UpdatingChild")
 public:
  void OnGUI() override { g_calls.push_back("gui"); }
};

// No name of its own: it answers with its base's type, which does not know this override.
class Unnamed : public Idle {
 public:
  void Update() override { g_calls.push_back("unnamed"); }
  void FixedUpdate() override { g_calls.push_back("fixed"); }
};

class Toggler : public rt::Behaviour {
  RT_COMPONENT(Toggler, rt::Behaviour, "Test.Walk.Toggler")
 public:
  rt::Behaviour* enable = nullptr;
  rt::Behaviour* disable = nullptr;
  void Update() override {
    g_calls.push_back("toggler");
    if (enable) enable->SetEnabled(true);
    if (disable) disable->SetEnabled(false);
    enable = disable = nullptr;
  }
};

class FrameWalkTest : public RuntimeTest {
 protected:
  template <class T>
  static T* Add(const char* name) {
    return rt::GameObject::Create(name)->AddComponent<T>();
  }
};

TEST_F(FrameWalkTest, EveryOverrideIsCalledInEnableOrderAndIdleBehavioursAreOnNoList) {
  g_calls.clear();
  for (int i = 0; i < 50; ++i) Add<Idle>("idle");
  Add<Updating>("a")->name = "a";
  Add<Late>("late");
  Add<UpdatingChild>("child")->name = "child";
  Add<Unnamed>("unnamed");
  Add<Updating>("b")->name = "b";
  Frame(0.02);  // the starts: no fixed step before them
  g_calls.clear();
  Frame(0.02);  // exactly one fixed step
  EXPECT_EQ(g_calls, (std::vector<std::string>{"fixed", "a", "child", "unnamed", "b", "late", "gui"}));
  const auto& phases = rt::detail::W().phases;
  EXPECT_EQ(phases[0].size(), 1u);  // the unnamed one might have any callback
  EXPECT_EQ(phases[1].size(), 4u);
  EXPECT_EQ(phases[2].size(), 2u);
  EXPECT_EQ(phases[3].size(), 2u);
}

// Enabled during a phase: from the next frame on. Disabled or destroyed during it: not called again.
TEST_F(FrameWalkTest, ChangesDuringAPhaseReachTheLists) {
  g_calls.clear();
  auto* toggler = Add<Toggler>("toggler");
  auto* later = Add<Updating>("later");
  later->name = "later";
  auto* waiting = Add<Updating>("waiting");
  waiting->name = "waiting";
  waiting->SetEnabled(false);
  Frame();
  g_calls.clear();
  toggler->enable = waiting;
  toggler->disable = later;
  Frame();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"toggler"}));
  g_calls.clear();
  Frame();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"toggler", "waiting"}));
  later->SetEnabled(true);
  rt::Destroy(waiting->gameObject());  // at the frame's end
  g_calls.clear();
  Frames(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"toggler", "waiting", "later", "toggler", "later"}));
}

}  // namespace
