/*
 * Checks the XML dump of the UI hierarchy against a small scene: which objects become elements,
 * where they hang and what their attributes say. The dump is fetched both as a command's answer
 * and straight from the builder, then read back with pugixml, so finding a child by name also
 * checks the spelling of its element. A failed build is looked for in the command's status and
 * value.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "UiSceneFixture.h"
#include "runtime/ui/Toggle.h"
#include "testserver/commands/PageSource.h"
#include "testserver/elements/Sticky.h"

namespace {

using PageSourceTest = UiSceneTest;

pugi::xml_document Parse(const std::string& text) {
  pugi::xml_document doc;
  // A text that does not parse is recorded as a failure without stopping here. The document is
  // still returned, and a lookup that finds nothing gives a null node.
  EXPECT_TRUE(doc.load_string(text.c_str())) << text;
  return doc;
}

TEST_F(PageSourceTest, ACanvasWithOneButtonUnderAPlainPanel) {
  auto job = servertest::RunCommand("PageSource");
  const std::string text = servertest::Value(*job);
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-16\"?><hierarchy>", 0), 0u) << text;
  EXPECT_EQ(text.find('\n'), std::string::npos);  // no indentation
  pugi::xml_document doc = Parse(text);
  pugi::xml_node canvasNode = doc.child("hierarchy").child("Canvas");
  ASSERT_TRUE(canvasNode);
  // The panel has nothing a driver touches: the button hangs under the canvas, with its index among
  // the panel's children.
  pugi::xml_node node = canvasNode.child("OkButton");
  ASSERT_TRUE(node);
  const char* order[] = {"class",   "package",   "isQXH",  "name",      "xpath",     "index",     "resource-id",
                         "enabled", "displayed", "bounds", "clickable", "checkable", "element-id"};
  // Walks the expected names and the attributes in step, so a swapped, dropped or inserted one
  // fails. What follows element-id, such as interactable, is left open.
  pugi::xml_attribute a = node.first_attribute();
  for (const char* name : order) {
    ASSERT_TRUE(a) << name;
    EXPECT_STREQ(a.name(), name);
    a = a.next_attribute();
  }
  EXPECT_STREQ(node.attribute("class").value(), "Engine.GameObject");
  EXPECT_STREQ(node.attribute("isQXH").value(), "true");
  // The path follows the scene, so it names the Panel that the document itself leaves out.
  EXPECT_STREQ(node.attribute("xpath").value(), "/Canvas/Panel/OkButton");
  EXPECT_STREQ(node.attribute("index").value(), "0");
  EXPECT_STREQ(node.attribute("resource-id").value(), "");
  EXPECT_STREQ(node.attribute("clickable").value(), "true");
  EXPECT_STREQ(node.attribute("checkable").value(), "false");
  EXPECT_EQ(node.attribute("element-id").value(), std::to_string(ok->transform()->GetInstanceID()));
  EXPECT_STREQ(node.attribute("interactable").value(), "True");  // from the button's inspection table
  EXPECT_STREQ(canvasNode.attribute("clickable").value(), "false");
}

TEST_F(PageSourceTest, NamesStickiesTogglesAndWhatIsLeftOut) {
  rt::GameObject* check = Child(canvas, "Check (1)");
  check->AddComponent<rt::ui::Toggle>();
  check->AddComponent<QXH::Sticky>()->Authored("00000000-0000-4000-8000-000000000001");
  rt::GameObject* hidden = Child(canvas, "Hidden");
  hidden->AddComponent<rt::ui::Button>();
  hidden->SetActive(false);
  button->SetEnabled(false);  // a switched-off behaviour still counts
  pugi::xml_document doc = Parse(*QXH::Requests::PageSource::Build());
  // Characters an element name cannot hold become dots: the space and both brackets of "Check (1)"
  // give "Check..1.", while the name attribute keeps the original.
  pugi::xml_node node = doc.child("hierarchy").child("Canvas").child("Check..1.");
  ASSERT_TRUE(node);
  EXPECT_STREQ(node.attribute("name").value(), "Check (1)");
  EXPECT_STREQ(node.attribute("checkable").value(), "true");
  EXPECT_STREQ(node.attribute("index").value(), "1");
  EXPECT_STREQ(node.attribute("resource-id").value(), "QXH-00000000-0000-4000-8000-000000000001");
  EXPECT_FALSE(doc.child("hierarchy").child("Canvas").child("Hidden"));
  EXPECT_TRUE(doc.child("hierarchy").child("Canvas").child("OkButton"));

  // An XML name cannot begin with a digit. This is refused rather than rewritten, and the message
  // names the object.
  rt::GameObject* bad = Child(canvas, "1st");
  bad->AddComponent<rt::ui::Button>();
  auto failed = servertest::RunCommand("PageSource");
  EXPECT_EQ(servertest::Status(*failed), 13);
  EXPECT_NE(servertest::Value(*failed).find("1st"), std::string::npos);
}

}  // namespace
