// Activation and deactivation walk an object's components and children while their callbacks run.
// A callback may walk other trees meanwhile (those walks share the world's scratch lists, so a big
// nested walk moves them under the outer one) or change the tree being walked.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "RuntimeFixture.h"
#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"

namespace {

std::vector<std::string> g_log;

class Hook : public rt::Behaviour {
  RT_COMPONENT(Hook, rt::Behaviour, "Tests.ActivationHook")
 public:
  std::string label;
  std::function<void()> onAwake, onEnable, onDisable;  // each runs once
  void Awake() override {
    if (onAwake) std::exchange(onAwake, nullptr)();
  }
  void OnEnable() override {
    g_log.push_back(label + "+");
    if (onEnable) std::exchange(onEnable, nullptr)();
  }
  void OnDisable() override {
    g_log.push_back(label + "-");
    if (onDisable) std::exchange(onDisable, nullptr)();
  }
};

Hook* AddHook(rt::GameObject* go, const std::string& label) {
  auto* h = go->AddComponent<Hook>();
  h->label = label;
  return h;
}

class ActivationWalkTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    g_log.clear();
  }
  // An inactive root with hooked children "<name>0".."<name>(n-1)"; the root's own hook is `name`.
  static rt::GameObject* Tree(const std::string& name, int children, std::vector<Hook*>* hooks = nullptr) {
    auto* root = rt::GameObject::Create(name);
    root->SetActive(false);
    Hook* h = AddHook(root, name);
    if (hooks) hooks->push_back(h);
    for (int i = 0; i < children; ++i) {
      auto* child = rt::GameObject::Create(name + std::to_string(i), root->transform());
      h = AddHook(child, name + std::to_string(i));
      if (hooks) hooks->push_back(h);
    }
    return root;
  }
  static std::vector<std::string> Labels(const std::string& name, int children, const char* sign) {
    std::vector<std::string> out{name + sign};
    for (int i = 0; i < children; ++i) out.push_back(name + std::to_string(i) + sign);
    return out;
  }
};

// A child's OnEnable switches a big tree on (its walk grows the shared lists past what the outer
// walk had) and destroys a later sibling at once: the outer walk goes on with the siblings that are
// left, in order. The same holds for the way off.
TEST_F(ActivationWalkTest, CallbacksWalkOtherTreesAndChangeTheOneBeingWalked) {
  std::vector<Hook*> a;
  auto* treeA = Tree("A", 3, &a);
  auto* treeB = Tree("B", 40);
  a[1]->onEnable = [treeA, treeB] {
    treeB->SetActive(true);
    rt::DestroyImmediate(treeA->transform()->children()[1]->gameObject());
  };
  a[1]->onDisable = [treeB] { treeB->SetActive(false); };
  g_log.clear();

  treeA->SetActive(true);
  std::vector<std::string> expected{"A+", "A0+"};
  for (const auto& s : Labels("B", 40, "+")) expected.push_back(s);
  expected.push_back("A2+");
  EXPECT_EQ(g_log, expected);

  g_log.clear();
  treeA->SetActive(false);
  expected = {"A-", "A0-"};
  for (const auto& s : Labels("B", 40, "-")) expected.push_back(s);
  expected.push_back("A2-");
  EXPECT_EQ(g_log, expected);
  EXPECT_FALSE(treeB->activeInHierarchy());
}

// An OnEnable that switches its own root off ends the walk there: the children after it never
// enable, and those enabled so far are disabled by the nested walk.
TEST_F(ActivationWalkTest, ACallbackThatDeactivatesTheRootEndsTheWalk) {
  std::vector<Hook*> a;
  auto* treeA = Tree("A", 3, &a);
  a[1]->onEnable = [treeA] { treeA->SetActive(false); };
  g_log.clear();
  treeA->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"A+", "A0+", "A-", "A0-"}));
  g_log.clear();
  treeA->SetActive(true);  // the hook ran once: the whole tree enables now
  EXPECT_EQ(g_log, Labels("A", 3, "+"));
}

// On one object, a callback of one behaviour that switches the object off or destroys it leaves
// the behaviours after it off; a component destroyed by an earlier one is passed over. Both on the
// first activation (the behaviours wake then) and on a later one (a pooled object's way).
TEST_F(ActivationWalkTest, ACallbackOnTheObjectStopsTheBehavioursAfterIt) {
  enum class Step { AwakeSwitchesOff, EnableSwitchesOff, EnableDestroysTheNext, EnableDestroysTheObject };
  struct Case {
    Step step;
    bool awokenBefore;
    std::vector<std::string> log;
  };
  std::vector<Case> cases = {{Step::AwakeSwitchesOff, false, {}}};
  for (bool awoken : {false, true}) {
    cases.push_back({Step::EnableSwitchesOff, awoken, {"a+", "a-"}});
    cases.push_back({Step::EnableDestroysTheNext, awoken, {"a+", "c+"}});
    cases.push_back({Step::EnableDestroysTheObject, awoken, {"a+", "a-"}});
  }
  for (const Case& c : cases) {
    auto* go = rt::GameObject::Create("o");
    go->SetActive(false);
    Hook* a = AddHook(go, "a");
    Hook* b = AddHook(go, "b");
    AddHook(go, "c");
    if (c.awokenBefore) {
      go->SetActive(true);
      go->SetActive(false);
    }
    g_log.clear();
    switch (c.step) {
      case Step::AwakeSwitchesOff: a->onAwake = [go] { go->SetActive(false); }; break;
      case Step::EnableSwitchesOff: a->onEnable = [go] { go->SetActive(false); }; break;
      case Step::EnableDestroysTheNext: a->onEnable = [b] { rt::DestroyImmediate(b); }; break;
      case Step::EnableDestroysTheObject: a->onEnable = [go] { rt::DestroyImmediate(go); }; break;
    }
    go->SetActive(true);
    EXPECT_EQ(g_log, c.log) << "case " << static_cast<int>(c.step) << (c.awokenBefore ? ", awoken before" : "");
  }
}

}  // namespace
