/*
 * Checks scene loading and the reading of resource files. A scene is registered as a name with a
 * callback that builds its objects, so the tests tell whether a load has happened by finding those
 * objects by name. Loads are tried outside a frame, inside one and asynchronously. The last test
 * points the resource root, which is shared state, at a temporary folder and puts it back
 * afterwards.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "RuntimeFixture.h"
#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/Resources.h"
#include "runtime/SceneManager.h"

namespace {

class SceneTest : public RuntimeTest {};

TEST_F(SceneTest, LoadReplacesScenesButKeepsSurvivors) {
  rt::SceneManager::Register("One", [](rt::Scene) { rt::GameObject::Create("one-object"); });
  rt::SceneManager::Register("Two", [](rt::Scene) { rt::GameObject::Create("two-object"); });
  ASSERT_TRUE(rt::SceneManager::LoadScene("One"));
  auto* keeper = rt::GameObject::Create("keeper");
  rt::DontDestroyOnLoad(keeper);
  // The Ref turns false once its object is destroyed, so it can be tested after the load, when a
  // raw pointer would dangle.
  rt::Ref<rt::GameObject> one(rt::GameObject::Find("one-object"));
  ASSERT_TRUE(one);
  // Called outside a frame, the load takes effect before it returns; no Frame is needed before the
  // checks.
  rt::SceneManager::LoadScene("Two");
  EXPECT_FALSE(one);
  EXPECT_NE(rt::GameObject::Find("two-object"), nullptr);
  EXPECT_NE(rt::GameObject::Find("keeper"), nullptr);
  EXPECT_EQ(rt::SceneManager::GetActiveScene().name(), "Two");
  EXPECT_EQ(keeper->scene().name(), "DontDestroyOnLoad");
}

TEST_F(SceneTest, LoadInsideAFrameHappensAtItsEnd) {
  rt::SceneManager::Register("Later", [](rt::Scene) { rt::GameObject::Create("later-object"); });
  // The loader needs a scene of its own to live in, since the test proves the replacement by the
  // loader's disappearance.
  rt::SceneManager::CreateScene("First");
  struct Loader : rt::Behaviour {
    void Update() override {
      if (!asked) rt::SceneManager::LoadScene("Later");
      asked = true;
      sawDuringFrame = rt::GameObject::Find("later-object") != nullptr;
    }
    bool asked = false, sawDuringFrame = false;
  };
  auto* loader = rt::GameObject::Create("loader")->AddComponent<Loader>();
  rt::Ref<Loader> ref(loader);
  Frame();
  EXPECT_FALSE(ref) << "single load replaced the first scene at the frame's end";
  EXPECT_NE(rt::GameObject::Find("later-object"), nullptr);
}

TEST_F(SceneTest, AsyncAdditiveLoadIsHeldAtNinetyPercent) {
  rt::SceneManager::CreateScene("Base");
  rt::SceneManager::Register("Extra", [](rt::Scene) { rt::GameObject::Create("extra-object"); });
  auto op = rt::SceneManager::LoadSceneAsync("Extra", rt::LoadSceneMode::Additive);
  ASSERT_NE(op, nullptr);
  // Set before the first frame is stepped, or the load could complete and create its objects.
  // While it is false, progress stays at 0.9 however many frames pass.
  op->allowSceneActivation = false;
  Frames(5);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(rt::GameObject::Find("extra-object"), nullptr);
  op->allowSceneActivation = true;
  Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_NE(rt::GameObject::Find("extra-object"), nullptr);
  EXPECT_EQ(rt::SceneManager::sceneCount(), 2);
  EXPECT_EQ(rt::SceneManager::GetActiveScene().name(), "Base") << "additive loads leave the active scene";
  EXPECT_TRUE(rt::SceneManager::GetSceneByName("Extra").IsValid());

  // Unloading is asynchronous too: one frame later the operation is done, the scene is invalid and
  // its objects are gone.
  auto unload = rt::SceneManager::UnloadSceneAsync("Extra");
  Frame();
  EXPECT_TRUE(unload->isDone());
  EXPECT_FALSE(rt::SceneManager::GetSceneByName("Extra").IsValid());
  EXPECT_EQ(rt::GameObject::Find("extra-object"), nullptr);
}

TEST_F(SceneTest, UnknownSceneAndResourceNamesAreRefusedQuietly) {
  rt::LogCapture log;
  EXPECT_FALSE(rt::SceneManager::LoadScene("Nowhere"));
  EXPECT_EQ(rt::SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_FALSE(rt::SceneManager::GetSceneByName("Nowhere").IsValid());
  // Three calls used the unknown name, yet two errors are expected.
  EXPECT_EQ(log.Count(rt::LogType::Error, "Nowhere"), 2);
  EXPECT_FALSE(rt::Resources::LoadText("no/such/asset").has_value());
  EXPECT_FALSE(rt::Resources::LoadText("../../etc/passwd").has_value()) << "never outside the resource folder";
}

struct Tuning {
  int lives = 3;
  std::string title;
  // LoadSettings builds the type through this function. The fallbacks equal the member
  // initialisers, so an absent key and an absent file give the same settings. A key that holds a
  // value of the wrong type throws instead of falling back.
  static Tuning FromJson(const nlohmann::json& j) {
    Tuning t;
    t.lives = j.value("lives", 3);
    t.title = j.value("title", "");
    return t;
  }
};

TEST_F(SceneTest, SettingsAssetsReadJsonAndDefaultWhenMissing) {
  // Process id and test name keep the folder apart from those of other test processes running at
  // the same time.
  auto dir = std::filesystem::temp_directory_path() / ("res-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(dir);
  { std::ofstream(dir / "Tuning.json") << R"({"lives": 5, "title": "hi"})"; }
  { std::ofstream(dir / "Broken.json") << R"({"lives": )"; }
  std::string previous = rt::Resources::Root();
  rt::Resources::SetRoot(dir.string());
  { std::ofstream(dir / "blob.bytes", std::ios::binary) << std::string("\x00\x01\xff", 3); }
  auto bytes = rt::Resources::LoadBytes("blob");
  ASSERT_TRUE(bytes.has_value());
  // The leading zero byte does not end the read, and 0xff arrives as 255. The name is given
  // without its extension.
  EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{0, 1, 255}));
  auto asset = rt::Resources::LoadTextAsset("Tuning");
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->name, "Tuning");
  EXPECT_NE(asset->text.find("lives"), std::string::npos);
  auto t = rt::Resources::LoadSettings<Tuning>("Tuning");
  EXPECT_EQ(t->lives, 5);
  EXPECT_EQ(t->title, "hi");
  // A missing asset still yields an object that can be dereferenced, filled with the defaults.
  EXPECT_EQ(rt::Resources::LoadSettings<Tuning>("Missing")->lives, 3);
  // Capturing starts here so that the count covers just the broken file, whose JSON stops after a
  // key. It gives the defaults as well, but with an error.
  rt::LogCapture log;
  EXPECT_EQ(rt::Resources::LoadSettings<Tuning>("Broken")->lives, 3);
  EXPECT_EQ(log.Count(rt::LogType::Error, "Broken"), 1);
  rt::Resources::SetRoot(previous);
  std::filesystem::remove_all(dir);
}

}  // namespace
