// The toolkit's callback lists: changes made while a list runs, and a run inside a run.
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "runtime/tk/UIItem.h"

namespace {

TEST(UIEventTest, ACallbackRemovedWhileTheListRunsIsNotCalledOneAddedWaitsForTheNextRun) {
  rt::tk::UIEvent<int> event;
  std::vector<std::string> calls;
  int second = 0;
  event.Add([&](int v) {
    calls.push_back(v == 1 ? "first:1" : "first:2");
    event.Remove(second);
    event.Add([&](int w) { calls.push_back(w == 1 ? "added:1" : "added:2"); });
  });
  second = event.Add([&](int) { calls.push_back("second"); });
  event.Invoke(1);
  EXPECT_EQ(calls, std::vector<std::string>{"first:1"});
  calls.clear();
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first:2", "added:2"}));
}

TEST(UIEventTest, ARunInsideACallbackRunsTheWholeListAndTheOuterRunCarriesOn) {
  rt::tk::UIEvent<> event;
  std::vector<std::string> calls;
  int depth = 0;
  event.Add([&] {
    calls.push_back(depth == 0 ? "a0" : "a1");
    if (depth++ == 0) event.Invoke();
  });
  event.Add([&] { calls.push_back("b"); });
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b", "b"}));
  // A callback that clears the list stops the rest of the run.
  event.Clear();
  event.Add([&] { event.Clear(); });
  event.Add([&] { calls.push_back("never"); });
  calls.clear();
  event.Invoke();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(event.count(), 0);
}

}  // namespace
