#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiSceneFixture.h"
#include "runtime/physics/PointerEvents.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "runtime/ui/EventInterfaces.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"
#include "testserver/server/ReplyText.h"

namespace {

using servertest::RunCommand;
using servertest::Status;
using servertest::Value;

// Writes down every pointer event it gets, of the UI event system and of collider touches alike.
class TouchRecorder : public rt::Behaviour,
                      public rt::IPointerHandler,
                      public rt::ui::IPointerDownHandler,
                      public rt::ui::IPointerUpHandler,
                      public rt::ui::IPointerClickHandler,
                      public rt::ui::IMoveHandler {
  RT_COMPONENT(TouchRecorder, rt::Behaviour, "Tests.TouchRecorder")

 public:
  std::vector<std::string> events;
  void OnPointerPressed() override { events.push_back("pressed"); }
  void OnPointerEntered() override { events.push_back("entered"); }
  void OnPointerReleased() override { events.push_back("released"); }
  void OnPointerTapped() override { events.push_back("tapped"); }
  void OnPointerDown(rt::ui::PointerEventData& e) override { events.push_back("down " + At(e.position)); }
  void OnPointerUp(rt::ui::PointerEventData& e) override { events.push_back("up " + At(e.position)); }
  void OnPointerClick(rt::ui::PointerEventData& e) override {
    events.push_back("click " + At(e.position) + " from " + At(e.pressPosition));
  }
  void OnMove(rt::ui::AxisEventData&) override { events.push_back("move"); }
  static std::string At(rt::Vector2 p) { return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)); }
};

std::string IdOf(const rt::Component* c) { return std::to_string(c->GetInstanceID()); }

class ElementCommandsTest : public UiSceneTest {
 protected:
  std::string Run(const std::string& name, const nlohmann::json& params, int* status = nullptr) {
    auto job = RunCommand(name, params);
    if (status) *status = Status(*job);
    return job->Response() && !job->Response()->Content().is_string() ? QXH::CompactText(job->Response()->Content()) : Value(*job);
  }
  // The value of a command that must fail (status 13).
  std::string Refusal(const std::string& name, const nlohmann::json& params) {
    int status = 0;
    std::string value = Run(name, params, &status);
    EXPECT_EQ(status, 13) << name << " " << params.dump();
    return value;
  }
};

TEST_F(ElementCommandsTest, FindOneElementByEachStrategy) {
  ok->SetTag("Confirm");
  const std::string transform = IdOf(ok->transform()), buttonId = IdOf(button);
  struct Case {
    const char* strategy;
    std::string selector;
    std::string element;  // empty: the find fails with `message`
    std::string message;
  };
  const Case cases[] = {
      {"name", "OkButton", transform, ""},
      {"name", "OkButton:Button", buttonId, ""},
      {"tag name", "Confirm", transform, ""},
      {"xpath", "/Canvas/Panel/OkButton", transform, ""},
      {"xpath", "/Canvas/Panel/OkButton:Button", buttonId, ""},
      {"class name", "Button", transform, ""},
      {"id", buttonId, transform, ""},
      {"id", buttonId + ":Button", buttonId, ""},
      {"name", "OkButton:Toggle", "", "Could not find <Toggle> on <OkButton>"},
      {"name", "Nope", "", "Could not find <Transform> on <Nope>"},
      {"name", "", "", "Could not find <Transform> on <>"},
      {"xpath", "/Canvas/Nope", "", "Could not find <Transform> on </Canvas/Nope>"},
      {"class name", "Button:Transform", "", "Find strategy type class name cannot have component part: Button:Transform"},
      {"class name", "NoSuchClass", "", "Could not find <Transform> on <NoSuchClass>"},
      {"css selector", "OkButton", "", "Find strategy type unsupported: css selector"},
      {"id", "123456789", "", "No element with the instance id 123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.strategy) + " " + c.selector);
    int status = -1;
    std::string value = Run("FindElement", {{"strategy", c.strategy}, {"selector", c.selector}}, &status);
    if (c.element.empty()) {
      EXPECT_EQ(status, 13);
      EXPECT_EQ(value, c.message);
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(value, R"({"ELEMENT":")" + c.element + R"("})");
    }
  }
  // An inactive object is found by name, not by its path.
  panel->SetActive(false);
  EXPECT_EQ(Run("FindElement", {{"strategy", "name"}, {"selector", "OkButton"}}), R"({"ELEMENT":")" + transform + R"("})");
  EXPECT_EQ(Refusal("FindElement", {{"strategy", "xpath"}, {"selector", "/Canvas/Panel/OkButton"}}),
            "Could not find <Transform> on </Canvas/Panel/OkButton>");
}

TEST_F(ElementCommandsTest, FindSeveralElementsAndOnlySingleFindsAreRemembered) {
  rt::GameObject* a = Child(canvas, "Row");
  rt::GameObject* b = Child(panel, "Row");
  QXH::JobRequest::ClearElements();
  // In hierarchy order: Panel's Row comes before the canvas's own.
  const std::string both = R"([{"ELEMENT":")" + IdOf(b->transform()) + R"("},{"ELEMENT":")" + IdOf(a->transform()) + R"("}])";
  EXPECT_EQ(Run("FindElement", {{"strategy", "name"}, {"selector", "Row"}, {"multiple", "1"}}), both);
  EXPECT_EQ(Run("FindElement", {{"strategy", "name"}, {"selector", "Row"}, {"multiple", "True"}}), both);
  EXPECT_EQ(Run("FindElement", {{"strategy", "name"}, {"selector", "Nothing"}, {"multiple", "true"}}), "[]");
  EXPECT_EQ(QXH::JobRequest::RegisteredElementCount(), 0u);
  // "false" or missing: one.
  EXPECT_EQ(Run("FindElement", {{"strategy", "name"}, {"selector", "Row"}, {"multiple", "false"}}), R"({"ELEMENT":")" + IdOf(b->transform()) + R"("})");
  EXPECT_EQ(Run("FindElement", {{"strategy", "name"}, {"selector", "Row"}}), R"({"ELEMENT":")" + IdOf(b->transform()) + R"("})");
  EXPECT_EQ(QXH::JobRequest::RegisteredElementCount(), 1u);
  // Every component of an object that carries the class (OkButton: transform, rectangle, button).
  auto listed = nlohmann::json::parse(Run("FindElement", {{"strategy", "class name"}, {"selector", "Button"}, {"multiple", "1"}}));
  EXPECT_EQ(listed.size(), ok->components().size());
  EXPECT_EQ(listed[0]["ELEMENT"], IdOf(ok->transform()));
  struct Case {
    const char* strategy;
    const char* selector;
    const char* message;
  };
  const Case refused[] = {
      {"name", "Row:Button", "FindElement - Multiple strategy does not currently support component selection"},
      {"id", "5", "FindElement - You cannot find multiple of the same id"},
      {"xpath", "/Canvas/Row", "FindElement - Do not currently support xpath"},
      {"link text", "Row", "Find strategy type unsupported: link text"},
  };
  for (const Case& c : refused)
    EXPECT_EQ(Refusal("FindElement", {{"strategy", c.strategy}, {"selector", c.selector}, {"multiple", "1"}}), c.message);
}

TEST_F(ElementCommandsTest, TextsOfTextComponentsAndInputFields) {
  rt::GameObject* label = Child(canvas, "Label");
  auto* text = label->AddComponent<rt::ui::Text>();
  text->SetText("Score");
  rt::GameObject* field = Child(canvas, "Field");
  field->AddComponent<rt::ui::InputField>()->SetText("abc");
  rt::GameObject* mesh = rt::GameObject::Create("Mesh");
  mesh->AddComponent<rt::tk::TextMesh>()->SetText("ver 1");
  const std::string labelId = IdOf(label->transform()), fieldId = IdOf(field->transform()), meshId = IdOf(mesh->transform());

  EXPECT_EQ(Run("GetElementText", {{"elementId", labelId}}), "Score");
  EXPECT_EQ(Run("GetElementText", {{"elementId", fieldId}}), "abc");
  EXPECT_EQ(Run("GetElementText", {{"elementId", meshId}}), "ver 1");
  Run("SetElementText", {{"elementId", labelId}, {"text", " 10"}, {"replace", "false"}});
  EXPECT_EQ(text->text(), "Score 10");
  Run("SetElementText", {{"elementId", fieldId}, {"text", "xyz"}, {"replace", "true"}});
  EXPECT_EQ(Run("GetElementText", {{"elementId", fieldId}}), "xyz");
  Run("ClearElementText", {{"elementId", labelId}});
  EXPECT_EQ(text->text(), "");

  const std::string okId = IdOf(ok->transform());
  Refusal("GetElementText", {{"elementId", okId}});
  Refusal("SetElementText", {{"elementId", okId}, {"text", "x"}});
  Refusal("ClearElementText", {{"elementId", fieldId}});  // an input field is no text component
}

TEST_F(ElementCommandsTest, AttributesAndListedMembers) {
  auto* toggleObject = Child(canvas, "Check");
  auto* toggle = toggleObject->AddComponent<rt::ui::Toggle>();
  const std::string id = IdOf(toggle);
  EXPECT_EQ(Run("GetElementAttribute", {{"elementId", id}, {"attribute", "name"}}), "Toggle");
  EXPECT_EQ(Run("GetElementAttribute", {{"elementId", id}, {"attribute", "className"}}), "Engine.UI.Toggle");
  EXPECT_EQ(Run("GetElementAttribute", {{"elementId", id}, {"attribute", "displayed"}}), "true");
  EXPECT_EQ(Run("GetElementAttribute", {{"elementId", id}, {"attribute", "enabled"}}), "true");
  EXPECT_EQ(Run("GetElementAttribute", {{"elementId", id}, {"attribute", "selected"}}), "false");
  EXPECT_EQ(Refusal("GetElementAttribute", {{"elementId", id}, {"attribute", "colour"}}), "Unsupported element request");
  EXPECT_EQ(Run("ElementReflection", {{"elementId", id}, {"name", "isOn"}, {"type", "property"}}), toggle->isOn() ? "True" : "False");
  EXPECT_EQ(Refusal("ElementReflection", {{"elementId", id}, {"name", "isOn"}, {"type", "field"}}), "Unsupported element request");
  EXPECT_EQ(Refusal("ElementReflection", {{"elementId", id}, {"name", "graphic"}, {"type", "property"}}),
            "Engine.UI.Toggle has no readable property graphic");
  EXPECT_EQ(Refusal("ElementReflection", {{"elementId", id}, {"name", "OnSubmit"}, {"type", "method0"}}),
            "Engine.UI.Toggle has no callable method OnSubmit");
}

TEST_F(ElementCommandsTest, PointerEventsReachTheObjectItselfWithTheirPosition) {
  auto* recorder = ok->AddComponent<TouchRecorder>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  auto* item = ok->AddComponent<rt::tk::UIItem>();
  int itemClicks = 0;
  item->OnClick.Add([&](rt::tk::UIItem*) { ++itemClicks; });
  const std::string id = IdOf(ok->transform());

  Run("ClickElement", {{"elementId", id}, {"x", "12.5"}, {"y", "30"}});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(itemClicks, 1);
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"click 12,30 from 12,30", "pressed", "released", "tapped"}));
  recorder->events.clear();
  Run("TouchDownElement", {{"elementId", id}, {"x", "1"}, {"y", "2"}});
  Run("TouchMoveElement", {{"elementId", id}, {"x", "3"}, {"y", "4"}});
  Run("TouchUpElement", {{"elementId", id}, {"x", "5"}, {"y", "6"}});
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"down 1,2", "pressed", "move", "entered", "up 5,6", "released"}));
  // Nothing reaches the parent, which has a recorder of its own.
  auto* parent = panel->AddComponent<TouchRecorder>();
  Run("ClickElement", {{"elementId", id}});
  EXPECT_TRUE(parent->events.empty());
  EXPECT_EQ(Value(*RunCommand("ComplexTapElement", {{"x", "1"}, {"y", "1"}})), "");
}

TEST_F(ElementCommandsTest, ALongClickHoldsForItsDurationThenReleases) {
  auto* recorder = ok->AddComponent<TouchRecorder>();
  const std::string id = IdOf(ok->transform());
  int frames = 0;
  auto job = RunCommand("TouchLongClickElement", {{"elementId", id}, {"duration", "2"}, {"x", "7"}, {"y", "8"}}, 3600, &frames);
  EXPECT_EQ(Status(*job), 0);
  EXPECT_NEAR(frames, 120, 1);  // two seconds at 60 frames a second
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"down 7,8", "pressed", "up 7,8", "released"}));
  RunCommand("TouchLongClickElement", {{"elementId", id}}, 3600, &frames);
  EXPECT_EQ(frames, 1);  // released in the frame after the press
  // Held while the game is paused: the hold still ends.
  rt::Time::SetTimeScale(0);
  RunCommand("TouchLongClickElement", {{"elementId", id}, {"duration", "0.5"}}, 3600, &frames);
  EXPECT_NEAR(frames, 30, 1);
  rt::Time::SetTimeScale(1);
  EXPECT_EQ(Refusal("TouchLongClickElement", {{"elementId", id}, {"duration", "61"}}),
            "TouchLongClickElement: a hold lasts at most 60 seconds");
  // The object goes during the hold: the release fails.
  QXH::Job held(nullptr);
  std::unique_ptr<QXH::JobRequest> request;
  for (const auto& e : QXH::CommandCatalog::All())
    if (e.name == "TouchLongClickElement") request = e.factory({{"elementId", id}, {"duration", "1"}});
  QXH::Job job2(std::move(request));
  job2.Process();
  rt::Destroy(ok);
  for (int i = 0; i < 70 && !job2.IsComplete(); ++i) {
    Frame();
    job2.Process();
  }
  EXPECT_EQ(job2.State(), QXH::Job::EState::ERROR);
}

TEST_F(ElementCommandsTest, EveryElementCommandRefusesIdsThatNeverExistedOrWereDestroyed) {
  rt::GameObject* gone = Child(canvas, "Gone");
  const std::string goneId = IdOf(gone->transform());
  EXPECT_EQ(Status(*RunCommand("GetElementAttribute", {{"elementId", goneId}, {"attribute", "name"}})), 0);
  rt::Destroy(gone);
  Frame();
  const char* commands[] = {"ClearElementText", "ClickElement",   "ElementReflection", "GetElementAttribute", "GetElementLocation",
                            "GetElementSize",   "GetElementText", "SetElementText",    "TouchDownElement",    "TouchLongClickElement",
                            "TouchMoveElement", "TouchUpElement"};
  for (const char* name : commands) {
    for (const nlohmann::json& id : {nlohmann::json(goneId), nlohmann::json("987654321"), nlohmann::json("QXH-nope:Button"),
                                     nlohmann::json::object(), nlohmann::json(nullptr)}) {
      nlohmann::json params{{"elementId", id}, {"attribute", "name"}, {"type", "property"}, {"name", "text"}};
      Refusal(name, params);
    }
    Refusal(name, nlohmann::json::object());  // no elementId at all
  }
}

}  // namespace
