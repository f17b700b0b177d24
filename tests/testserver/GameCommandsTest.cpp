// The commands that reach the screens, the ads and the game's state, on the game as the program builds
// it (the title screen on display).
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "ServerFixture.h"
#include "app/GameFixture.h"
#include "framework/platform/Platform.h"
#include "runtime/SceneManager.h"
#include "framework/platform/Profile.h"
#include "runtime/Prefs.h"
#include "runtime/vendor/ServiceThread.h"
#include "services/ads/AdManager.h"
#include "testserver/commands/InfoCommands.h"
#include "testserver/server/ReplyText.h"

namespace {

// Sends commands by name to the running game and hands back the reply as text. Ok and Refused both
// go through Run and also check the status, 0 for done and 13 for refused, so a test can compare
// the returned text directly.
class GameCommandsTest : public GameFixture {
 protected:
  // Ad loads are answered on the service thread: no answer may land while the world is torn down.
  void TearDown() override {
    rt::vendor::ServiceThread::Drain();
    GameFixture::TearDown();
  }
  // Frames until done, each after what the service thread has been given so far has been answered, so
  // a loaded machine's slower service thread cannot make the frames run out first.
  static bool Delivered(const std::function<bool()>& done, double seconds = 10.0) {
    // The limit is counted in game time at 60 frames a second, not by the clock: 10 seconds is
    // about 600 frames, however long the draining takes.
    for (double t = 0.0; t < seconds; t += 1.0 / 60.0) {
      rt::vendor::ServiceThread::Drain();
      // Tested before the frame runs, so a condition that already holds costs no frame.
      if (done()) return true;
      Frame();
    }
    // The last frame may have given the service thread more work, so its answers are waited for
    // and the condition is tested once more.
    rt::vendor::ServiceThread::Drain();
    return done();
  }
  std::string Run(const std::string& name, const nlohmann::json& params = nlohmann::json::object(), int* status = nullptr) {
    auto job = servertest::RunCommand(name, params);
    if (status) *status = servertest::Status(*job);
    auto r = job->Response();
    // Records and other values that are not strings become compact JSON, which lets tests compare
    // them with a literal. Strings, and a job without a reply, go through the shared helper.
    return r && !r->Content().is_string() ? QXH::CompactText(r->Content()) : servertest::Value(*job);
  }
  std::string Ok(const std::string& name, const nlohmann::json& params = nlohmann::json::object()) {
    int status = -1;
    std::string value = Run(name, params, &status);
    // An EXPECT and not an ASSERT: a wrong status is reported with the command, its params and its
    // answer, and the test carries on with the value.
    EXPECT_EQ(status, 0) << name << " " << params.dump() << ": " << value;
    return value;
  }
  std::string Refused(const std::string& name, const nlohmann::json& params = nlohmann::json::object()) {
    int status = -1;
    std::string value = Run(name, params, &status);
    // The value returned here is the refusal's message, which callers may compare or ignore.
    EXPECT_EQ(status, 13) << name << " " << params.dump() << ": " << value;
    return value;
  }
};

TEST_F(GameCommandsTest, PopupsOpenAndCloseByName) {
  EXPECT_EQ(Ok("OpenPopup", {{"popup", "ExitPopup"}}), "ExitPopup");
  // The popup is given time to settle before the next command, so the refusal below is about a
  // popup that is already open, not one still opening.
  Settle();
  EXPECT_EQ(Refused("OpenPopup", {{"popup", "ExitPopup"}}), "OpenPopup: ExitPopup is open already");
  EXPECT_EQ(Refused("OpenPopup", {{"popup", "NoSuchPopup"}}), "OpenPopup: the game has no popup NoSuchPopup");
  EXPECT_EQ(Ok("ClosePopup"), "");
  Settle();
  EXPECT_EQ(CurrentPopupName(), "");
  EXPECT_EQ(Ok("ClosePopup"), "");  // none open: nothing to do
}

TEST_F(GameCommandsTest, ChangeSceneClosesThePopupsAThirdOfASecondApartThenChanges) {
  Ok("OpenPopup", {{"popup", "ExitPopup"}});
  Settle();
  Ok("OpenPopup", {{"popup", "Day7RewardPopup"}});
  Settle();
  // Two popups are stacked now, and the current one is the top one. The rest of the test relies on
  // this order, hence the ASSERT.
  ASSERT_EQ(CurrentPopupName(), "Day7RewardPopup");
  EXPECT_EQ(Ok("ChangeScene", {{"scene", "WorldScene"}}), "");
  // Answered before anything changed; the top popup closes first.
  EXPECT_TRUE(Scene::IsPopupOpen("ExitPopup"));
  // The frames at which each thing changed: the Day 7 popup goes at once, the Exit popup 0.3 s later
  // (or 0.6 s: the first close's animation still runs at 0.3 s), the screen 0.3 s after that.
  int exitClosed = -1, changed = -1;
  // At most 240 frames, 4 seconds at 60 a second; the loop ends early once the screen has changed.
  // State is read before each Frame(), so the recorded numbers count the frames run since the
  // command was answered.
  for (int frame = 0; frame < 240 && changed < 0; ++frame) {
    if (frame == 0) {
      EXPECT_EQ(CurrentPopupName(), "ExitPopup");
    }
    // Recorded once, at the first frame with no popup left.
    if (exitClosed < 0 && CurrentPopupName().empty()) exitClosed = frame;
    if (CurrentSceneName() == "WorldScene") changed = frame;
    Frame();
  }
  // A close refused while the last one still animates is tried again 0.3 s later.
  EXPECT_GE(exitClosed, 17);
  // 0.3 s is 18 frames at 60 a second, and 17 leaves one frame of slack. If either event never
  // happened its number is still -1, which fails these checks too: -1 is below 17, and below any
  // exitClosed + 17.
  EXPECT_GE(changed, exitClosed + 17);
  Settle();
  EXPECT_EQ(Refused("ChangeScene", {{"scene", "NoSuchScene"}}), "ChangeScene: the game has no screen or popup NoSuchScene");
  // The screen exists but the engine scene does not: one bad name is enough to refuse the whole
  // command.
  EXPECT_EQ(Refused("ChangeScene", {{"scene", "MainScene"}, {"engineScene", "Elsewhere"}}),
            "ChangeScene: the game has no engine scene Elsewhere");
  // A name ending in "Popup", no engine scene: the popup is shown.
  Ok("ChangeScene", {{"scene", "ExitPopup"}});
  Settle();
  EXPECT_EQ(CurrentPopupName(), "ExitPopup");
}

TEST_F(GameCommandsTest, LoadLevelLoadsOnlyTheGamesEngineScenes) {
  // An index is refused in the same words as a name, with the number standing in the name's place.
  EXPECT_EQ(Refused("LoadLevel", {{"index", "1"}}), "LoadLevel: the game has no engine scene 1");
  EXPECT_EQ(Refused("LoadLevel", {{"name", "../../etc"}}), "LoadLevel: the game has no engine scene ../../etc");
  Pallomir::Platform::SetTOSAgreed(true);  // no consent panel on the way
  Ok("LoadLevel", {{"name", "Start"}});
  // Loading is already the active scene when the command has been answered; the title screen
  // follows later, so it has to be waited for.
  EXPECT_EQ(rt::SceneManager::GetActiveScene().name(), "Loading");  // the loaded scenes replaced
  EXPECT_TRUE(RunUntil([] { return CurrentSceneName() == "MainScene"; }, 15.0));
}

TEST_F(GameCommandsTest, AdsComeFromTheConfigurationOnly) {
  ASSERT_NE(AdManager::Config(), nullptr);
  Ok("AdShow", {{"adtype", "banner"}, {"network", "admob"}, {"key1", "ca-app-pub-3940256099942544/6300978111"}});
  // The log line comes from the answer to the load, which arrives through the service thread, so
  // frames are run until it is there.
  EXPECT_TRUE(Delivered([&] { return log->Contains("banner load : "); }));
  // Network and key must both match the configuration: here a known network comes with a foreign
  // key, and in the next line the configured key comes with an unknown network.
  Refused("AdShow", {{"adtype", "banner"}, {"network", "admob"}, {"key1", "ca-app-pub-someone-else/1"}});
  Refused("AdShow", {{"adtype", "banner"}, {"network", "othernet"}, {"key1", "ca-app-pub-3940256099942544/6300978111"}});
  Refused("AdShow", {{"adtype", "interstitial"}, {"network", "othernet"}});
  Ok("AdShow", {{"adtype", "interstitial"}, {"network", "admob"}});
  EXPECT_TRUE(Delivered([&] { return log->Contains("interstitial load : admob res:"); }));
  Ok("AdShow", {{"adtype", "video"}, {"network", "admob"}});
  // An unknown ad type is not refused. The command succeeds with an empty answer, and the log is
  // where the mistake shows.
  EXPECT_EQ(Ok("AdShow", {{"adtype", "popunder"}}), "");
  EXPECT_TRUE(log->Contains("Unknown adType: popunder"));

  std::string config = Ok("GetAdConfig");
  auto j = nlohmann::json::parse(config);
  EXPECT_EQ(j["config"]["order"].size(), 3u);
  EXPECT_EQ(j["config"]["order"][0]["adType"], "VIDEO");
  EXPECT_EQ(j["zoneList"].size(), 6u);
  EXPECT_EQ(Ok("GetInterstitialZones"), "");
  EXPECT_EQ(Ok("SetTestDevice", {{"admob", "x"}, {"audienceNetwork", "y"}}), "");
}

TEST_F(GameCommandsTest, CallAdManagerMethodAnswersWhatTheCallDid) {
  AdManager* manager = AdManager::Get();
  ASSERT_NE(manager, nullptr);
  // The command succeeds even when the call it makes does not: status 0 says the call was made,
  // and "result" carries its outcome as text.
  EXPECT_EQ(Ok("CallAdManagerMethod", {{"mname", "show_ad"}, {"p1", "interstitial"}, {"p2", "nozone"}}), R"({"result":"False"})");
  // An unknown method also answers "False", so the log line is what tells it from a known method
  // that declined.
  EXPECT_EQ(Ok("CallAdManagerMethod", {{"mname", "open_store"}}), R"({"result":"False"})");
  EXPECT_TRUE(log->Contains("Unknown method name in AdManagerV4 : open_store"));
  // A video can be shown once one has loaded, so the final check would mean nothing without this
  // wait. The limit is raised to 40 seconds of frames, about 2400.
  ASSERT_TRUE(Delivered([&] { return manager->IsPossibleToShowVideo(); }, 40.0));
  EXPECT_EQ(Ok("CallAdManagerMethod", {{"mname", "show_ad"}, {"p1", "video"}, {"p2", "continueVideo"}}), R"({"result":"True"})");
}

TEST_F(GameCommandsTest, TheGamesStateAsCompactTexts) {
  EXPECT_EQ(Ok("GetAllShopItems").rfind(R"({"items":")", 0), 0u);
  // The items are one string, not an array, and the list keeps a comma after its last item.
  EXPECT_NE(Ok("GetAllShopItems").find(",\"}"), std::string::npos);
  rt::Prefs::SetFloat("boottime", 1234.567f);
  // Two decimals and a comma between thousands: 1234.567 becomes "1,234.57".
  EXPECT_EQ(Ok("GetPlatformPerformance"), R"({"boottime":"1,234.57"})");
  struct N2 {
    double value;
    const char* text;
  };
  // 0.005 rounds up to "0.01", and a negative number keeps its sign. NaN and a number as large as
  // 1e300 both come out as "0.00", so that text does not always mean zero.
  for (N2 c : {N2{0, "0.00"}, N2{0.005, "0.01"}, N2{-1.5, "-1.50"}, N2{1e6, "1,000,000.00"}, N2{NAN, "0.00"}, N2{1e300, "0.00"}})
    EXPECT_EQ(QXH::Requests::FormatN2(c.value), c.text) << c.value;
  auto profile = nlohmann::json::parse(Ok("GetProfile"));
  EXPECT_TRUE(profile["memory"].is_number());
  EXPECT_EQ(Ok("GetSceneGraph"), "null");  // the game ships no scene list
}

TEST_F(GameCommandsTest, TheCommandListOfTheServerOnTheProfilesObject) {
  servertest::AutomationSwitch on(true, 0);
  // The flag is added to the default level's bits, not put in their place.
  Pallomir::Profile::SetUserLv(Pallomir::Profile::AD_TEST | Pallomir::Profile::DEFAULT_USER_LV);
  // The text is compared whole, order and closing comma included, so adding, renaming or moving a
  // command means changing it here. The order is not strictly alphabetical: GetEngineCommandList
  // comes after GetSceneGraph.
  const std::string expected =
      "AdShow, CallAdManagerMethod, CallStatic, ChangeScene, ClearElementText, ClickElement, ClosePopup, ComplexTapElement, "
      "ElementReflection, FindElement, GetAdConfig, GetAllShopItems, GetElementAttribute, GetElementLocation, GetElementSize, "
      "GetElementText, GetInterstitialZones, GetPlatformPerformance, GetProfile, GetSceneGraph, GetEngineCommandList, LoadLevel, "
      "OpenPopup, PageSource, SetElementText, SetTestDevice, TouchDownElement, TouchLongClickElement, TouchMoveElement, "
      "TouchUpElement, ";
  EXPECT_EQ(Ok("GetEngineCommandList"), (nlohmann::json{{"commands", expected}}.dump()));
}

TEST_F(GameCommandsTest, CallStaticReachesOnlyItsTable) {
  EXPECT_EQ(Ok("CallStatic", {{"class", "Scene"}, {"method", "CurrentSceneName"}}), "MainScene");
  EXPECT_EQ(Ok("CallStatic", {{"class", "Scene"}, {"method", "IsPopupOpen"}, {"p1", "ExitPopup"}}), "False");
  EXPECT_EQ(Ok("CallStatic", {{"class", "Data.Level"}, {"method", "Progress"}, {"p1", "1"}}),
            R"({"Grade":0,"Score":0,"Cleared":false,"StraightFailCount":0})");
  // A level the game does not have answers null with status 0; it is not a refusal.
  EXPECT_EQ(Ok("CallStatic", {{"class", "Data.Level"}, {"method", "Progress"}, {"p1", "99999"}}), "null");
  EXPECT_EQ(Ok("CallStatic", {{"class", "QKVUtils"}, {"method", "TakesALink"}}), "False");
  // A class outside the table is refused by name before its method matters, and the same message
  // goes to the log.
  EXPECT_EQ(Refused("CallStatic", {{"class", "System.IO.File"}, {"method", "Delete"}, {"p1", "/"}}), "type not found : System.IO.File");
  EXPECT_TRUE(log->Contains("type not found : System.IO.File"));
  // The class is in the table but this method is not. The screen is read again afterwards to show
  // that the refused call changed nothing.
  EXPECT_EQ(Refused("CallStatic", {{"class", "Scene"}, {"method", "ChangeTo"}, {"p1", "WorldScene"}}), "method not found : ChangeTo");
  EXPECT_EQ(CurrentSceneName(), "MainScene");
  Refused("CallStatic");
}

TEST_F(GameCommandsTest, TheTitlesPageSourceShowsItsStartButton) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(Ok("PageSource").c_str()));
  // This looks at the direct children of the root alone. The button is found there although its
  // path is three names deep, so nesting the page source by parent would break this lookup.
  pugi::xml_node start = doc.child("hierarchy").find_child_by_attribute("name", "btnStart");
  ASSERT_TRUE(start);
  EXPECT_STREQ(start.attribute("xpath").value(), "/GameScene/MainScene/btnStart");
  EXPECT_STREQ(start.attribute("clickable").value(), "true");
  EXPECT_STREQ(start.attribute("displayed").value(), "true");
  // A round trip: the path taken from the page source, given back as a selector, must lead to the
  // same element id.
  EXPECT_EQ(Ok("FindElement", {{"strategy", "xpath"}, {"selector", start.attribute("xpath").value()}}),
            (nlohmann::json{{"ELEMENT", start.attribute("element-id").value()}}.dump()));
}

}  // namespace

namespace {

TEST_F(GameCommandsTest, EveryCommandAnswersMissingAndWrongTypedParams) {
  // One list of parameter names serves all commands. Each name gets the same odd value, so a
  // command meets it in whichever of these it reads; a new parameter must be added here to be
  // covered.
  const char* keys[] = {"elementId", "x", "y", "duration", "strategy", "selector", "multiple", "attribute", "type", "name",
                        "text", "replace", "scene", "engineScene", "param", "popup", "index", "adtype", "network", "key1",
                        "mname", "p1", "p2", "class", "method"};
  // Wrong types, numbers too large for an int, a long string of bytes that are not valid UTF-8,
  // and texts that some number parsers accept.
  const nlohmann::json odd[] = {nlohmann::json::object(), nlohmann::json::array({1, "x"}), 1e308, -1, nullptr, true,
                                std::string(4096, '\xff'), "inf", "nan", "-0"};
  for (const auto& entry : QXH::CommandCatalog::All()) {
    // The empty object is the case of missing params. With the ten odd values that makes eleven
    // runs for each command.
    std::vector<nlohmann::json> cases{nlohmann::json::object()};
    for (const nlohmann::json& v : odd) {
      nlohmann::json params = nlohmann::json::object();
      for (const char* k : keys) params[k] = v;
      cases.push_back(params);
    }
    for (const nlohmann::json& params : cases) {
      auto job = servertest::RunCommand(entry.name, params, 120);
      EXPECT_TRUE(job->IsComplete()) << entry.name << " " << params.dump().substr(0, 80);
      const int status = servertest::Status(*job);
      // Both statuses are accepted, because a command may ignore a parameter it does not use. What
      // counts is that it completes and answers with one of these two.
      EXPECT_TRUE(status == 0 || status == 13) << entry.name << " answered " << status;
    }
    // Lets popups or screen changes set off by these runs finish before the next command is tried.
    Settle();
  }
  // The game is still there and answers.
  EXPECT_FALSE(Ok("CallStatic", {{"class", "Scene"}, {"method", "CurrentSceneName"}}).empty());
}

}  // namespace
