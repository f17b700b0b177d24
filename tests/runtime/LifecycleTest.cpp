/*
 * Drives objects and behaviours through frames and compares the order of their hooks with a shared
 * text log. The recording behaviours append one entry per hook, and tests clear the log right
 * before the step they check, so the expected lists hold only what that step caused. Within a
 * frame, waiting Starts come before every Update, fixed steps come before Update, routines run
 * between Update and LateUpdate, and objects marked by Destroy go last. Enabling, disabling and
 * activating call their hooks at once, outside any frame. The last part sends application events
 * to a log of its own.
 */
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/Time.h"

namespace {

// Shared by all tests here, because the behaviours have no link to the fixture. SetUp has to clear
// it, or entries from one test would show up in the next.
std::vector<std::string> g_log;
// Off unless a test asks for it: how many fixed steps a frame has depends on the time it covers,
// which would make the other expected lists vary.
bool g_recordFixed = false;

class Recorder : public rt::Behaviour {
  // The quoted name is the one the lookup by text uses, as in AddComponent("Tests.Recorder").
  RT_COMPONENT(Recorder, rt::Behaviour, "Tests.Recorder")
 public:
  // On an active object this is set too late for Awake and OnEnable, which run inside
  // AddComponent, so those two entries carry the default "R".
  std::string tagText = "R";
  void Rec(const char* hook) { g_log.push_back(tagText + "." + hook); }
  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); }
  void Update() override { Rec("Update"); }
  void LateUpdate() override { Rec("LateUpdate"); }
  void FixedUpdate() override {
    if (g_recordFixed) Rec("FixedUpdate");
  }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override { Rec("OnDestroy"); }
};

class RoutineRecorder : public rt::Behaviour {
  RT_COMPONENT(RoutineRecorder, rt::Behaviour, "Tests.RoutineRecorder")
 public:
  void Start() override { StartCoroutine(Loop()); }
  void LateUpdate() override { g_log.push_back("LateUpdate"); }
  rt::Routine Loop() {
    for (;;) {
      // Waiting comes before logging, so the first entry appears one frame after Start has started
      // the routine.
      co_yield nullptr;
      g_log.push_back("Routine");
    }
  }
};

class LifecycleTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    g_log.clear();
    g_recordFixed = false;
  }
};

TEST_F(LifecycleTest, FrameOrderOfTheHooks) {
  g_recordFixed = true;
  auto* go = rt::GameObject::Create("a");
  go->AddComponent<Recorder>();
  EXPECT_EQ(g_log, (std::vector<std::string>{"R.Awake", "R.OnEnable"})) << "Awake and OnEnable run on add";
  g_log.clear();

  Frame(0.016);  // less than one fixed step of 0.02
  EXPECT_EQ(g_log, (std::vector<std::string>{"R.Start", "R.Update", "R.LateUpdate"}));
  g_log.clear();
  Frame(0.05);  // 0.016 carried + 0.05 = three fixed steps, 0.006 carried on
  EXPECT_EQ(g_log, (std::vector<std::string>{"R.FixedUpdate", "R.FixedUpdate", "R.FixedUpdate", "R.Update", "R.LateUpdate"}));
  g_log.clear();
  // The carried 0.006 plus 0.01 makes 0.016, still less than 0.02, so this frame has no fixed
  // step.
  Frame(0.01);
  EXPECT_EQ(g_log, (std::vector<std::string>{"R.Update", "R.LateUpdate"}));
  g_log.clear();

  rt::Destroy(go);
  EXPECT_TRUE(g_log.empty()) << "Destroy waits for the end of the frame";
  // The marked object still gets a full frame of hooks. OnDisable and OnDestroy follow LateUpdate,
  // in that order.
  Frame(0.001);
  EXPECT_EQ(g_log, (std::vector<std::string>{"R.Update", "R.LateUpdate", "R.OnDisable", "R.OnDestroy"}));
}

TEST_F(LifecycleTest, RoutinesRunAfterUpdateAndBeforeLateUpdate) {
  rt::GameObject::Create("r")->AddComponent<RoutineRecorder>();
  Frame();  // Start starts the routine, which waits a frame
  g_log.clear();
  Frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"Routine", "LateUpdate"}));
}

TEST_F(LifecycleTest, StartRunsOnceEvenWhenReEnabled) {
  auto* r = rt::GameObject::Create("a")->AddComponent<Recorder>();
  Frame();
  // Both calls run their hooks at once, so the log is cleared only after them. What is left to
  // check is that the next frame brings no second Start.
  r->SetEnabled(false);
  r->SetEnabled(true);
  g_log.clear();
  Frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"R.Update", "R.LateUpdate"}));
}

TEST_F(LifecycleTest, BehavioursToggledBeforeTheirStartStillStartOnceWhenEnabled) {
  // Enabled and disabled within one frame, as pooled objects are, in an order unlike the queue's.
  std::vector<Recorder*> rs;
  for (const char* n : {"a", "b", "c", "d"}) {
    auto* r = rt::GameObject::Create(n)->AddComponent<Recorder>();
    r->tagText = n;
    rs.push_back(r);
  }
  // The queue starts as a, b, c, d. Disabling c and deactivating d takes them out, and a goes off
  // and on again, which puts it behind b. That leaves b, a as the order of the Starts.
  rs[2]->SetEnabled(false);
  rs[0]->SetEnabled(false);
  rs[0]->SetEnabled(true);
  rs[3]->gameObject()->SetActive(false);
  g_log.clear();
  Frame();
  std::vector<std::string> starts;
  for (auto& l : g_log)
    if (l.find(".Start") != std::string::npos) starts.push_back(l);
  EXPECT_EQ(starts, (std::vector<std::string>{"b.Start", "a.Start"}));
  g_log.clear();
  // Both re-enter the queue in the order they are switched on, so c starts before d. The Starts of
  // b and a must not appear again.
  rs[2]->SetEnabled(true);
  rs[3]->gameObject()->SetActive(true);
  Frame();
  starts.clear();
  for (auto& l : g_log)
    if (l.find(".Start") != std::string::npos) starts.push_back(l);
  EXPECT_EQ(starts, (std::vector<std::string>{"c.Start", "d.Start"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenFirstActivated) {
  auto* go = rt::GameObject::Create("a");
  go->SetActive(false);
  // Adding to an inactive object runs no hook at all, and a frame doesn't change that. Awake is
  // held back until the first activation, where it runs right away together with OnEnable.
  go->AddComponent<Recorder>();
  Frame();
  EXPECT_TRUE(g_log.empty());
  go->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"R.Awake", "R.OnEnable"}));
  go->SetActive(false);
  EXPECT_EQ(g_log.back(), "R.OnDisable");
}

TEST_F(LifecycleTest, ParentDeactivationReachesActiveDescendantsOnly) {
  auto* parent = rt::GameObject::Create("p");
  auto* child = rt::GameObject::Create("c", parent->transform());
  auto* hidden = rt::GameObject::Create("h", parent->transform());
  child->AddComponent<Recorder>()->tagText = "C";
  hidden->AddComponent<Recorder>()->tagText = "H";
  // This already calls the OnDisable of H, and the clear below removes the entry. When the parent
  // goes off, H isn't told a second time.
  hidden->SetActive(false);
  g_log.clear();
  parent->SetActive(false);
  EXPECT_EQ(g_log, (std::vector<std::string>{"C.OnDisable"}));
  // The child's own flag is untouched by the parent. Only the combined state, which takes the
  // parents into account, becomes false.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
}

// An Update that destroys a later sibling and adds a new behaviour: the sibling still gets this
// frame's Update; the new one starts next frame, once.
class Mutator : public rt::Behaviour {
  RT_COMPONENT(Mutator, rt::Behaviour, "Tests.Mutator")
 public:
  // A plain pointer that has to name a live object when armed is set, since Update hands it to
  // Destroy.
  rt::GameObject* victim = nullptr;
  bool armed = false;
  void Update() override {
    g_log.push_back("M.Update");
    if (!armed) return;
    // Disarmed before the changes, so one arming gives one destroy and one new component however
    // many frames follow.
    armed = false;
    rt::Destroy(victim);
    gameObject()->AddComponent<Recorder>()->tagText = "New";
  }
};

TEST_F(LifecycleTest, ChangingTheListsWhileWalkingThem) {
  // Created before the victim, so its Update runs first and the change happens while the victim's
  // Update is still to come.
  auto* m = rt::GameObject::Create("m")->AddComponent<Mutator>();
  auto* victim = rt::GameObject::Create("v");
  victim->AddComponent<Recorder>()->tagText = "V";
  m->victim = victim;
  // Gets the first Starts out of the way, so the next frame's log shows only what the change
  // caused.
  Frame();
  m->armed = true;
  g_log.clear();
  // The destroyed V still gets Update and LateUpdate. The new Recorder gets neither in this frame,
  // as it hasn't started: the lists being walked must take additions without visiting them early.
  Frame();
  // Awake and OnEnable run inside AddComponent, before the caller names the new one.
  EXPECT_EQ(g_log, (std::vector<std::string>{"M.Update", "R.Awake", "R.OnEnable", "V.Update", "V.LateUpdate",
                                             "V.OnDisable", "V.OnDestroy"}));
  g_log.clear();
  Frame();
  // The Start of the new component comes even before the Update of the older one, because waiting
  // Starts are finished before the first Update.
  EXPECT_EQ(g_log, (std::vector<std::string>{"New.Start", "M.Update", "New.Update", "New.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyedObjectReadsNullAfterTheFrameAndChildrenGoFirst) {
  auto* parent = rt::GameObject::Create("p");
  parent->AddComponent<Recorder>()->tagText = "P";
  auto* child = rt::GameObject::Create("c", parent->transform());
  child->AddComponent<Recorder>()->tagText = "C";
  // These references turn false once their target is destroyed. The plain pointers parent and
  // child don't change, so they must not be used after the frame that destroys them.
  rt::Ref<rt::GameObject> pRef(parent), cRef(child);
  rt::Ref<Recorder> rRef(child->GetComponent<Recorder>());
  Frame();
  g_log.clear();
  rt::Destroy(parent);
  EXPECT_TRUE(pRef) << "still alive until the frame ends";
  Frame();
  EXPECT_FALSE(pRef);
  EXPECT_FALSE(cRef);
  EXPECT_FALSE(rRef);
  // The frame's Update and LateUpdate entries come first, so only the last four are compared. The
  // whole tree is disabled before anything in it is destroyed, and the child goes before its
  // parent in both rounds.
  std::vector<std::string> tail(g_log.end() - 4, g_log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"C.OnDisable", "P.OnDisable", "C.OnDestroy", "P.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyImmediateAndDelayedDestroy) {
  auto* a = rt::GameObject::Create("a");
  rt::Ref<rt::GameObject> ra(a);
  // Takes effect inside the call, so the reference is already empty without a frame.
  rt::DestroyImmediate(a);
  EXPECT_FALSE(ra);
  auto* b = rt::GameObject::Create("b");
  rt::Ref<rt::GameObject> rb(b);
  rt::Destroy(b, 0.5f);
  Frames(20, 0.02);  // 0.4 s
  EXPECT_TRUE(rb);
  // 26 frames of 0.02 make 0.52 s, just past the delay of 0.5 s, while the 0.4 s before it were
  // too short.
  Frames(6, 0.02);
  EXPECT_FALSE(rb);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  auto* go = rt::GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  rt::Destroy(r);
  Frame();
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_NE(go->transform(), nullptr);
  rt::LogCapture log;
  // The transform can't be removed on its own: the request is refused with one logged error.
  rt::Destroy(go->transform());
  EXPECT_EQ(log.Count(rt::LogType::Error), 1);
}

TEST_F(LifecycleTest, AddComponentByNameAndUnknownNames) {
  auto* go = rt::GameObject::Create("a");
  EXPECT_NE(dynamic_cast<Recorder*>(go->AddComponent("Tests.Recorder")), nullptr);
  // This adds a second Recorder to the same object, so having one already is no obstacle.
  EXPECT_NE(dynamic_cast<Recorder*>(go->AddComponent("Recorder")), nullptr) << "short names work when unambiguous";
  // The type reports its full name, whichever form was used to add it.
  EXPECT_EQ(go->GetComponent<Recorder>()->GetTypeName(), "Tests.Recorder");
  rt::LogCapture log;
  EXPECT_EQ(go->AddComponent("No.Such.Type"), nullptr);
  EXPECT_EQ(log.Count(rt::LogType::Error, "No.Such.Type"), 1);
}

TEST_F(LifecycleTest, PrefabWakesAfterItIsBuiltAndUnknownPrefabIsNull) {
  // The builder runs while hooks are held back. Tags set in it are therefore in place when the
  // hooks run, and the log reads "Root.Awake", where a plain AddComponent on an active object
  // would give "R.Awake". Afterwards the root wakes and is enabled before its child.
  rt::Prefabs::Register("Thing", [](rt::GameObject& root) {
    root.AddComponent<Recorder>()->tagText = "Root";
    g_log.push_back("built-root");
    rt::GameObject::Create("child", root.transform())->AddComponent<Recorder>()->tagText = "Child";
    g_log.push_back("built-child");
  });
  auto* go = rt::Instantiate("Thing");
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->name(), "Thing(Clone)");
  EXPECT_EQ(g_log, (std::vector<std::string>{"built-root", "built-child", "Root.Awake", "Root.OnEnable", "Child.Awake",
                                             "Child.OnEnable"}));
  rt::LogCapture log;
  // A name that was never registered gives null and one error that contains the name, so callers
  // have to check the result.
  EXPECT_EQ(rt::Instantiate("Nothing"), nullptr);
  EXPECT_EQ(log.Count(rt::LogType::Error, "Nothing"), 1);
}

TEST_F(LifecycleTest, SearchesByNameSubstringAndType) {
  auto* root = rt::GameObject::Create("Root");
  auto* a = rt::GameObject::Create("PanelA", root->transform());
  auto* b = rt::GameObject::Create("PanelB", root->transform());
  auto* deep = rt::GameObject::Create("Deep", a->transform());
  deep->AddComponent<Recorder>();
  b->SetActive(false);
  EXPECT_EQ(rt::GameObject::Find("Deep"), deep);
  EXPECT_EQ(rt::GameObject::Find("Root/PanelA/Deep"), deep);
  EXPECT_EQ(rt::GameObject::Find("PanelB"), nullptr) << "inactive objects are not found";
  // PanelB is inactive, so PanelA is the only match.
  EXPECT_EQ(rt::GameObject::FindObjectsContaining("Panel").size(), 1u);
  EXPECT_EQ(root->transform()->Find("PanelB")->gameObject(), b) << "child lookup sees inactive children";
  EXPECT_EQ(root->FindInChildren("Deep"), deep);
  EXPECT_EQ(rt::FindObjectOfType<Recorder>(), deep->GetComponent<Recorder>());
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), deep->GetComponent<Recorder>());
  // The search begins at the object itself, so it finds deep's own transform and not the one of
  // its parent.
  EXPECT_EQ(deep->GetComponentInParent<rt::Transform>(), deep->transform());
  // The kept-list form clears what the list held and answers as the returning form does.
  auto* hidden = b->AddComponent<Recorder>();
  // Filled with stale entries on purpose: if the call appended instead of replacing, the
  // comparisons below would fail.
  std::vector<Recorder*> kept{hidden, hidden};
  root->GetComponentsInChildren<Recorder>(kept);
  EXPECT_EQ(kept, root->GetComponentsInChildren<Recorder>());
  EXPECT_EQ(kept, std::vector<Recorder*>{deep->GetComponent<Recorder>()});
  // The flag adds components on inactive objects, which brings in the one on PanelB, after deep
  // because PanelA comes before PanelB.
  root->GetComponentsInChildren<Recorder>(kept, true);
  EXPECT_EQ(kept, (std::vector<Recorder*>{deep->GetComponent<Recorder>(), hidden}));
}

TEST_F(LifecycleTest, InstanceIdsAreUnique) {
  auto* a = rt::GameObject::Create("a");
  auto* b = rt::GameObject::Create("b");
  EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
  // Objects and components draw from the same set of ids, so an object and its own transform never
  // share one.
  EXPECT_NE(a->GetInstanceID(), a->transform()->GetInstanceID());
}

}  // namespace

namespace {

std::vector<std::string> g_appEvents;

class AppEvents : public rt::Behaviour {
  RT_COMPONENT(AppEvents, rt::Behaviour, "Tests.AppEvents")
 public:
  void OnApplicationPause(bool p) override { g_appEvents.push_back(name() + (p ? ".pause" : ".resume")); }
  void OnApplicationFocus(bool f) override { g_appEvents.push_back(name() + (f ? ".focus" : ".blur")); }
  void OnApplicationQuit() override { g_appEvents.push_back(name() + ".quit"); }
};

// The base fixture knows nothing of the event log, so the test clears it itself.
class ApplicationEventsTest : public RuntimeTest {};

TEST_F(ApplicationEventsTest, PauseFocusAndQuitReachEveryLiveBehaviour) {
  g_appEvents.clear();
  rt::GameObject::Create("a")->AddComponent<AppEvents>();
  rt::GameObject::Create("b")->AddComponent<AppEvents>();
  // This one must stay out of the whole log: an inactive object isn't told about pause, focus or
  // quit.
  rt::GameObject::Create("off")->AddComponent<AppEvents>()->gameObject()->SetActive(false);
  rt::Application::Pause(true);
  EXPECT_TRUE(rt::Application::isPaused());
  rt::Application::Pause(false);
  rt::Application::Focus(false);
  EXPECT_FALSE(rt::Application::isFocused());
  // Quit is sent while the objects are still alive, since the hook reads the object's name. Only
  // then are they destroyed.
  rt::Application::Shutdown();
  // One event reaches a and b, in the order they were created, before the next event is sent.
  EXPECT_EQ(g_appEvents, (std::vector<std::string>{"a.pause", "b.pause", "a.resume", "b.resume", "a.blur", "b.blur",
                                                   "a.quit", "b.quit"}));
  EXPECT_TRUE(rt::GameObject::FindObjectsContaining("").empty()) << "shutdown destroys every object";
}

}  // namespace
