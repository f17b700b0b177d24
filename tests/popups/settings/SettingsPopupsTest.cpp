// The settings and pause popups: the switches shown as stored, the order of the click and the sound
// switch (the settings popup clicks first, the pause popup switches first), music switched on starting
// "play_bgm", notifications off cancelling every scheduled one and on scheduling the
// comeback ones again, the version for test profiles, the opt-out entry in the EU, the support mail
// (and a support address that is not one), how-to-play, and the pause popup's results.
#include <gtest/gtest.h>

#include "framework/platform/Alarm.h"
#include "framework/platform/Profile.h"
#include "framework/platform/Share.h"
#include "framework/platform/TaffolinAlarm.h"
#include "framework/sound/QVSoundHelper.h"
#include "popups/settings/PausePopupHandler.h"
#include "popups/settings/SettingSwitch.h"
#include "popups/small/SmallKit.h"
#include "popups/small/SmallPopupsFixture.h"
#include "runtime/Prefs.h"
#include "runtime/audio/Audio.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Texture.h"
#include "screens/scene/Scene.h"
#include "services/consent/ConsentTargetingAds.h"
#include "services/consent/QVConsent.h"

namespace {

constexpr const char* kSettings = "SettingPopup";
constexpr const char* kPause = "PausePopup";

class SettingsTest : public SmallPopupsTest {
 protected:
  // Null when the path finds no object or the object carries no SettingSwitch. The tests
  // dereference the result straight away, so the path has to name a real switch.
  SettingSwitch* Switch(const std::string& popup, const std::string& path) {
    rt::GameObject* go = Find(popup, path);
    return go ? go->GetComponent<SettingSwitch>() : nullptr;
  }
  // A row and the switch inside it share one name: "noti" gives "slide/form/notiRow/noti".
  static std::string RowPath(const std::string& name) { return "slide/form/" + name + "Row/" + name; }
  // How far below the lowest shown line (form units) the panel's drawn edge lies, measured in a
  // screenshot down a column near the panel's right side, where only the panel and the dim backdrop are.
  float PanelBelow(const std::string& shotName, float lowest) {
    // The screenshot comes first, and the points projected below are then used as pixel positions
    // in it, so the form must be at rest when this is called.
    auto shot = Shot(shotName);
    rt::GameObject* form = Find(kSettings, "slide/form");
    rt::Camera* cam = Scene::FindCameraForObject(form);
    rt::Transform* t = form->transform();
    const rt::Vector3 from = cam->WorldToScreenPoint(t->TransformPoint({2.35f, lowest, 0.f}));
    // Projecting a second point one form unit lower gives the pixels per unit, so the result
    // doesn't depend on the screen's size. With 50 pixels to the unit, an edge found 20 pixels
    // down returns 0.4.
    const rt::Vector3 unit = cam->WorldToScreenPoint(t->TransformPoint({2.35f, lowest - 1.f, 0.f}));
    const float perUnit = from.y - unit.y;
    // Screen y grows upwards here, so walking down the panel means counting y towards 0.
    for (int y = static_cast<int>(from.y); y >= 0; --y) {
      const rt::Color c = shot->GetPixel(static_cast<int>(from.x), y);
      // The weighted sum is the pixel's brightness. The first pixel darker than 0.35 is taken as
      // the dimmed backdrop, which means the panel has ended just above it.
      if (0.3f * c.r + 0.59f * c.g + 0.11f * c.b < 0.35f) return (from.y - static_cast<float>(y)) / perUnit;
    }
    // No dark pixel down to the bottom row: 99 is far above the caller's upper bound of 0.8, so
    // the check fails instead of passing by accident.
    return 99.f;
  }
  // The music heard on channel 0's clip, loudest voice.
  static float MusicVolume() {
    // Stays at -1 when no voice plays the clip, so a check for more than 0 fails both for missing
    // music and for silent music.
    float v = -1.f;
    for (const auto& voice : rt::Audio::Voices())
      if (voice.clip == "play_bgm") v = std::max(v, voice.volume);
    return v;
  }
};

TEST_F(SettingsTest, TheSwitchesShowWhatIsStoredAndTheSettingsAreDrawn) {
  UseCountry("DE");
  // The three values are stored before the popup opens and are not all alike (off, on, off), so
  // switches that all showed one default state would be noticed.
  rt::Prefs::SetInt("ReceiveAlarm", 0);
  QVSoundHelper::SetEnableSFX(true);
  QVSoundHelper::SetEnableBGM(false);
  Start();
  // Drops whatever sounded during the start, so that the next list holds only what opening the
  // popup played.
  TakeSounds();
  Open(kSettings);
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"popup"});
  EXPECT_FALSE(Switch(kSettings, RowPath("noti"))->isOn());
  EXPECT_TRUE(Switch(kSettings, RowPath("sfx"))->isOn());
  EXPECT_FALSE(Switch(kSettings, RowPath("bgm"))->isOn());
  EXPECT_EQ(TextOf(kSettings, "slide/form/title"), "Settings");
  EXPECT_EQ(TextOf(kSettings, "slide/form/noti" "Row/label"), "Notifications");
  ExpectDrawn(kSettings, drawn::kSwitchOn, {0.65f, 0.42f, 0.3f, 0.08f}, "the sound switch, on");
}

TEST_F(SettingsTest, TheSettingsClickBeforeTheSoundSwitchesThePauseAfter) {
  struct Case {
    const char* popup;
    bool from;
    bool clickHeard;
  } cases[] = {
      {kSettings, true, true},  // switching effects off still clicks
      {kSettings, false, false},
      {kPause, true, false},  // switching effects off is silent
      {kPause, false, true},
  };
  // The click is heard only if effects are on at the moment it plays. The settings popup clicks
  // under the old state, so on to off is heard and off to on is silent. The pause popup clicks
  // under the new state, which turns both answers round.
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.popup) + (c.from ? " on to off" : " off to on"));
    // Set before the popup opens, so the switch starts in the state the case flips it from.
    QVSoundHelper::SetEnableSFX(c.from);
    Open(c.popup);
    TakeSounds();
    Flip(c.popup, RowPath("sfx"));
    StepFor(0.3);
    EXPECT_EQ(QVSoundHelper::EnableSFX(), !c.from);
    // The stored preference has to follow the live flag: a flip from on leaves 0, a flip from off
    // leaves 1.
    EXPECT_EQ(rt::Prefs::GetInt("Sound.enableSFX"), c.from ? 0 : 1);
    EXPECT_EQ(TakeSounds(), c.clickHeard ? std::vector<std::string>{"button_click"} : std::vector<std::string>{});
    QVSoundHelper::SetEnableSFX(true);
    Back();
    Settle();
    // An assertion and not an expectation, because the next case opens a popup of its own and
    // would be measured over one left behind.
    ASSERT_FALSE(Scene::IsPopupOpen(c.popup));
  }
}

TEST_F(SettingsTest, MusicSwitchedOnStartsPlayBgmAndOffStopsIt) {
  for (const char* popup : {kSettings, kPause}) {
    SCOPED_TRACE(popup);
    // Music is switched off and stopped in every pass, so that "play_bgm" can only have been
    // started by the flip, and not by the pass before.
    QVSoundHelper::SetEnableBGM(false);
    QVSoundHelper::StopBGMAll(false);
    Start();
    Open(popup);
    Flip(popup, RowPath("bgm"));
    EXPECT_TRUE(QVSoundHelper::EnableBGM());
    StepFor(0.6);  // the music's fade
    EXPECT_TRUE(QVSoundHelper::IsPlaying("play_bgm"));
    // The clip counting as playing is not enough: a voice must also be louder than 0 once the fade
    // has had its time.
    EXPECT_GT(MusicVolume(), 0.f);
    // The same knob again turns the music off, and the clip must be gone a second later, not
    // merely turned down.
    Flip(popup, RowPath("bgm"));
    StepFor(1.0);
    EXPECT_FALSE(QVSoundHelper::EnableBGM());
    EXPECT_FALSE(QVSoundHelper::IsPlaying("play_bgm"));
    Back();
    Settle();
  }
}

TEST_F(SettingsTest, NotificationsOffCancelsEveryScheduledOneAndOnSchedulesTheComebackOnes) {
  TaffolinAlarm::RegisterComebackAlarm();
  // A seventh notification that is not a comeback one. It shows that switching off cancels all of
  // them, and that switching on brings back six and not seven.
  Pallomir::Alarm::Register("other", "Nibbleton", "Your lives are full", 5.0, false);
  ASSERT_EQ(Pallomir::Alarm::AlarmCount(), 7);
  Start();
  Open(kSettings);
  TakeSounds();
  Flip(kSettings, RowPath("noti"));
  EXPECT_FALSE(TaffolinAlarm::ReceiveAlarm());
  // The default of 1 matters: if the popup had stored nothing, this would read 1 and fail, so only
  // a written 0 passes.
  EXPECT_EQ(rt::Prefs::GetInt("ReceiveAlarm", 1), 0);
  EXPECT_EQ(Pallomir::Alarm::AlarmCount(), 0);
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"button_click"});
  StepFor(0.5);
  Flip(kSettings, RowPath("noti"));
  EXPECT_TRUE(TaffolinAlarm::ReceiveAlarm());
  EXPECT_EQ(Pallomir::Alarm::AlarmCount(), 6) << "the six comeback notifications";
  // Shown again as stored.
  Back();
  // The popup is closed fully before it opens again, so the switch has to be set from the stored
  // value and can't just keep its last look.
  Settle();
  Open(kSettings);
  EXPECT_TRUE(Switch(kSettings, RowPath("noti"))->isOn());
}

TEST_F(SettingsTest, TheVersionShowsOnlyForCheatProfilesAndTheOptOutOnlyInTheEU) {
  // The panel ends a little below its lowest shown line: the buttons, the opt-out entry or the version.
  struct Case {
    int userLevel;
    const char* country;
    bool version;
    bool optOut;
    // The lowest line the case shows. The version sits at -3.28, below the opt-out entry at -2.75,
    // so the "IT" case with both has the same value as the "US" case with the version alone.
    float lowest;  // form units
  } cases[] = {
      {Pallomir::Profile::DEFAULT_USER_LV, "US", false, false, -1.93f},
      {Pallomir::Profile::DEFAULT_USER_LV | Pallomir::Profile::ENABLE_CHEAT, "US", true, false, -3.28f},
      {Pallomir::Profile::DEFAULT_USER_LV, "DE", false, true, -2.75f},
      {Pallomir::Profile::ENABLE_CHEAT, "IT", true, true, -3.28f},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.country) + " " + std::to_string(c.userLevel));
    // Level and country change while the popup is closed, so each opening has to decide anew what
    // to show. The last case passes ENABLE_CHEAT without the default level, and the flag alone
    // must bring up the version.
    Pallomir::Profile::SetUserLv(c.userLevel);
    UseCountry(c.country);
    Open(kSettings);
    EXPECT_EQ(Active(kSettings, "slide/form/currentVersionLabel"), c.version);
    if (c.version) {
      EXPECT_EQ(TextOf(kSettings, "slide/form/currentVersionLabel"), "v2.3.4");
    }
    EXPECT_EQ(Active(kSettings, "slide/form/privacyNotice"), c.optOut);
    // The shot's name carries the country and the profile, for example "SettingPopup_US" and
    // "SettingPopup_US_cheat", so no case overwrites another's picture.
    const float below = PanelBelow(std::string("SettingPopup_") + c.country + (c.version ? "_cheat" : ""), c.lowest);
    // For a lowest line at -1.93 the panel's edge must lie between -2.13 and -2.73. A panel of one
    // fixed height could not satisfy the cases at -1.93 and -3.28 together.
    EXPECT_GT(below, 0.2f);
    EXPECT_LT(below, 0.8f) << "the panel ends under what it shows";
    if (c.version && c.optOut) {
      ExpectDrawn("SettingPopup_EU_cheat", SmallKit::kLinkBlue, {0.2f, 0.7f, 0.6f, 0.12f}, "the opt-out entry");
    }
    Back();
    Settle();
  }
  // The entry opens the consent gate's opt-out panel over the settings, with no sound of its own.
  Open(kSettings);
  TakeSounds();
  // The last case left the country at "IT", so the entry is still shown and can be clicked.
  Click(kSettings, "slide/form/privacyNotice");
  Step();
  EXPECT_TRUE(Scene::IsLocked());
  // The panel belongs to the consent service and not to the popup, which is why it is looked up
  // there and why the settings must still count as open underneath.
  ConsentTargetingAds* panel = QVConsent::Instance()->consentTargetingAds.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
  EXPECT_TRUE(Scene::IsPopupOpen(kSettings));
  EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(SettingsTest, TheMailHowToPlayAndTheWaysOutOfTheSettings) {
  Start();
  Open(kSettings);
  TakeSounds();
  Click(kSettings, "slide/form/btnMail");
  // The subject is built from the game's name, the version and the platform. The whole list is
  // compared, so a second link would fail too.
  EXPECT_EQ(opened, std::vector<std::string>{"mailto:support@pallomir.com?subject=[nibbleton/2.3.4/LinuxPlayer]"});
  EXPECT_EQ(platform->recoverPoint, "support");
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"button_click"});

  Click(kSettings, "slide/form/btnHowToPlay");
  Settle();
  EXPECT_EQ(Scene::CurrentPopup()->name(), "HowToPlayPopup");
  Back();
  Settle();
  EXPECT_EQ(Scene::CurrentPopup()->name(), kSettings) << "the settings stay under it";

  // The close button's sounds are expected with "popdown" before "button_click". The back key
  // gives the same leaving sound without a click.
  struct Way {
    const char* what;
    bool back;
    std::vector<std::string> sounds;
  } ways[] = {{"close button", false, {"popdown", "button_click"}}, {"back key", true, {"popdown"}}};
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    // The first pass uses the popup still open from the steps above, the second has to open it
    // again.
    if (!Scene::IsPopupOpen(kSettings)) Open(kSettings);
    TakeSounds();
    if (w.back) Back(); else Click(kSettings, "slide/form/close");
    Settle();
    EXPECT_FALSE(Scene::IsPopupOpen(kSettings));
    EXPECT_EQ(TakeSounds(), w.sounds);
    EXPECT_FALSE(result.has_value()) << "no result";
  }
}

TEST_F(SettingsTest, ASupportAddressThatIsNoMailAddressIsLoggedAndNothingOpens) {
  // Each entry breaks a plain address in its own way: a line break with a further header, a query
  // part, nothing at all, no at sign, two of them, a space, and a control character at the end.
  const char* addresses[] = {"support@pallomir.com\r\nBcc: all@example.com", "support@pallomir.com?cc=all@example.com",
                             "", "no-at-sign", "a@b@c", "sup port@pallomir.com", "support@pallomir.com\x7f"};
  Start();
  for (const char* address : addresses) {
    SCOPED_TRACE(address);
    ShareSettings::Set({address, "www.pallomir.com", "help.pallomir.com"});
    // The count runs on over all addresses, so each pass starts from the current total and expects
    // one more from the settings popup and then another from the pause popup.
    int warned = Warned("the support address is not a plain mail address");
    Open(kSettings);
    Click(kSettings, "slide/form/btnMail");
    EXPECT_EQ(Warned("the support address is not a plain mail address"), warned + 1);
    Open(kPause);
    Click(kPause, "slide/form/btnSupport");
    EXPECT_EQ(Warned("the support address is not a plain mail address"), warned + 2);
    // The pause popup was opened over the settings, so the first back key closes only the pause
    // and the second one the settings.
    Back();
    Settle();
    EXPECT_TRUE(Scene::IsPopupOpen(kSettings));
    Back();
    Settle();
    EXPECT_FALSE(Scene::IsPopupOpen(kSettings)) << "the popups still close";
  }
  // Checked once after all the addresses: no link may have gone out for any of them, and the
  // recover point, which a working mail link sets to "support", must still be unset.
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(platform->recoverPoint.has_value());
}

TEST_F(SettingsTest, ThePauseShowsTheLevelAndClosesWithThePlayersChoice) {
  // The controller with level 14 has to exist before the popup opens, as the popup's title is
  // expected to read "LEVEL 14".
  MakeController(LevelAt(14));
  Start();
  TakeSounds();
  Open(kPause);
  EXPECT_EQ(TextOf(kPause, "slide/form/levelNumber"), "LEVEL 14");
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"popup"});
  ExpectDrawn(kPause, drawn::kRedButton, {0.1f, 0.68f, 0.35f, 0.12f}, "the red Quit");

  Click(kPause, "slide/form/btnHowToPlay");
  Settle();
  EXPECT_EQ(Scene::CurrentPopup()->name(), "HowToPlayPopup");
  Click("HowToPlayPopup", "slide/form/btnOk");
  Settle();
  EXPECT_EQ(Scene::CurrentPopup()->name(), kPause);
  Click(kPause, "slide/form/btnSupport");
  EXPECT_EQ(opened.size(), 1u);

  // The close button and the back key both mean RESUME. A null button marks the back key, which
  // makes no click, so only the leaving sound is expected for it.
  struct Way {
    const char* what;
    const char* button;
    PAUSE_RESULT expected;
    std::vector<std::string> sounds;
  } ways[] = {
      {"close", "slide/form/close", PAUSE_RESULT::RESUME, {"button_click", "popup"}},
      {"restart", "slide/form/btnRestart", PAUSE_RESULT::RESTART, {"button_click", "popup"}},
      {"quit", "slide/form/btnQuit", PAUSE_RESULT::QUIT, {"button_click", "popup"}},
      {"back key", nullptr, PAUSE_RESULT::RESUME, {"popup"}},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    // The pause popup is still open from the checks above in the first pass. Every way closes it,
    // so the later passes open it again.
    if (!Scene::IsPopupOpen(kPause)) Open(kPause);
    TakeSounds();
    if (w.button) Click(kPause, w.button); else Back();
    Settle();
    EXPECT_FALSE(Scene::IsPopupOpen(kPause));
    // The fallback of -1 shows up in the failure message when the popup closed without handing
    // over a result.
    EXPECT_EQ(rt::AnyOr(result, static_cast<PAUSE_RESULT>(-1)), w.expected);
    EXPECT_EQ(TakeSounds(), w.sounds) << "the click, then the leaving sound";
  }
}

}  // namespace
