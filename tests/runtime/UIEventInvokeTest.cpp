// A toolkit event list called while its handlers change: those there when the call started run in
// order, one removed before its turn is skipped, one added meanwhile waits for the next call, and a
// handler may remove itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/tk/UIItem.h"

namespace {

TEST(UIEventInvokeTest, HandlersThatChangeTheListWhileItRunsAreSafe) {
  rt::tk::UIEvent<int> event;
  std::vector<std::string> ran;
  int second = 0, self = 0;
  event.Add([&](int v) {
    ran.push_back("first " + std::to_string(v));
    event.Remove(second);
    event.Add([&](int w) { ran.push_back("added " + std::to_string(w)); });
  });
  second = event.Add([&](int) { ran.push_back("second"); });
  self = event.Add([&](int v) {
    ran.push_back("self " + std::to_string(v));
    event.Remove(self);
  });
  event.Invoke(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first 1", "self 1"}));
  ran.clear();
  event.Invoke(2);
  EXPECT_EQ(ran, (std::vector<std::string>{"first 2", "added 2"}));
  EXPECT_EQ(event.count(), 3);
}

}  // namespace
