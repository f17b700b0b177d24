#pragma once
// A main engine scene with the three roots and small recording screens, overlays and popups, on the
// manual clock, with the ad facade and the buyer state under the test's control.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "framework/FrameworkFixture.h"
#include "runtime/Any.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "screens/scene/IGameScene.h"
#include "screens/scene/IPopupWnd.h"
#include "screens/scene/IUIOverlay.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"
#include "screens/scene/ScreenServices.h"

// Every handler appends "<object>:<message>" here.
struct Events {
  static std::vector<std::string>& All();
  static void Add(const rt::Component& c, const std::string& message) { All().push_back(c.name() + ":" + message); }
  // The events since the last Take, then forgets them.
  static std::vector<std::string> Take();
};

class TestScreen : public IGameScene {
  RT_COMPONENT(TestScreen, IGameScene, "Test.TestScreen")

 public:
  TestScreen() = default;
  rt::Any lastParam;
  bool curtainOn = false;
  std::function<void()> onEnter;
  void DoDataExchange() override { Events::Add(*this, "DoDataExchange"); }
  void OnEnterScene(const rt::Any& param) override;
  void OnLeaveScene() override { Events::Add(*this, "OnLeaveScene"); }
  void OnDidEnterScene() { Events::Add(*this, "OnDidEnterScene"); }
  void OnWillLeaveScene() { Events::Add(*this, "OnWillLeaveScene"); }
  void OnEscape() { Events::Add(*this, "OnEscape"); }
  void OnCurtainActive(bool on) { curtainOn = on; }
  void Ping(const rt::Any&) { Events::Add(*this, "Ping"); }
};

class TestOverlay : public IUIOverlay {
  RT_COMPONENT(TestOverlay, IUIOverlay, "Test.TestOverlay")

 public:
  TestOverlay() = default;
  rt::Any lastParam;
  void DoDataExchange() override { Events::Add(*this, "DoDataExchange"); }
  void OnEnterUIOveray(const rt::Any& param) override {
    lastParam = param;
    Events::Add(*this, "OnEnterUIOveray");
  }
  void OnLeaveUIOveray() override { Events::Add(*this, "OnLeaveUIOveray"); }
  void OnEscape() { Events::Add(*this, "OnEscape"); }
  void Ping(const rt::Any&) { Events::Add(*this, "Ping"); }
};

class TestPopup : public IPopupWnd {
  RT_COMPONENT(TestPopup, IPopupWnd, "Test.TestPopup")

 public:
  TestPopup() = default;
  rt::Any lastParam;
  void DoDataExchange() override { Events::Add(*this, "DoDataExchange"); }
  void OnEnterPopup(const rt::Any& param) override {
    lastParam = param;
    Events::Add(*this, "OnEnterPopup");
  }
  void OnLeavePopup() override { Events::Add(*this, "OnLeavePopup"); }
  void OnDidEnterPopup() { Events::Add(*this, "OnDidEnterPopup"); }
  void OnWillLeavePopup() { Events::Add(*this, "OnWillLeavePopup"); }
  void OnEscape() { Events::Add(*this, "OnEscape"); }
  void Ping(const rt::Any&) { Events::Add(*this, "Ping"); }
};

// An ad facade that answers as told and records what it was asked.
struct FakeAds : IInterstitialAds {
  std::set<std::pair<std::string, bool>> possible;  // (zone, isEnter) with an interstitial ready
  bool skipOnce = false;                            // a one-time skip: the next check says no
  std::vector<std::pair<std::string, bool>> checks, shows;
  bool IsPossibleToShowInterstitial(const std::string& zone, bool isEnter) override;
  bool HasInterstitialZone(const std::string& name, bool isEnter) override { return possible.count({name, isEnter}) > 0; }
  void ShowInterstitial(const std::string& zone, bool isEnter, std::function<void(bool)> onClose) override;
};

struct FakeBuyer : IBuyerState {
  bool rich = false;
  bool IsRich() override { return rich; }
};

class ScreensTest : public FrameworkTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  TestScreen* AddScreen(const std::string& name, float depth = 0.f);
  TestOverlay* AddOverlay(const std::string& name, float depth = 1.f);
  TestPopup* AddPopup(const std::string& name);
  // Changes to the screen and runs frames until the change has ended.
  void StartOn(const std::string& name, const rt::Any& param = {});
  // Runs frames until no change, show or close is running (at most ten seconds).
  void Settle();
  static bool CurtainOn(const std::string& memberName);
  static rt::GameObject* Member(const std::string& name);
  // Failed assertions whose text (blanks written as "_") contains the message.
  int Asserted(std::string_view message) const;

  SceneMember::Roots roots;
  std::shared_ptr<FakeAds> ads;
  std::shared_ptr<FakeBuyer> buyer;
  std::unique_ptr<rt::LogCapture> log;

 private:
  int next_ = 0;
};
