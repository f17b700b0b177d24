/*
 * Takes the platform layer through the life of an application: consent, start-up, the module
 * object, first and later runs, pause and resume, push tokens and a few reports. Partners are
 * replaced by lambdas in PlatformServices and by fake vendor clients, which have to be in place
 * before Platform::Init or the call under test. Where order matters, all of them append to one
 * list of strings, which is then compared as a whole. Work that arrives on other threads is
 * joined, drained or given a frame before its result is read.
 */
#include <filesystem>
#include <fstream>
#include <thread>

#include "PlatformFixture.h"
#include "framework/platform/SceneGraph.h"
#include "framework/util/MSRandom.h"
#include "runtime/Prefab.h"
#include "runtime/Resources.h"
#include "runtime/testing/RecordingJavaHost.h"
#include "runtime/input/Input.h"
#include "runtime/testing/Fakes.h"
#include "runtime/vendor/ServiceThread.h"
#include "runtime/vendor/Desktop.h"

using namespace Pallomir;
namespace fs = std::filesystem;

// Records the named messages it receives.
class MessageRecorder : public rt::Behaviour {
  RT_COMPONENT(MessageRecorder, rt::Behaviour, "Tests.MessageRecorder")
 public:
  // Shared by all recorders and optional. It points at a local list of a test, so that test has to
  // set it back to null before the list goes away.
  inline static std::vector<std::string>* sink = nullptr;
  std::vector<std::string> received;
  void OnGamePause(bool paused) { Note(std::string("OnGamePause ") + (paused ? "true" : "false")); }
  // Expects the old version and then the new one; at() throws if the sender passes fewer than two.
  void OnAppVersionChanged(const std::vector<std::string>& v) {
    Note("OnAppVersionChanged " + v.at(0) + " " + v.at(1));
  }
  void Note(std::string s) {
    received.push_back(s);
    if (sink) sink->push_back(name() + ": " + s);
  }
};
// Messages are matched to methods by these names, so a new handler needs its own entry here.
RT_MESSAGES(MessageRecorder, {"OnGamePause", &MessageRecorder::OnGamePause},
            {"OnAppVersionChanged", &MessageRecorder::OnAppVersionChanged});

// The analytics vendor's client: records the readiness check and keeps its continuation.
struct FakeAnalytics : rt::vendor::Analytics {
  std::vector<std::string>* sink = nullptr;
  // Keeping the continuation lets the test decide when the check ends, with which result and on
  // which thread.
  std::function<void(rt::vendor::DependencyStatus)> continuation;
  // Both start at the opposite of what the tests look for, so a change proves that the platform
  // made the call.
  bool collection = true, defaultApp = false;
  void CheckDependenciesAsync(std::function<void(rt::vendor::DependencyStatus)> c) override {
    if (sink) sink->push_back("analytics check");
    continuation = std::move(c);
  }
  void EnsureDefaultApp() override { defaultApp = true; }
  void DisposeDefaultApp() override {}
  void SetCollectionEnabled(bool e) override { collection = e; }
  void LogEvent(std::string_view, const rt::vendor::EventParameters&) override {}
  void SetUserId(std::string_view) override {}
  void SetUserProperty(std::string_view, std::string_view) override {}
};

TEST_F(PlatformTest, IsEUIsAnExactMatchOfTheTwentyEightCodes) {
  // The match is by exact code: lower-case de and three-letter DEU fail, as do European countries
  // outside the list such as CH, NO and IS.
  struct Row {
    const char* code;
    bool eu;
  } rows[] = {{"GB", true}, {"HR", true}, {"DE", true}, {"BE", true}, {"RO", true}, {"de", false},
              {"CH", false}, {"NO", false}, {"IS", false}, {"KR", false}, {"", false}, {"DEU", false}};
  for (const auto& r : rows) {
    host->country = r.code;
    // Setting the extension again drops the country kept from the previous row; without it every
    // row would be judged as GB.
    NativeInterface::SetExt(host);
    EXPECT_EQ(Platform::IsEU(), r.eu) << r.code;
  }
}

TEST_F(PlatformTest, OlderAgreementKeysMigrateToTheTermsConsent) {
  for (const char* older : {"GDPR_Agreed", "QV_TermsAgree"}) {
    // The first turn leaves all three keys behind, so they are removed before the second older key
    // is tried alone.
    rt::Prefs::DeleteAll();
    EXPECT_FALSE(Platform::IsTOSAgreed());
    rt::Prefs::SetInt(older, 1);
    // The question itself migrates: finding one older key, it writes the new key and both older
    // ones.
    EXPECT_TRUE(Platform::IsTOSAgreed()) << older;
    EXPECT_EQ(rt::Prefs::GetString("TOS_Agreed"), "yes");
    EXPECT_EQ(rt::Prefs::GetInt("GDPR_Agreed"), 1);
    EXPECT_EQ(rt::Prefs::GetInt("QV_TermsAgree"), 1);
  }
  rt::Prefs::DeleteAll();
  // The value counts, not the presence of the key: a stored 0 is no agreement.
  rt::Prefs::SetInt("GDPR_Agreed", 0);
  EXPECT_FALSE(Platform::IsTOSAgreed());
}

TEST_F(PlatformTest, SettingAConsentTellsEveryPartnerInOrder) {
  std::vector<std::string> calls;
  // The argument means off, so it is the reverse of the consent: refusing targeted ads gives
  // off=1.
  PlatformServices::TrackingONOFF = [&](bool off) { calls.push_back(std::string("tracking off=") + (off ? "1" : "0")); };
  PlatformServices::LogEvent = [&](const std::string& n, const std::vector<std::string>& v) {
    // Reading the preference inside the event shows that the consent was saved before the event
    // was sent.
    calls.push_back("event " + n + " " + v.at(0) + " stored=" + rt::Prefs::GetString(n));
  };
  PlatformServices::ConsentAgree = [&](bool a) { calls.push_back(std::string("consent ") + (a ? "1" : "0")); };
  Platform::SetTargetingAdsAgreed(false);
  Platform::SetTOSAgreed(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"tracking off=1", "event Targeting_Ads_Agreed 0 stored=no", "consent 0",
                                             "tracking off=0", "event TOS_Agreed 1 stored=yes", "consent 1"}));
  EXPECT_TRUE(Platform::IsTOSAgreed());
  EXPECT_FALSE(Platform::IsTargetingAdsAgreed());

  // Start-up passes the terms first, and the targeting consent only on an EU device.
  calls.clear();
  // Written straight to the preferences, as the setter would add its own calls to the list.
  rt::Prefs::SetString("Targeting_Ads_Agreed", "yes");
  Platform::InitConsent();
  host->country = "FR";
  NativeInterface::SetExt(host);
  Platform::InitConsent();
  // The first InitConsent runs as KR and passes the terms alone; the second runs as FR and passes
  // the terms and the targeting consent, which makes three.
  EXPECT_EQ(calls, (std::vector<std::string>{"consent 1", "consent 1", "consent 1"}));
}

TEST_F(PlatformTest, InitRunsItsStepsInOrder) {
  std::vector<std::string> calls;
  MessageRecorder::sink = &calls;
  auto analytics = std::make_shared<FakeAnalytics>();
  analytics->sink = &calls;
  rt::vendor::Services::Install(analytics);
  PlatformServices::ConsentAgree = [&](bool a) { calls.push_back(std::string("consent ") + (a ? "1" : "0")); };
  PlatformServices::LogEvent = [&](const std::string& n, const std::vector<std::string>& v) {
    calls.push_back("event " + n + " (" + std::to_string(v.size()) + " values)");
  };
  // The waking module has no hook to replace, so its first log line marks the moment in the list.
  int logHook = rt::Log::AddCallback([&](const std::string& text, const std::string&, rt::LogType) {
    if (text == "Initialize Debugger") calls.push_back("module wakes");
  });
  auto java = rt::android::RecordingJavaHost::Create();
  java->Answers("com.pallomir.pallomirext.pallomirext", "init", [&](const rt::android::JavaCall&) {
    // Asked during the native call, this shows that the control-center request had already been
    // started by then.
    calls.push_back(std::string("native init, request in flight: ") + (ControlCenter::IsDataDownLoading() ? "yes" : "no"));
    return rt::android::JavaValue(false);
  });
  rt::android::ScopedJavaHost scoped(java);
  // The stored version 0.9 differs from the host's 1.0.0, which is what makes start-up broadcast
  // OnAppVersionChanged.
  rt::Prefs::SetString("InstallVersion", "0.9");
  rt::Prefs::SetString("CurrentVersion", "0.9");
  rt::GameObject::Create("root")->AddComponent<MessageRecorder>();
  Module::RegisterTemplate();

  Platform::Init();
  // The log callback and the sink both refer to the local list, so they are taken off before the
  // test ends.
  rt::Log::RemoveCallback(logHook);
  MessageRecorder::sink = nullptr;

  // There is one consent line because KR is outside the EU, and it is 0 because no terms were
  // agreed.
  EXPECT_EQ(calls, (std::vector<std::string>{"consent 0", "analytics check", "module wakes",
                                             "root: OnAppVersionChanged 0.9 1.0.0",
                                             "native init, request in flight: yes", "event TS_AsycTaskNotExist (2 values)"}));
  ASSERT_NE(Platform::Info(), nullptr);
  EXPECT_EQ(Module::Holder()->name(), "__PallomirPlatform__");
  // Every Java object that start-up took hold of has been given back.
  EXPECT_TRUE(java->LiveHandles() == 0);

  // The readiness check finishes on the vendor's thread: the result is set before the finished flag.
  EXPECT_FALSE(Platform::FinishedCheckFirebase());
  // A thread of its own stands in for the vendor's; after the join both flags are final and can be
  // read without a race.
  std::thread worker([&] { analytics->continuation(rt::vendor::DependencyStatus::Available); });
  worker.join();
  EXPECT_TRUE(Platform::CheckAndFixedFirebase());
  EXPECT_TRUE(Platform::FinishedCheckFirebase());
  EXPECT_TRUE(analytics->defaultApp);
  // The handler for push tokens is added only after a good check; the next test shows the other
  // case.
  EXPECT_FALSE(rt::vendor::Services::messaging()->TokenReceived.empty());
}

TEST_F(PlatformTest, AFailedReadinessCheckLeavesReportingOff) {
  auto analytics = std::make_shared<FakeAnalytics>();
  rt::vendor::Services::Install(analytics);
  host->country = "DE";
  NativeInterface::SetExt(host);
  Platform::Init();  // no template registered: an error line, start-up goes on
  analytics->continuation(rt::vendor::DependencyStatus::UnavailableMissing);
  // Finished and succeeded are separate answers, so code that waits for the check can go on after
  // a failure.
  EXPECT_FALSE(Platform::CheckAndFixedFirebase());
  EXPECT_TRUE(Platform::FinishedCheckFirebase());
  EXPECT_TRUE(rt::vendor::Services::messaging()->TokenReceived.empty());
  EXPECT_EQ(Profile::UserLv(), 1024);  // EU: the default level, no request
  EXPECT_FALSE(ControlCenter::IsDataDownLoading());
}

TEST_F(PlatformTest, ModuleIsBuiltOnceFromItsTemplate) {
  rt::LogCapture log;
  // Without a template this logs an error and builds nothing, yet it does not use up the single
  // build: the Init after RegisterTemplate still succeeds.
  Module::Init();
  EXPECT_EQ(log.Count(rt::LogType::Error, "ModuleContext"), 1);
  EXPECT_EQ(Platform::Info(), nullptr);

  Module::RegisterTemplate();
  Module::Init();
  Module::Init();
  // Only the last of the three calls finds a module in place, so there is one warning and still
  // one object.
  EXPECT_EQ(log.Count(rt::LogType::Warning, "Multiple Module cctor() called"), 1);
  EXPECT_EQ(rt::GameObject::FindObjectsContaining("__PallomirPlatform__").size(), 1u);
  EXPECT_EQ(Platform::Info()->gameObject(), Module::Holder());
}

TEST_F(PlatformTest, FirstStartStampsTheInstallAndASecondStartKeepsIt) {
  // The clock is pinned before the context is made, because the context stamps the install time as
  // it wakes.
  PinUtc(2026, 3, 1, 9, 30);
  PlatformContext* first = MakeContext();
  EXPECT_TRUE(first->isFirstRun);
  EXPECT_EQ(rt::Prefs::GetString("installed"), "2026-03-01 09:30:00");
  // On a first run lastPlayed is filled in memory with the start time, but the preference is not
  // written before a quit or a pause.
  EXPECT_FALSE(rt::Prefs::HasKey("lastPlayed"));
  EXPECT_EQ(first->lastPlayed.ToString(), "2026-03-01 09:30:00");
  first->OnApplicationQuit();
  EXPECT_EQ(rt::Prefs::GetString("lastPlayed"), "2026-03-01 09:30:00");

  PinUtc(2026, 3, 2, 8, 0);
  // A second context plays the later start. It knows of the first only through the preferences, so
  // it shows the times of March 1 although the clock says March 2.
  PlatformContext* second = MakeContext();
  EXPECT_FALSE(second->isFirstRun);
  EXPECT_EQ(second->installed.ToString(), "2026-03-01 09:30:00");
  EXPECT_EQ(second->lastPlayed.ToString(), "2026-03-01 09:30:00");
  EXPECT_EQ(rt::Prefs::GetString("installed"), "2026-03-01 09:30:00");
}

TEST_F(PlatformTest, StartUpBannerNamesTheBuild) {
  rt::LogCapture log;
  // The local log has to be on before the context wakes, since the banner is written at that
  // moment.
  Diagnostics::Debugger::SetEnableLocalLog(true);
  MakeContext("nibbleton");
  std::string rule(60, '=');
  EXPECT_TRUE(log.Contains(rule + "\n\tnibbleton (com.maker.puzzle) Version: 1.0.0[r/]\n\tADID: "));
  EXPECT_TRUE(log.Contains("Debugger.EnableLocalLog:True"));
}

TEST_F(PlatformTest, PauseAndResumeWithAndWithoutARecoverPoint) {
  std::vector<std::string> ads;
  bool videoShown = false;
  // The two hooks share one flag, so the platform can both read that a video was shown and clear
  // it.
  PlatformServices::VideoAdShown = [&] { return videoShown; };
  PlatformServices::SetVideoAdShown = [&](bool v) { videoShown = v; };
  PlatformServices::ShowInterstitial = [&](const std::string& zone, bool enter) {
    ads.push_back(zone + (enter ? " enter" : " exit"));
  };
  PlatformContext* pc = MakeContext();
  auto* recorder = pc->gameObject()->AddComponent<MessageRecorder>();
  auto* outsider = rt::GameObject::Create("outsider")->AddComponent<MessageRecorder>();

  // The three kinds of return: an ordinary one sends both messages, shows the interstitial and
  // makes a request; one after a video ad skips the interstitial; one with a recover point does
  // none of these.
  struct Row {
    std::optional<std::string> recoverPoint;
    bool videoJustShown;
    std::vector<std::string> messages, interstitials;
    bool request;
  } rows[] = {
      {std::nullopt, false, {"OnGamePause true", "OnGamePause false"}, {"resume enter"}, true},
      {std::nullopt, true, {"OnGamePause true", "OnGamePause false"}, {}, true},
      {"videoad", false, {}, {}, false},
  };
  for (const auto& r : rows) {
    PinUtc(2026, 5, 4, 12, 0);
    // Removed so that the stamp checked below can only come from this row's pause.
    rt::Prefs::DeleteKey("lastPlayed");
    recorder->received.clear();
    ads.clear();
    // A request started by the previous row would still be in flight and make the last row, which
    // expects none, fail.
    ASSERT_TRUE(rt::ResetOne(rt::Layer::Framework, "ControlCenter"));
    videoShown = r.videoJustShown;
    if (r.recoverPoint) Platform::SetRecoverPoint(*r.recoverPoint);
    rt::Application::Pause(true);
    EXPECT_EQ(rt::Prefs::GetString("lastPlayed"), "2026-05-04 12:00:00");
    EXPECT_EQ(pc->recoverPoint, r.recoverPoint);  // the pause keeps it
    rt::Application::Pause(false);
    EXPECT_EQ(recorder->received, r.messages);
    EXPECT_EQ(ads, r.interstitials);
    EXPECT_EQ(ControlCenter::IsDataDownLoading(), r.request);
    // The resume uses up both the recover point and the video flag, so the next pause is an
    // ordinary one again.
    EXPECT_FALSE(pc->recoverPoint.has_value());
    EXPECT_FALSE(videoShown);
  }
  EXPECT_TRUE(outsider->received.empty());  // only the module object's own hierarchy hears the pause
}

TEST_F(PlatformTest, AnEmptyRecoverPointIsIgnoredSoThePauseStaysOrdinary) {
  PlatformContext* pc = MakeContext();
  auto* recorder = pc->gameObject()->AddComponent<MessageRecorder>();
  rt::LogCapture log;
  // If the empty name were accepted, the resume would count as a return from a trip and the
  // messages would be missing.
  Platform::SetRecoverPoint("");
  EXPECT_FALSE(pc->recoverPoint.has_value());
  EXPECT_EQ(log.Count(rt::LogType::Warning, "Platform.SetRecoverPoint : an empty name"), 1);
  rt::Application::Pause(true);
  rt::Application::Pause(false);
  EXPECT_EQ(recorder->received, (std::vector<std::string>{"OnGamePause true", "OnGamePause false"}));
}

TEST_F(PlatformTest, ResumeRestartsTheSessionClock) {
  MakeContext();
  Profile::Init();
  // Thirty frames of 0.1 seconds give 3.0 seconds; the tolerance takes up the rounding of the
  // sums.
  Frames(30, 0.1);
  EXPECT_NEAR(Profile::ElapseTime(), 3.0, 1e-3);
  // Even a resume with a recover point, which sends no messages, restarts the clock.
  Platform::SetRecoverPoint("support");
  rt::Application::Pause(true);
  rt::Application::Pause(false);
  EXPECT_NEAR(Profile::ElapseTime(), 0.0, 1e-3);
}

TEST_F(PlatformTest, VersionChangeIsBroadcastToEveryActiveRoot) {
  auto* a = rt::GameObject::Create("a")->AddComponent<MessageRecorder>();
  auto* inactive = rt::GameObject::Create("b");
  auto* b = inactive->AddComponent<MessageRecorder>();
  // An inactive root is passed over, so b hears nothing, while c is reached through its active
  // parent a.
  inactive->SetActive(false);
  auto* child = rt::GameObject::Create("c", a->transform())->AddComponent<MessageRecorder>();
  Platform::BroadcastMessage("OnAppVersionChanged", rt::Any(std::vector<std::string>{"1.0.0", "1.0.1"}));
  // A message without a handler is simply not delivered, and the lists stay as they were.
  Platform::BroadcastMessage("NobodyAnswersThis", rt::Any(1));
  EXPECT_EQ(a->received, std::vector<std::string>{"OnAppVersionChanged 1.0.0 1.0.1"});
  EXPECT_EQ(child->received, a->received);
  EXPECT_TRUE(b->received.empty());
}

TEST_F(PlatformTest, PushTokenIsCutIntoPiecesAndNeverLoggedInTheClear) {
  std::vector<std::vector<std::string>> events;
  std::vector<std::string> desk;
  PlatformServices::LogEvent = [&](const std::string& n, const std::vector<std::string>& v) {
    // Other events are left out, so the count below covers token events alone.
    if (n == "devicetoken") events.push_back(v);
  };
  PlatformServices::RegisterToken = [&](const std::string& t) { desk.push_back(t); };
  Diagnostics::Debugger::SetEnableLocalLog(true);
  rt::LogCapture log;
  // The two lengths lie on either side of the cut at 64: the first token fills one piece and
  // leaves the second empty, the second leaves one character over.
  std::string t64(64, 'a'), t65 = std::string(64, 'b') + "c";
  Platform::OnFIRTokenReceived(t64);
  Platform::OnFIRTokenReceived(t65);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], (std::vector<std::string>{t64, ""}));
  EXPECT_EQ(events[1], (std::vector<std::string>{std::string(64, 'b'), "c"}));
  EXPECT_EQ(desk, (std::vector<std::string>{t64, t65}));
  EXPECT_EQ(Platform::FirebaseDeviceToken(), t65);
  EXPECT_TRUE(log.Contains("devicetoken:"));
  EXPECT_FALSE(log.Contains(t64));
  EXPECT_FALSE(log.Contains(std::string(64, 'b')));

  // From the service's own thread the work waits for the main thread.
  std::thread([] { Platform::OnFIRTokenReceived("from-thread-token"); }).join();
  // The call has returned on its thread, but the token has not changed, as nothing has run on the
  // main thread yet.
  EXPECT_EQ(Platform::FirebaseDeviceToken(), t65);
  // The work was posted before the keeper was initialized and is not lost: it runs in the next
  // frame.
  MainThreadKeeper::Instance()->Initialize();
  Frame();
  EXPECT_EQ(Platform::FirebaseDeviceToken(), "from-thread-token");
}

// The whole road of a push token: the messaging client delivers it on its own thread, the platform takes
// it on the main thread, logs it, gives it to the tracker through the desktop analytics client and to the
// attribution and support-desk clients. No part of the token may reach the log.
TEST_F(PlatformTest, APushTokenFromTheMessagingThreadNeverReachesTheLog) {
  // The real desktop analytics client is wanted here, since its log lines are under test. The fake
  // messaging client is installed afterwards, or the reset would replace it.
  rt::vendor::Services::ResetToDesktop();
  auto messaging = std::make_shared<rt::vendor::FakeMessaging>();
  rt::vendor::Services::Install(messaging);
  MainThreadKeeper::Instance()->Initialize();
  std::string token = "fcm:";
  // The fixed seed gives the same token in every run, so a failure can be repeated.
  MSRandom random(20260504);
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  while (token.size() < 163) token += alphabet[static_cast<size_t>(random.Next(0, static_cast<int>(alphabet.size())))];

  rt::LogCapture log;
  Platform::Init();  // the readiness check (on the vendor's thread) subscribes to the token event
  // Waits for the readiness check on the vendor's thread, which subscribes to the token event; a
  // token delivered earlier would find no listener.
  rt::vendor::ServiceThread::Drain();
  ASSERT_FALSE(messaging->TokenReceived.empty());
  Diagnostics::Debugger::SetEnableLocalLog(true);  // the start applied the stored user level
  // The token passes through two threads: the drain lets the service thread deliver it and the
  // frame lets the main thread take it. In another order the token would not have arrived when it
  // is checked.
  messaging->DeliverToken(token);
  rt::vendor::ServiceThread::Drain();
  Frame();
  ASSERT_EQ(Platform::FirebaseDeviceToken(), token);
  // The desktop client writes its lines on a thread of its own.
  std::dynamic_pointer_cast<rt::vendor::DesktopAnalytics>(rt::vendor::Services::analytics())->Flush();

  std::string all;
  for (const auto& line : log.Lines()) all += line.text + "\n";
  EXPECT_NE(all.find("devicetoken:"), std::string::npos) << "the token's arrival is logged";
  // The 163 characters are cut into 64, 64 and 35, and each piece is logged only by its length.
  EXPECT_NE(all.find("LogEvent devicetoken v1:***(64 chars) v2:***(64 chars) v3:***(35 chars)"), std::string::npos)
      << all;
  // Slides a window of six characters over the token, from position 0 to 157, so even a short
  // piece in the log is found. Adding 6 on the left avoids an unsigned subtraction that would wrap
  // for a short token.
  for (size_t i = 0; i + 6 <= token.size(); ++i)
    ASSERT_EQ(all.find(token.substr(i, 6)), std::string::npos) << "a piece of the token at " << i << ":\n" << all;
}

TEST_F(PlatformTest, SceneGraphResource) {
  fs::path dir = fs::temp_directory_path() / ("scenegraph-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::create_directories(dir);
  std::string previous = rt::Resources::Root();
  rt::Resources::SetRoot(dir.string());
  rt::LogCapture log;
  EXPECT_FALSE(QVCommon::SceneGraph::Get());
  EXPECT_TRUE(log.Contains("SceneGraph.txt is not exist"));

  // The comma before the closing brace is the error, and it stands on the second line, as the log
  // has to report. The temporary stream closes at the end of the statement, so the file is
  // complete before Get reads it.
  std::ofstream(dir / "SceneGraph.json") << "{\"uScenes\": [\n  {\"name\": \"Main\", \"scenes\": [\"Title\"], }\n]}";
  EXPECT_FALSE(QVCommon::SceneGraph::Get());
  EXPECT_EQ(log.Count(rt::LogType::Error, "SceneGraph JsonDeserializationException : "), 1);
  EXPECT_TRUE(log.Contains(" on Line:2  Col:"));

  std::ofstream(dir / "SceneGraph.json") << R"({"uScenes": [{"name": "Main", "scenes": ["Title", "Map"], "popups": ["Pause"]}]})";
  // The file is read anew, so the failures before it do not stick.
  auto graph = QVCommon::SceneGraph::Get();
  ASSERT_TRUE(graph);
  ASSERT_EQ(graph->uScenes.size(), 1u);
  EXPECT_EQ(graph->uScenes[0].name, "Main");
  EXPECT_EQ(graph->uScenes[0].scenes, (std::vector<std::string>{"Title", "Map"}));
  EXPECT_EQ(graph->uScenes[0].popups, std::vector<std::string>{"Pause"});
  // PlatformTest does not look after the resource root, so the test restores it itself before it
  // deletes the folder.
  rt::Resources::SetRoot(previous);
  fs::remove_all(dir);
}

TEST_F(PlatformTest, MemoryReporterStartsOnceAndReportsTrims) {
  auto java = rt::android::RecordingJavaHost::Create();
  rt::android::ScopedJavaHost scoped(java);
  // The reporter gets from the current activity to the application, so both steps need an object
  // to answer with.
  java->Returns("org.nibbleton.runtime.Player", "currentActivity", java->NewObjectValue("android.app.Activity"));
  java->Returns("android.app.Activity", "getApplication", java->NewObjectValue("android.app.Application"));
  rt::LogCapture log;
  MemoryReporter::StartReporting();
  MemoryReporter::StartReporting();
  EXPECT_EQ(log.Count(rt::LogType::Warning, "MemoryReporter aleady running..."), 1);
  // The second start gives a warning and registers no second listener, which would report every
  // trim twice.
  ASSERT_EQ(java->CallsTo("SetListener").size(), 1u);
  ASSERT_EQ(java->Proxies().size(), 1u);
  // Plays the system's callback through the registered proxy. The figure after the slash is left
  // open in the check.
  java->Proxies()[0]->Invoke("onTrimMemory", {rt::android::JavaValue(15), rt::android::JavaValue(212)});
  EXPECT_TRUE(log.Contains("MemoryReporter.OnTrimMemory(15) : 212/"));
}

TEST_F(PlatformTest, TouchEchoWhileTheUserLevelAsksForIt) {
  // The options are bits added to the level 1024: one turns the echo on, the other lets its lines
  // into the local log. They are set before the context wakes, because it announces the echo then.
  Profile::SetUserLv(1024 | Profile::ECHO_INPUT | Profile::LOG_LOCAL);
  rt::LogCapture log;
  MakeContext();
  EXPECT_TRUE(log.Contains("IsEchoInput"));
  // The touch is only queued here; the frame that follows hands it to the context, which logs it.
  rt::Input::InjectTouch(0, rt::TouchPhase::Began, {12, 34});
  Frame();
  EXPECT_TRUE(log.Contains("EI] Began (12,34)"));
}

TEST_F(PlatformTest, EUCollectionFollowsTheTermsOnceTheVendorIsReady) {
  auto analytics = std::make_shared<FakeAnalytics>();
  rt::vendor::Services::Install(analytics);
  host->country = "IT";
  NativeInterface::SetExt(host);
  Platform::Init();
  analytics->continuation(rt::vendor::DependencyStatus::Available);
  // The fake starts with collection on. IT is in the EU and no terms were agreed, so the platform
  // turns it off, though the vendor itself is ready.
  EXPECT_FALSE(analytics->collection);
  EXPECT_TRUE(Platform::CheckAndFixedFirebase());
}

TEST_F(PlatformTest, ServerReportDate) {
  // Without a stored time the report is due at once.
  EXPECT_TRUE(Profile::IsServerReportDate());
  // With the clock at January 10, a stored time of February 1 is still ahead and the report waits;
  // January 1 has passed and it is due.
  PinUtc(2026, 1, 10, 0, 0);
  rt::Prefs::SetString("UserStaticsReportTime", "2026-02-01 00:00:00");
  EXPECT_FALSE(Profile::IsServerReportDate());
  rt::Prefs::SetString("UserStaticsReportTime", "2026-01-01 00:00:00");
  EXPECT_TRUE(Profile::IsServerReportDate());
  rt::LogCapture log;
  rt::Prefs::SetString("UserStaticsReportTime", "someday");
  // A time that cannot be read counts as due, so a damaged value does not stop the reports for
  // good.
  EXPECT_TRUE(Profile::IsServerReportDate());
  EXPECT_TRUE(log.Contains("Profile.IsServerReportDate DateTime Parse errorsomeday"));
}
