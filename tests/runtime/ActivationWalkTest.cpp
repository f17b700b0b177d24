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
  std::function<void()> onEnable, onDisable;  // each runs once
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

}  // namespace
