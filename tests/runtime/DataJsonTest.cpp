#include <gtest/gtest.h>

#include "runtime/data/Json.h"

namespace {

using rt::data::JsonError;
using rt::data::ParseJson;

TEST(DataJson, ParsesValidTextIntoAValue) {
  JsonError error;
  auto value = ParseJson(R"({"protocolVer":"2.1","userLv":5,"message":[]})", &error);
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ((*value)["userLv"].get<int>(), 5);
  EXPECT_TRUE((*value)["message"].is_array());
}

TEST(DataJson, SyntaxErrorIsReportedWithLineAndColumn) {
  // Line 3: two blanks, "b", a blank, then 2 at column 7 where a colon belongs.
  const std::string text = "{\n  \"a\": 1,\n  \"b\" 2\n}";
  JsonError error;
  EXPECT_FALSE(ParseJson(text, &error).has_value());
  EXPECT_EQ(error.line, 3);
  EXPECT_EQ(error.column, 7);
  EXPECT_FALSE(error.message.empty());
  // The message is the parser's explanation, without its own location prefix.
  EXPECT_EQ(error.message.find("[json.exception"), std::string::npos);
  EXPECT_EQ(error.message.find("line 3"), std::string::npos);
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
    JsonError error;
    EXPECT_FALSE(ParseJson(c.text, &error).has_value()) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text << " / " << error.message;
    EXPECT_EQ(error.column, c.column) << c.text << " / " << error.message;
  }
  EXPECT_FALSE(ParseJson("{bad").has_value());  // no error record asked for
}

}  // namespace
