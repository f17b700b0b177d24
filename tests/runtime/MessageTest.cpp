/*
 * Checks calling component methods by name. Each component class lists its handlers in an
 * RT_MESSAGES table; SendMessage runs the matching ones on one object, BroadcastMessage also goes
 * down to active children, and Invoke calls a handler after a delay. Handlers append a line to the
 * shared g_calls, so the tests can compare both which handlers ran and in what order.
 */
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"

namespace {

std::vector<std::string> g_calls;

class Screen : public rt::Behaviour {
  RT_COMPONENT(Screen, rt::Behaviour, "Tests.Screen")
 public:
  // The line starts with the object's name, not the class's, so two components on "s" write the
  // same text.
  void OnEnterScene(int level) { g_calls.push_back(name() + ".Enter:" + std::to_string(level)); }
  void OnEscape() { g_calls.push_back(name() + ".Escape"); }
  void Tick() { g_calls.push_back(name() + ".Tick"); }
};
RT_MESSAGES(Screen, {"OnEnterScene", &Screen::OnEnterScene}, {"OnEscape", &Screen::OnEscape}, {"Tick", &Screen::Tick});

class SpecialScreen : public Screen {
  RT_COMPONENT(SpecialScreen, Screen, "Tests.SpecialScreen")
 public:
  void OnCurtainActive(bool on) { g_calls.push_back(name() + ".Curtain:" + (on ? "on" : "off")); }
};
// Lists only the handler this class adds; those of Screen are still found through the base class.
RT_MESSAGES(SpecialScreen, {"OnCurtainActive", &SpecialScreen::OnCurtainActive});

class MessageTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // The list is a global that outlives each test, so calls left by an earlier one must go first.
    g_calls.clear();
  }
};

TEST_F(MessageTest, OneMessageReachesEveryAnsweringComponent) {
  auto* go = rt::GameObject::Create("s");
  go->AddComponent<Screen>();
  go->AddComponent<SpecialScreen>();
  go->SendMessage("OnEnterScene", 7);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"s.Enter:7", "s.Enter:7"})) << "handlers are inherited";
  g_calls.clear();
  go->SendMessage("OnCurtainActive", true);
  EXPECT_EQ(g_calls, std::vector<std::string>{"s.Curtain:on"});
}

TEST_F(MessageTest, RequireLogsAMissingReceiverDontRequireStaysQuiet) {
  auto* go = rt::GameObject::Create("s");
  rt::LogCapture log;
  go->SendMessage("Nobody", {}, rt::SendMessageOptions::DontRequireReceiver);
  EXPECT_TRUE(log.Lines().empty());
  // Without options a receiver is required, so the unanswered message logs exactly one error.
  go->SendMessage("Nobody");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "SendMessage Nobody has no receiver!");
  EXPECT_EQ(log.Lines()[0].type, rt::LogType::Error);
}

TEST_F(MessageTest, ParameterlessHandlerReceivesAMessageSentWithOne) {
  auto* go = rt::GameObject::Create("s");
  go->AddComponent<Screen>();
  // The handler takes no parameter, so the string is dropped and no type mismatch arises.
  go->SendMessage("OnEscape", std::string("ignored"));
  EXPECT_EQ(g_calls, std::vector<std::string>{"s.Escape"});
}

TEST_F(MessageTest, BroadcastSkipsInactiveChildren) {
  auto* root = rt::GameObject::Create("root");
  root->AddComponent<Screen>();
  auto* on = rt::GameObject::Create("on", root->transform());
  on->AddComponent<Screen>();
  auto* off = rt::GameObject::Create("off", root->transform());
  off->AddComponent<Screen>();
  // "deep" is active itself but sits under "off", so the broadcast must pass it over along with
  // its parent.
  rt::GameObject::Create("deep", off->transform())->AddComponent<Screen>();
  off->SetActive(false);
  root->BroadcastMessage("OnEscape");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"root.Escape", "on.Escape"}));
}

TEST_F(MessageTest, InvokeCallsLaterUnlessCancelledOrDestroyed) {
  auto* a = rt::GameObject::Create("a")->AddComponent<Screen>();
  auto* b = rt::GameObject::Create("b")->AddComponent<Screen>();
  auto* c = rt::GameObject::Create("c")->AddComponent<Screen>();
  a->Invoke("Tick", 0.1f);
  b->Invoke("Tick", 0.1f);
  c->Invoke("Tick", 0.1f);
  EXPECT_TRUE(b->IsInvoking("Tick"));
  b->CancelInvoke("Tick");
  rt::Destroy(c->gameObject());
  // Four frames of 0.02 s reach 0.08 s, short of the 0.1 s delay, so nothing has run. Two more
  // reach 0.12 s, and only a ticks: b was cancelled and c destroyed.
  Frames(4, 0.02);
  EXPECT_TRUE(g_calls.empty());
  Frames(2, 0.02);
  EXPECT_EQ(g_calls, std::vector<std::string>{"a.Tick"});
  rt::LogCapture log;
  // The unknown name is reported by Invoke itself, as no frame runs before the check.
  a->Invoke("Missing", 0.f);
  EXPECT_EQ(log.Count(rt::LogType::Error, "Missing"), 1);
}

TEST_F(MessageTest, InvokeRepeating) {
  auto* a = rt::GameObject::Create("a")->AddComponent<Screen>();
  a->InvokeRepeating("Tick", 1.f, 1.f);
  // Calls fall due at 1, 2 and 3 s. Stopping at 3.5 s keeps the count of 3 clear of rounding in
  // the summed frame times.
  Frames(175, 0.02);  // 3.5 s
  EXPECT_EQ(g_calls.size(), 3u);
}

}  // namespace

namespace {

// Two receivers of one name, one per kind of argument, as the application root answers a version change.
class TwoReceivers : public rt::Behaviour {
  RT_COMPONENT(TwoReceivers, rt::Behaviour, "Tests.TwoReceivers")
 public:
  // at(0) throws on an empty list, so senders must pass at least one version.
  void Versions(const std::vector<std::string>& v) { g_calls.push_back("versions:" + v.at(0)); }
  // Taking rt::Any accepts an argument of whatever type, so this handler also runs where Versions
  // is refused.
  void Anything(const rt::Any&) { g_calls.push_back("any"); }
};
// One name may appear more than once, and entries run in table order: Versions before Anything.
// The "Tick" entry between them shows they need not be adjacent.
RT_MESSAGES(TwoReceivers, {"OnVersion", &TwoReceivers::Versions}, {"Tick", &TwoReceivers::Anything},
            {"OnVersion", &TwoReceivers::Anything});

// A subclass that declares the name again replaces both of its base's receivers.
class OneReceiver : public TwoReceivers {
  RT_COMPONENT(OneReceiver, TwoReceivers, "Tests.OneReceiver")
 public:
  void Own() { g_calls.push_back("own"); }
};
RT_MESSAGES(OneReceiver, {"OnVersion", &OneReceiver::Own});

TEST_F(MessageTest, EveryReceiverOfOneNameRunsInTheOrderOfItsTable) {
  auto* go = rt::GameObject::Create("s");
  go->AddComponent<TwoReceivers>();
  go->SendMessage("OnVersion", rt::Any(std::vector<std::string>{"1.2", "2.0"}));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"versions:1.2", "any"}));
  g_calls.clear();
  rt::LogCapture log;
  go->SendMessage("OnVersion", 5);  // the first does not take an int: reported, the second still runs
  EXPECT_EQ(g_calls, std::vector<std::string>{"any"});
  EXPECT_TRUE(log.Contains("Failed to call function OnVersion : the parameter is of another type"));
  g_calls.clear();
  // The table of OneReceiver names OnVersion again, so only Own runs; it takes no parameter and
  // the list is ignored.
  rt::GameObject::Create("t")->AddComponent<OneReceiver>()->SendMessage("OnVersion", rt::Any(std::vector<std::string>{"1"}));
  EXPECT_EQ(g_calls, std::vector<std::string>{"own"});
}

}  // namespace
