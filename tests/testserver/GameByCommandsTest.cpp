// The first level played to its end through the server's commands alone, as an outside driver plays
// it (the Python client under tests/testserver/client does the same over HTTP): the title's start
// button from the page source, the level's cells and their colours from the page source, links drawn
// with touch commands, the game's state read with CallStatic.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ServerFixture.h"
#include "app/GameFixture.h"
#include "runtime/vendor/ServiceThread.h"
#include <pugixml.hpp>

namespace {

struct Cell {
  int x = 0, y = 0, color = -1;
  std::string id;
};

class GameByCommandsTest : public GameFixture {
 protected:
  void BeforeStart() override { firstRun = true; }
  // The game's ad loads are answered on the service thread: none may land while the world is torn down.
  void TearDown() override {
    rt::vendor::ServiceThread::Drain();
    GameFixture::TearDown();
  }

  // One command, its reply's value as text (compact JSON for records).
  std::string Call(const std::string& name, const nlohmann::json& params = nlohmann::json::object()) {
    auto job = servertest::RunCommand(name, params);
    auto reply = job->Response();
    EXPECT_TRUE(reply) << name;
    if (!reply) return {};
    EXPECT_EQ(static_cast<int>(reply->Status()), 0) << name << " " << params.dump() << ": " << reply->ToText();
    return reply->Content().is_string() ? reply->Content().get<std::string>() : reply->Content().dump();
  }
  std::string Static(const std::string& cls, const std::string& method, const std::string& p1 = {}) {
    return Call("CallStatic", {{"class", cls}, {"method", method}, {"p1", p1}});
  }
  bool PageSource(pugi::xml_document& doc) { return doc.load_string(Call("PageSource").c_str()); }

  static std::optional<std::string> ElementIdOfNamed(const pugi::xml_document& doc, const char* name) {
    for (auto n : doc.select_nodes(("//" + std::string(name)).c_str())) return n.node().attribute("element-id").value();
    return std::nullopt;
  }
  // The board's cells (the controller's piece views), by (x, y).
  static std::map<std::pair<int, int>, Cell> Cells(const pugi::xml_document& doc) {
    std::map<std::pair<int, int>, Cell> cells;
    for (auto n : doc.select_nodes("//*[@cellX]")) {
      pugi::xml_node e = n.node();
      if (std::string(e.attribute("xpath").value()).find("/TutorialOverlay/") != std::string::npos) continue;
      if (std::string(e.attribute("matchable").value()) != "True") continue;
      Cell c{e.attribute("cellX").as_int(), e.attribute("cellY").as_int(), e.attribute("colorIndex").as_int(), e.attribute("element-id").value()};
      cells[{c.x, c.y}] = c;
    }
    return cells;
  }
  // The longest chain of one colour through side-by-side cells, by a depth-first search from every cell.
  static std::vector<Cell> ChooseLink(const std::map<std::pair<int, int>, Cell>& cells) {
    std::vector<Cell> best, path;
    std::map<std::pair<int, int>, bool> used;
    std::function<void(const Cell&)> grow = [&](const Cell& c) {
      path.push_back(c);
      used[{c.x, c.y}] = true;
      if (path.size() > best.size()) best = path;
      const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (auto& s : steps) {
        auto it = cells.find({c.x + s[0], c.y + s[1]});
        if (it != cells.end() && it->second.color == c.color && !used[it->first] && path.size() < 8) grow(it->second);
      }
      used[{c.x, c.y}] = false;
      path.pop_back();
    };
    for (const auto& [at, c] : cells) grow(c);
    return best.size() >= 3 ? best : std::vector<Cell>{};
  }
};

TEST_F(GameByCommandsTest, TheFirstLevelIsPlayedToItsEndThroughCommandsAlone) {
  const std::string before = Static("Data.Level", "Progress", "1");
  pugi::xml_document doc;
  ASSERT_TRUE(PageSource(doc));
  auto start = ElementIdOfNamed(doc, "btnStart");
  ASSERT_TRUE(start);
  Call("ClickElement", {{"elementId", *start}});
  for (int i = 0; i < 600 && !(Static("Scene", "CurrentSceneName") == "PlayScene" && Static("QKVUtils", "GameState") == "PLAY"); ++i) {
  }
  ASSERT_EQ(Static("Scene", "CurrentSceneName"), "PlayScene");

  int links = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string state = Static("QKVUtils", "GameState");
    const std::string popup = Static("Scene", "CurrentPopupName");
    if (popup == "ClearPopup" || popup == "FailPopup") break;
    if (!popup.empty() || state != "PLAY") continue;  // a ribbon or bonus time under way: wait
    if (Static("QKVUtils", "TakesALink") != "True") continue;  // a turn under way
    ASSERT_TRUE(PageSource(doc));
    if (auto skip = ElementIdOfNamed(doc, "skip")) {  // a lesson over the board: skipped, as a player may
      Call("ClickElement", {{"elementId", *skip}});
      continue;
    }
    auto link = ChooseLink(Cells(doc));
    if (link.empty()) continue;
    Call("TouchDownElement", {{"elementId", link.front().id}});
    for (size_t i = 1; i < link.size(); ++i) Call("TouchMoveElement", {{"elementId", link[i].id}});
    Call("TouchUpElement", {{"elementId", link.back().id}});
    ++links;
  }
  const std::string popup = Static("Scene", "CurrentPopupName");
  EXPECT_TRUE(popup == "ClearPopup" || popup == "FailPopup") << popup << " after " << links << " links";
  EXPECT_EQ(Static("QKVUtils", "GameState"), "OVER");
  EXPECT_NE(Static("Data.Level", "Progress", "1"), before);
  EXPECT_GT(links, 0);
}

}  // namespace
