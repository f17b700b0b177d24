#include <gtest/gtest.h>

#include <string>

#include "runtime/data/Json.h"

namespace {

using rt::data::JsonError;
using rt::data::ParseJson;

TEST(DataJson, ParsesValidTextIntoAValue) {
  auto value = ParseJson(R"({"protocolVer":"2.1","userLv":5,"message":[]})");
  ASSERT_TRUE(value.ok());
  EXPECT_EQ((*value)["userLv"].get<int>(), 5);
  EXPECT_TRUE((*value)["message"].is_array());
}

TEST(DataJson, SyntaxErrorIsReportedWithLineAndColumn) {
  // Line 3: two blanks, "b", a blank, then 2 at column 7 where a colon belongs.
  const std::string text = "{\n  \"a\": 1,\n  \"b\" 2\n}";
  auto parsed = ParseJson(text);
  ASSERT_FALSE(parsed.ok());
  const JsonError& error = parsed.error();
  EXPECT_EQ(error.line, 3);
  EXPECT_EQ(error.column, 7);
  EXPECT_FALSE(error.message.empty());
  // The message is the parser's explanation, without its own location prefix nor the text it read.
  EXPECT_EQ(error.message.find("[json.exception"), std::string::npos);
  EXPECT_EQ(error.message.find("line 3"), std::string::npos);
  EXPECT_EQ(error.message.find("last read"), std::string::npos);
  EXPECT_EQ(error.Text(), error.message + " on Line:3  Col:7");
}

TEST(DataJson, MalformedTextsAreErrorsWithAPosition) {
  struct Case {
    std::string text;
    int line;
    int column;
  };
  const Case cases[] = {
      {"", 1, 1},               // nothing at all
      {"{\"a\": [1, 2", 1, 12},  // truncated
      {"[1,\n\n tru]", 3, 5},    // bad literal, reported where it stops making sense
      {"{\"a\": 1} x", 1, 10},   // trailing garbage
  };
  for (const auto& c : cases) {
    auto parsed = ParseJson(c.text);
    ASSERT_FALSE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.error().line, c.line) << c.text << " / " << parsed.error().message;
    EXPECT_EQ(parsed.error().column, c.column) << c.text << " / " << parsed.error().message;
  }
}

TEST(DataJson, TextsPastTheBoundsAreRefused) {
  rt::data::JsonLimits limits;
  limits.maxBytes = 64;
  limits.maxDepth = 4;
  EXPECT_TRUE(ParseJson("[[[[1]]]]", limits).ok());
  auto deep = ParseJson("[[[[[1]]]]]", limits);
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error().Text(), "nested deeper than 4 levels");
  auto large = ParseJson("\"" + std::string(70, 'x') + "\"", limits);
  ASSERT_FALSE(large.ok());
  EXPECT_EQ(large.error().Text(), "the text is 72 bytes, more than the 64 allowed");
  // The default depth stops a hostile nesting long before it costs anything.
  EXPECT_FALSE(ParseJson(std::string(100000, '[') + std::string(100000, ']')).ok());
}

TEST(DataJson, AReaderThatThrowsOnAWrongKindIsARefusal) {
  auto read = [](const nlohmann::json& j) { return j.at("n").get<int>(); };
  EXPECT_EQ(*rt::data::ReadJson<int>(R"({"n": 3})", read), 3);
  auto wrong = rt::data::ReadJson<int>(R"({"n": "three"})", read);
  ASSERT_FALSE(wrong.ok());
  EXPECT_NE(wrong.error().find("type must be number"), std::string::npos) << wrong.error();
  auto bad = rt::data::ReadJson<int>("{", read);
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find(" on Line:1  Col:2"), std::string::npos);
}

}  // namespace
