// Social posting against a scripted account (the recording client, signing in when its login answer
// says so) and the desktop's local account.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../ServicesFixture.h"
#include "framework/platform/Platform.h"
#include "framework/tasks/TaskRunner.h"
#include "runtime/Application.h"
#include "runtime/draw/Texture.h"
#include "runtime/testing/Fakes.h"
#include "runtime/vendor/Services.h"
#include "services/social/Boaster.h"
#include "support/Mutate.h"
#include "support/TempDir.h"

using Pallomir::SocialAPI::Boaster;
using rt::vendor::SocialResult;

namespace {

constexpr const char* kGranted = R"({"data":[{"permission":"public_profile","status":"granted"},{"permission":"publish_actions","status":"granted"}]})";
constexpr const char* kWithoutPublish = R"({"data":[{"permission":"public_profile","status":"granted"},{"permission":"publish_actions","status":"declined"}]})";

// The recording client, signed in by a login whose answer says so; a login may also go unanswered.
class Account : public rt::vendor::FakeSocial {
 public:
  bool answerLogins = true;
  std::vector<SocialResult> loginAnswers;  // in turn; the last one repeats
  std::vector<std::string> permissionLists;  // the answers to GET /me/permissions, in turn

  void LogInWithPublishPermissions(std::vector<std::string> permissions, Answer answer) override {
    if (!loginAnswers.empty()) loginResult = loginAnswers.size() > 1 ? Take(loginAnswers) : loginAnswers.front();
    bool signIn = loginResult.error.empty() && !loginResult.cancelled && loginResult.rawResult.find("\"is_logged_in\":false") == std::string::npos;
    FakeSocial::LogInWithPublishPermissions(std::move(permissions), [this, signIn, answer = std::move(answer)](const SocialResult& r) {
      if (!answerLogins) return;
      if (signIn) loggedIn = true;
      answer(r);
    });
  }
  void GraphApi(std::string_view path, rt::vendor::HttpMethod method, Answer answer, const rt::vendor::SocialForm* form) override {
    if (path == "/me/permissions" && !permissionLists.empty())
      graphAnswers["/me/permissions"] = SocialResult{permissionLists.size() > 1 ? Take(permissionLists) : permissionLists.front(), "", false};
    FakeSocial::GraphApi(path, method, std::move(answer), form);
  }
  std::vector<std::string> Graph() const {
    std::vector<std::string> out;
    for (auto& c : CallsTo("GraphApi")) out.push_back(c.args[0] + " " + c.args[1]);
    return out;
  }

 private:
  template <class T>
  static T Take(std::vector<T>& list) {
    T first = list.front();
    list.erase(list.begin());
    return first;
  }
};

std::shared_ptr<rt::Texture2D> Picture(const char* name) {
  auto t = rt::Texture2D::CreateSolid(4, 4, rt::Color(1, 0.5f, 0, 1));
  t->name = name;
  return t;
}

}  // namespace

class BoasterTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    Pallomir::TaskRunner::Instance();
    account = std::make_shared<Account>();
    account->initialized = true;
    account->permissionLists = {kGranted};
    rt::vendor::Services::Install(std::shared_ptr<rt::vendor::Social>(account));
  }
  // Frames until every callback given so far was called, or the seconds (unscaled) have passed.
  void Settle(float seconds = 2.f) {
    float end = rt::Time::unscaledTime() + seconds;
    while (rt::Time::unscaledTime() < end) Frame(0.1);
  }
  Boaster::BoolCallback Into(std::vector<bool>& answers) {
    return [&answers](bool ok) { answers.push_back(ok); };
  }

  std::shared_ptr<Account> account;
};

TEST_F(BoasterTest, ReadyToPublishLogsInOnceAndThenAnswersAtOnce) {
  std::vector<bool> answers;
  Boaster::FacebookReadyToPublish(Into(answers));
  Settle();
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(account->CallsTo("LogInWithPublishPermissions").size(), 1u);
  EXPECT_EQ(account->CallsTo("LogInWithPublishPermissions")[0].args, std::vector<std::string>{"publish_actions"});
  EXPECT_EQ(account->Graph(), std::vector<std::string>{"GET /me/permissions"});
  EXPECT_EQ(Boaster::permissions, (std::vector<std::string>{"public_profile", "publish_actions"}));
  EXPECT_TRUE(log->Contains("permissionList : public_profile, publish_actions"));

  account->ClearCalls();
  Boaster::FacebookReadyToPublish(Into(answers));
  EXPECT_EQ(answers, (std::vector<bool>{true, true}));
  Settle();
  EXPECT_TRUE(account->Calls().empty());
}

TEST_F(BoasterTest, AMissingPublishPermissionIsAskedForAloneAndTheRealAnswerIsGiven) {
  struct Case {
    const char* what;
    std::vector<SocialResult> logins;
    std::vector<std::string> lists;
    bool expected;
  };
  const SocialResult yes{R"({"is_logged_in":true,"access_token":"EAAB-secret-token"})", "", false};
  const Case cases[] = {
      {"granted on the second ask", {yes, yes}, {kWithoutPublish, kGranted}, true},
      {"the second ask cancelled", {yes, SocialResult{R"({"cancelled":true})", "", true}}, {kWithoutPublish}, false},
      {"the second ask failed", {yes, SocialResult{"", "network down", false}}, {kWithoutPublish}, false},
      {"answered yes, but still declined", {yes, yes}, {kWithoutPublish, kWithoutPublish}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boaster::Clear();
    account->ClearCalls();
    account->loggedIn = false;
    account->loginAnswers = c.logins;
    account->permissionLists = c.lists;
    log->Clear();
    std::vector<bool> answers;
    Boaster::FacebookReadyToPublish(Into(answers));
    Settle();
    EXPECT_EQ(answers, std::vector<bool>{c.expected});
    EXPECT_EQ(Boaster::fbInit, c.expected);
    auto logins = account->CallsTo("LogInWithPublishPermissions");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[1].args, std::vector<std::string>{"publish_actions"});
    // The app's other permissions are never revoked, and no token reaches the log.
    for (auto& call : account->Graph()) EXPECT_NE(call, "DELETE /me/permissions");
    EXPECT_FALSE(log->Contains("EAAB-secret-token"));
  }
}

TEST_F(BoasterTest, EveryWaitForTheNetworkEndsWithAFailure) {
  struct Case {
    const char* what;
    bool answerLogins;
    bool signIn;
    bool answerLists;
  };
  const Case cases[] = {
      {"the login is never answered", false, true, true},
      {"the permission list is never answered", true, true, false},
      {"the login is refused", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boaster::Clear();
    account->loggedIn = false;
    account->answerLogins = c.answerLogins;
    account->loginAnswers = {c.signIn ? SocialResult{R"({"is_logged_in":true})", "", false}
                                      : SocialResult{R"({"is_logged_in":false})", "", false}};
    account->permissionLists.clear();
    account->graphAnswers.clear();
    account->graphDefault = c.answerLists ? SocialResult{kGranted, "", false} : SocialResult{"{}", "", false};
    std::vector<bool> ready, post, like;
    Boaster::FacebookReadyToPublish(Into(ready));
    Boaster::FacebookPost("hello", "https://example.com/a.png", Into(post));
    Boaster::FacebookLikePage("https://facebook.com/nibbleton", Into(like));
    Settle(Boaster::kWaitSeconds * 2 + 5);
    EXPECT_EQ(ready, std::vector<bool>{false});
    EXPECT_EQ(post, std::vector<bool>{false});
    EXPECT_EQ(like, std::vector<bool>{false});
    EXPECT_TRUE(account->CallsTo("FeedShare").empty());
  }
  EXPECT_TRUE(log->Contains("was not answered in time"));
}

TEST_F(BoasterTest, PostPhotoAndLikeCallBackWhatTheAnswerSays) {
  account->loggedIn = true;
  Boaster::permissions = std::vector<std::string>{"publish_actions"};
  Boaster::fbInit = true;

  struct Case {
    const char* what;
    SocialResult answer;
    bool post, photo, like;
  };
  const Case cases[] = {
      {"success", {R"({"postId":"1","id":"1234"})", "", false}, true, true, true},
      {"an error answer", {"", "(#200) Permissions error", false}, false, false, false},
      {"cancelled by the player", {R"({"cancelled":true})", "", true}, false, false, true},
      {"an answer without an id or a cancel", {"{}", "", false}, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    account->ClearCalls();
    account->shareResult = c.answer;
    account->graphAnswers["me/photos"] = c.answer;
    account->graphAnswers["/me/og.likes"] = c.answer;
    std::vector<bool> post, photo, like;
    Boaster::FacebookPost("Level 12 done!", "https://example.com/star.png", Into(post));
    Settle();
    Boaster::FacebookPostImage(Picture("shot"), "Look", Into(photo));
    Settle();
    Boaster::FacebookLikePage("https://facebook.com/nibbleton", Into(like));
    Settle();
    EXPECT_EQ(post, std::vector<bool>{c.post});
    EXPECT_EQ(photo, std::vector<bool>{c.photo});
    EXPECT_EQ(like, std::vector<bool>{c.like});
    auto share = account->CallsTo("FeedShare");
    ASSERT_EQ(share.size(), 1u);
    EXPECT_EQ(share[0].args, (std::vector<std::string>{"", "", "", "Level 12 done!", "https://example.com/star.png"}));
    auto graph = account->CallsTo("GraphApi");
    ASSERT_EQ(graph.size(), 2u);
    EXPECT_EQ(graph[0].args[1], "me/photos");
    EXPECT_NE(graph[0].args[2].find("message=Look"), std::string::npos);
    EXPECT_EQ(graph[0].args[3].rfind("image:shot.png:", 0), 0u);
    EXPECT_EQ(graph[1].args[1], "/me/og.likes");
    EXPECT_NE(graph[1].args[2].find("object=https://facebook.com/nibbleton"), std::string::npos);
  }

  // No image: an error line and false, with no request.
  account->ClearCalls();
  std::vector<bool> answers;
  Boaster::FacebookPostImage(nullptr, "Look", Into(answers));
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_TRUE(log->Contains("FacebookPostImage Fail : image is null"));
  Boaster::Twit("hi", Into(answers));
  Settle();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_TRUE(account->Calls().empty());
}

TEST_F(BoasterTest, TheDesktopAccountWritesThePhotoWhereTheHostSharesPictures) {
  nib::test::TempDir folder("nib_social");
  rt::Application::SetPersistentDataPath(folder.Path());
  rt::vendor::Services::Install(std::shared_ptr<rt::vendor::Social>());  // the desktop client
  std::vector<bool> photo, like, post;
  Boaster::FacebookPostImage(Picture("trophy"), "Look", Into(photo));
  Settle();
  EXPECT_EQ(photo, std::vector<bool>{true});
  auto shot = std::filesystem::path(folder.Path()) / "shot.png";
  std::ifstream in(shot, std::ios::binary);
  std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)), {});
  rt::Texture2D read(1, 1);
  ASSERT_TRUE(read.LoadImage(png));
  EXPECT_EQ(read.width(), 4);
  // What needs the network fails on a desktop.
  Boaster::FacebookLikePage("https://facebook.com/nibbleton", Into(like));
  Boaster::FacebookPost("hello", "", Into(post));
  Settle();
  EXPECT_EQ(like, std::vector<bool>{false});
  EXPECT_EQ(post, std::vector<bool>{false});
}

TEST_F(BoasterTest, TheDialogHandlersLogALineAndSetTheirFlag) {
  Boaster::facebookLoginFailed("denied");
  EXPECT_TRUE(Boaster::fbCancel);
  EXPECT_TRUE(log->Contains("Facebook login failed: denied"));
  Boaster::facebookComposerCompleted(true);
  EXPECT_TRUE(Boaster::fbDone);
  EXPECT_TRUE(log->Contains("facebookComposerCompletedEvent did succeed: True"));
  Boaster::facebookGraphRequestFailed("500");
  EXPECT_TRUE(log->Contains("facebookGraphRequestFailed failed : 500"));
  Boaster::twitterSheetCompleted(false);
  EXPECT_TRUE(Boaster::twCancel);
  EXPECT_FALSE(Boaster::twDone);
  Boaster::twitterPostSucceeded();
  EXPECT_TRUE(Boaster::twDone);
}

TEST(BoasterAnswers, SeededMutationsOfAnAnswerParseAsAnObjectOrNothing) {
  nib::test::HarshMutator mutate(111);
  int objects = 0;
  for (int i = 0; i < 2000; ++i) {
    auto parsed = Boaster::parseResult(mutate.Mutate(kGranted));
    if (!parsed) continue;
    ++objects;
    EXPECT_TRUE(parsed->is_object());
  }
  EXPECT_GT(objects, 0);
  EXPECT_FALSE(Boaster::parseResult(std::string(100, '[') + std::string(100, ']')));
  EXPECT_FALSE(Boaster::parseResult("[1,2]"));
}
