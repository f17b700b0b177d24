/*
 * An XML document is built through element handles and then written as text. A bad name does not
 * throw: the call returns an invalid handle or leaves the attribute out, and the document keeps
 * the error for a check at the end.
 */
#include <gtest/gtest.h>

#include "runtime/data/XmlWriter.h"

namespace {

using rt::data::XmlDocument;
using rt::data::XmlWriteOptions;

TEST(DataXml, WritesDeclarationElementsAttributesInOrderAndText) {
  XmlDocument doc;
  auto root = doc.CreateRoot("hierarchy");
  auto canvas = root.AppendChild("Canvas");
  // SetAttribute returns the element, so calls can be chained, and attributes are written in the
  // order they were first set.
  canvas.SetAttribute("name", "Canvas").SetAttribute("index", "0").SetAttribute("bounds", "[0,0][10,20]");
  canvas.AppendChild("Button").SetAttribute("clickable", "true").SetAttribute("name", "a<b & \"c\"");
  canvas.SetAttribute("name", "Renamed");  // replaced in place, order kept
  root.AppendChild("label").AppendText("x < y");
  ASSERT_TRUE(doc.ok()) << doc.error();

  XmlWriteOptions options;
  // The option changes the name in the declaration, while the text is still compared as a narrow
  // string.
  options.encoding = "utf-16";
  EXPECT_EQ(doc.ToString(options),
            "<?xml version=\"1.0\" encoding=\"utf-16\"?>"
            "<hierarchy><Canvas name=\"Renamed\" index=\"0\" bounds=\"[0,0][10,20]\">"
            "<Button clickable=\"true\" name=\"a&lt;b &amp; &quot;c&quot;\"/></Canvas>"
            "<label>x &lt; y</label></hierarchy>");
}

TEST(DataXml, IndentedOutputAndNoDeclaration) {
  XmlDocument doc;
  doc.CreateRoot("a").AppendChild("b");
  XmlWriteOptions options;
  options.declaration = false;
  options.indent = "  ";
  // Indented output puts a blank before the closing slash of an empty element, unlike the compact
  // form.
  EXPECT_EQ(doc.ToString(options), "<a>\n  <b />\n</a>\n");
}

TEST(DataXml, InvalidNamesAreRefusedAndTheFirstIsRemembered) {
  XmlDocument doc;
  auto root = doc.CreateRoot("root");
  EXPECT_TRUE(root.valid());
  // A name may not start with a digit.
  auto bad = root.AppendChild("1st");
  EXPECT_FALSE(bad.valid());
  bad.AppendChild("child").SetAttribute("x", "y");  // harmless on a refused element
  EXPECT_FALSE(root.AppendChild("a/b").valid());
  EXPECT_FALSE(root.AppendChild("").valid());
  root.SetAttribute("bad name", "v");
  EXPECT_FALSE(doc.ok());
  // Later refusals do not replace the first message, which points to where things first went
  // wrong.
  EXPECT_EQ(doc.error(), "XML: invalid element name '1st'");
  // XML allows one root, so a second is refused even with a valid name.
  EXPECT_FALSE(doc.CreateRoot("second").valid());
  // Nothing refused reached the document.
  XmlWriteOptions bare;
  bare.declaration = false;
  EXPECT_EQ(doc.ToString(bare), "<root/>");
  EXPECT_TRUE(XmlDocument::IsValidName("Main.Camera_1"));
  EXPECT_FALSE(XmlDocument::IsValidName("-x"));
}

}  // namespace
