// The consent gate: the panel by country and by stored acceptance, the start buttons and what they
// store, the opt-out panel, the links, bad settings and stored values, and a screenshot of each panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "runtime/GameObject.h"
#include "runtime/Prefs.h"
#include "runtime/Resources.h"
#include "runtime/draw/Font.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"
#include "screens/scene/Scene.h"
#include "services/consent/ConsentEU.h"
#include "services/consent/ConsentKR.h"
#include "services/consent/ConsentLinks.h"
#include "services/consent/ConsentTargetingAds.h"
#include "services/consent/ConsentWorld.h"
#include "services/consent/QVConsent.h"
#include "services/consent/QVConsentSetting.h"
#include "support/Mutate.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

namespace {

// Drives the consent gate as a player would, by clicks and keys. It counts in calledBack how often
// the gate let the game start, and collects in opened the links that would have gone to a browser.
// Tests that run several starts call ResetAll and SetUp again between them.
class ConsentGateTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    Pallomir::NativeInterface::SetApplicationUrlOpener([this](const std::string& url) { opened.push_back(url); });
  }
  // Starts the gate and runs one frame so that the panel is ready for clicks. Where the terms are
  // already stored, the callback has run before that frame.
  void Begin() {
    QVConsent::Begin([this] { ++calledBack; });
    Frame();
  }
  // A control of the shown panel by its object name.
  rt::GameObject* Control(rt::GameObject* panel, const std::string& name) {
    // Controls are direct children of the panel's "card" object. An unknown name fails the test
    // here and gives null; the card itself has to exist.
    rt::GameObject* card = panel->transform()->Find("card")->gameObject();
    rt::Transform* t = card->transform()->Find(name);
    EXPECT_NE(t, nullptr) << name;
    return t ? t->gameObject() : nullptr;
  }
  // The active panels under the root, by object name.
  std::vector<std::string> ShownPanels() {
    // Looks at the root's direct children and skips inactive ones, since a closed panel stays
    // there deactivated. Without a root the list is empty.
    std::vector<std::string> out;
    if (QVConsent* root = QVConsent::Instance())
      for (rt::Transform* child : root->transform()->children())
        if (child->gameObject()->activeSelf()) out.push_back(child->gameObject()->name());
    return out;
  }
  int calledBack = 0;
  std::vector<std::string> opened;
};

// Korea and the EU countries have a panel for each orientation, named after it; both landscape
// directions share one name. The other countries get ConsentWorld whatever the orientation.
TEST_F(ConsentGateTest, ThePanelFollowsTheCountryAndTheOrientation) {
  struct Case {
    const char* country;
    rt::ScreenOrientation orientation;
    const char* panel;
  } cases[] = {
      {"KR", rt::ScreenOrientation::Portrait, "ConsentKR_Portrait"},
      {"KR", rt::ScreenOrientation::LandscapeLeft, "ConsentKR_Landscape"},
      {"DE", rt::ScreenOrientation::Portrait, "ConsentEU_Portrait"},
      {"FR", rt::ScreenOrientation::LandscapeRight, "ConsentEU_Landscape"},
      {"GB", rt::ScreenOrientation::AutoRotation, "ConsentEU_AutoRotation"},
      {"US", rt::ScreenOrientation::Portrait, "ConsentWorld"},
      {"BR", rt::ScreenOrientation::LandscapeLeft, "ConsentWorld"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.country) + " " + c.panel);
    rt::ResetAll();
    SetUp();
    // The counter belongs to the fixture object and is not touched by ResetAll, so each row clears
    // it.
    calledBack = 0;
    UseCountry(c.country);
    rt::Screen::SetOrientation(c.orientation);
    Begin();
    EXPECT_EQ(ShownPanels(), std::vector<std::string>{c.panel});
    EXPECT_EQ(calledBack, 0);
    // The scene is locked as long as a panel waits for its answer.
    EXPECT_TRUE(Scene::IsLocked());
  }
}

// Acceptance may be stored under three keys: the present one holds the text "yes", the two older
// ones the number 1. Each must pass a player from an EU country, where a panel would otherwise be
// shown.
TEST_F(ConsentGateTest, TermsAcceptedEarlierPassAtOnceWithoutAPanel) {
  struct Case {
    const char* key;
    bool text;
  } cases[] = {{"TOS_Agreed", true}, {"GDPR_Agreed", false}, {"QV_TermsAgree", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    rt::ResetAll();
    SetUp();
    calledBack = 0;
    UseCountry("DE");
    if (c.text)
      rt::Prefs::SetString(c.key, "yes");
    else
      rt::Prefs::SetInt(c.key, 1);
    // Calls the gate directly, because the helper also runs a frame and would hide whether the
    // callback came before Begin returned.
    QVConsent::Begin([this] { ++calledBack; });
    EXPECT_EQ(calledBack, 1);  // before Begin returns
    EXPECT_FALSE(Scene::IsLocked());
    EXPECT_TRUE(ShownPanels().empty());
    // The root and the settings exist all the same.
    EXPECT_NE(QVConsent::Instance(), nullptr);
    EXPECT_EQ(QVConsent::Setting().companyDisplayName, "Pallomir Games");
    // Whichever key was found, the acceptance now stands under the present key too.
    EXPECT_EQ(rt::Prefs::GetString("TOS_Agreed"), "yes");
  }
}

TEST_F(ConsentGateTest, EUTermsAloneStartTheGameAndTheButtonSaysSo) {
  UseCountry("DE");
  Begin();
  ConsentEU* eu = QVConsent::Instance()->consentEU.get();
  ASSERT_NE(eu, nullptr);
  // ButtonLook is 0 for the inactive button and 1 for the active one.
  EXPECT_EQ(eu->ButtonLook(), 0);
  ClickOn(Control(eu->gameObject(), "startButton"));
  EXPECT_EQ(calledBack, 0);  // not without the terms
  ClickOn(Control(eu->gameObject(), "termsOfServiceToggle"));
  EXPECT_TRUE(eu->termsOfServiceToggle->isOn());
  EXPECT_EQ(eu->ButtonLook(), 1);  // active: the terms are enough
  // Two clicks bring the toggle back to off. The button does not react to it, and the start stores
  // "no" for targeted ads.
  ClickOn(Control(eu->gameObject(), "targetingAdsToggle"));
  ClickOn(Control(eu->gameObject(), "targetingAdsToggle"));
  EXPECT_EQ(eu->ButtonLook(), 1);
  ClickOn(Control(eu->gameObject(), "startButton"));
  EXPECT_EQ(calledBack, 1);
  EXPECT_EQ(rt::Prefs::GetString("TOS_Agreed"), "yes");
  EXPECT_EQ(rt::Prefs::GetString("Targeting_Ads_Agreed"), "no");
  EXPECT_FALSE(eu->gameObject()->activeSelf());
  EXPECT_FALSE(Scene::IsLocked());
}

// The reverse order of clicks: agreeing to ads first does not activate the button, and the choice
// is kept until the start button stores it with the terms.
TEST_F(ConsentGateTest, EUTargetedAdsAgreedWithTheTerms) {
  UseCountry("IT");
  Begin();
  ConsentEU* eu = QVConsent::Instance()->consentEU.get();
  ClickOn(Control(eu->gameObject(), "targetingAdsToggle"));
  EXPECT_EQ(eu->ButtonLook(), 0);
  ClickOn(Control(eu->gameObject(), "termsOfServiceToggle"));
  ClickOn(Control(eu->gameObject(), "startButton"));
  EXPECT_EQ(calledBack, 1);
  EXPECT_EQ(rt::Prefs::GetString("Targeting_Ads_Agreed"), "yes");
}

// Unlike the EU panel, this one needs its second toggle as well; with the terms alone the start
// button does nothing. Its answer goes into QV_TermsAgree as a number.
TEST_F(ConsentGateTest, KoreanPanelNeedsBothTogglesAndWritesOnlyTheOlderKey) {
  UseCountry("KR");
  Begin();
  ConsentKR* kr = QVConsent::Instance()->consentKR.get();
  ASSERT_NE(kr, nullptr);
  ClickOn(Control(kr->gameObject(), "termsOfServiceToggle"));
  EXPECT_EQ(kr->ButtonLook(), 0);
  ClickOn(Control(kr->gameObject(), "startButton"));
  EXPECT_EQ(calledBack, 0);
  ClickOn(Control(kr->gameObject(), "protectionPolicyToggle"));
  EXPECT_EQ(kr->ButtonLook(), 1);
  ClickOn(Control(kr->gameObject(), "startButton"));
  EXPECT_EQ(calledBack, 1);
  EXPECT_EQ(rt::Prefs::GetInt("QV_TermsAgree"), 1);
  // This must be checked before IsTOSAgreed is called, as that read writes TOS_Agreed itself.
  EXPECT_FALSE(rt::Prefs::HasKey("TOS_Agreed"));
  EXPECT_FALSE(rt::Prefs::HasKey("Targeting_Ads_Agreed"));
  EXPECT_TRUE(Pallomir::Platform::IsTOSAgreed());  // the first read turns the older key into the flag
  EXPECT_EQ(rt::Prefs::GetString("TOS_Agreed"), "yes");
  // The notice is the template's text with the company, the privacy page and the address put in.
  EXPECT_NE(kr->termsOfServicesLabel->text().find("Pallomir Games collects"), std::string::npos);
  EXPECT_NE(kr->termsOfServicesLabel->text().find("help@pallomir.com"), std::string::npos);
  // A brace left in the text would be a place that no argument filled.
  EXPECT_EQ(kr->termsOfServicesLabel->text().find("{"), std::string::npos);
}

// The test sets no country, and the gate then shows the world panel. Targeted ads are not asked
// about there: the key stays absent, and an absent key reads as not agreed.
TEST_F(ConsentGateTest, WorldPanelStoresTheTermsAndLeavesTargetedAdsAlone) {
  Begin();
  ConsentWorld* world = QVConsent::Instance()->consentWorld.get();
  ASSERT_NE(world, nullptr);
  ClickOn(Control(world->gameObject(), "startButton"));
  EXPECT_EQ(calledBack, 0);
  ClickOn(Control(world->gameObject(), "termsOfServiceToggle"));
  EXPECT_EQ(world->ButtonLook(), 1);
  ClickOn(Control(world->gameObject(), "startButton"));
  EXPECT_EQ(calledBack, 1);
  EXPECT_EQ(rt::Prefs::GetString("TOS_Agreed"), "yes");
  EXPECT_FALSE(rt::Prefs::HasKey("Targeting_Ads_Agreed"));
  EXPECT_FALSE(Pallomir::Platform::IsTargetingAdsAgreed());
}

// In contrast to the start panels, the toggle writes to the store with each click. The button and
// Escape close the panel and run the callback if one was given.
TEST_F(ConsentGateTest, OptOutPanelStoresEveryChangeAtOnceAndSaveOnlyCloses) {
  rt::Prefs::SetString("Targeting_Ads_Agreed", "yes");
  int saved = 0;
  // Works without Begin having run: the call makes the root and the panel by itself.
  QVConsent::ShowOptOutAdsSetting([&saved] { ++saved; });
  Frame();
  ConsentTargetingAds* panel = QVConsent::Instance()->consentTargetingAds.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(Scene::IsLocked());
  EXPECT_TRUE(panel->targetingAdsToggle->isOn());  // the stored choice
  ClickOn(Control(panel->gameObject(), "targetingAdsToggle"));
  EXPECT_EQ(rt::Prefs::GetString("Targeting_Ads_Agreed"), "no");  // before Save
  ClickOn(Control(panel->gameObject(), "startButton"));
  EXPECT_EQ(saved, 1);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_FALSE(Scene::IsLocked());

  // Opened again from the settings (no callback): the toggle shows "no"; Escape saves too.
  QVConsent::ShowOptOutAdsSetting(nullptr);
  Frame();
  // The panel from the first opening is used again, so its toggle has to be set anew from the
  // store each time it is shown.
  EXPECT_FALSE(panel->targetingAdsToggle->isOn());
  ClickOn(Control(panel->gameObject(), "targetingAdsToggle"));
  EXPECT_EQ(rt::Prefs::GetString("Targeting_Ads_Agreed"), "yes");
  PressKey(static_cast<int>(rt::KeyCode::Escape));
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  // The callback of the first opening was not kept: closing the second one leaves the count at 1.
  EXPECT_EQ(saved, 1);
}

// Escape follows the same rule as the button: it does nothing until the terms are ticked and then
// starts the game.
TEST_F(ConsentGateTest, EscapeOnAStartPanelIsItsStartButton) {
  Begin();
  ConsentWorld* world = QVConsent::Instance()->consentWorld.get();
  PressKey(static_cast<int>(rt::KeyCode::Escape));
  EXPECT_EQ(calledBack, 0);
  ClickOn(Control(world->gameObject(), "termsOfServiceToggle"));
  PressKey(static_cast<int>(rt::KeyCode::Escape));
  EXPECT_EQ(calledBack, 1);
}

TEST_F(ConsentGateTest, LinksOpenTheSettingsPagesThroughTheHostsOpener) {
  UseCountry("DE");
  Begin();
  rt::GameObject* eu = QVConsent::Instance()->consentEU->gameObject();
  ClickOn(Control(eu, "termsLink"));
  ClickOn(Control(eu, "privacyLink"));
  ClickOn(Control(eu, "partnersLink"));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://www.pallomir.com/nibbleton/terms.html",
                                              "https://www.pallomir.com/nibbleton/privacy.html",
                                              "https://www.pallomir.com/nibbleton/ad-partners.html"}));
  // Opening a link neither answers the panel nor closes the gate.
  EXPECT_EQ(calledBack, 0);
}

TEST(ConsentLinks, OnlyWebPagesAndMailAddressesAreOpenable) {
  struct Case {
    std::string url;
    bool openable;
  } cases[] = {
      {"https://www.pallomir.com/terms.html", true},
      {"HTTPS://example.com", true},
      {"mailto:help@pallomir.com", true},
      {"http://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https:", false},
      {"https://exa mple.com", false},
      {"https://example.com/\n--flag", false},
      {std::string("https://a\0b", 11), false},
      {"-https://example.com", false},
      {"https://" + std::string(3000, 'a'), false},
      {"", false},
  };
  // The message shows the first 40 characters at most, so the row with 3000 letters stays
  // readable.
  for (const Case& c : cases) EXPECT_EQ(ConsentLinks::IsOpenable(c.url), c.openable) << c.url.substr(0, 40);
}

TEST(ConsentLinks, FormatTextPutsTheArgumentsInItsNumberedPlaces) {
  // An argument may be used more than once.
  EXPECT_EQ(ConsentLinks::FormatText("{0} & {1} & {0}", {"A", "B"}), "A & B & A");
  // A number without an argument ({3} with one given), a name in braces and a lone brace stay in
  // the text as they are.
  EXPECT_EQ(ConsentLinks::FormatText("{3} {x} {", {"A"}), "{3} {x} {");
}

TEST_F(ConsentGateTest, ABadLinkInTheSettingsIsRefusedAndNamedWithoutItsText) {
  // A resource folder of its own holding only the settings (the panels then draw without their art).
  nib::test::TempDir dir;
  dir.Write("QVConsentSetting.json",
            R"j({"companyDisplayName":"X","termsOfServiceURL":"file:///etc/shadow","privacyPolicyURL":"javascript:x()",)j"
            R"("advertisingPartnersURL":"https://ok.example/partners","emailAddressForCRM":"a@b"})");
  // The root has to change before Begin, which reads the settings from it.
  rt::Resources::SetRoot(dir.Path());
  Begin();
  rt::GameObject* world = QVConsent::Instance()->consentWorld->gameObject();
  ClickOn(Control(world, "termsLink"));
  ClickOn(Control(world, "privacyLink"));
  ClickOn(Control(world, "partnersLink"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://ok.example/partners"});
  // One warning for each of the two refused links. It gives the reason but not the address, as the
  // next check shows.
  EXPECT_EQ(log->Count(rt::LogType::Warning, "not an https or mailto link"), 2);
  EXPECT_FALSE(log->Contains("/etc/shadow"));
}

// A missing field is reported in the log and does not hold the player up: the panel still appears,
// and the terms can be accepted.
TEST_F(ConsentGateTest, ASettingMissingAFieldIsReportedAndTheGateStillWorks) {
  nib::test::TempDir dir;
  dir.Write("QVConsentSetting.json", R"({"companyDisplayName":"X","termsOfServiceURL":"https://t"})");
  rt::Resources::SetRoot(dir.Path());
  Begin();
  EXPECT_TRUE(log->Contains("QVConsent_:_Fill_everything!"));
  ConsentWorld* world = QVConsent::Instance()->consentWorld.get();
  ClickOn(Control(world->gameObject(), "termsOfServiceToggle"));
  ClickOn(Control(world->gameObject(), "startButton"));
  EXPECT_EQ(calledBack, 1);
}

// A value that is neither of the known answers counts as no answer, so the EU panel comes up
// again. Each of the two keys gives one warning, whatever the length of its value.
TEST_F(ConsentGateTest, AStoredConsentValueThatIsNoKnownStateIsLoggedAndAskedAgain) {
  rt::Prefs::SetString("TOS_Agreed", "maybe");
  rt::Prefs::SetString("Targeting_Ads_Agreed", std::string(10000, 'x'));
  UseCountry("DE");
  Begin();
  EXPECT_EQ(log->Count(rt::LogType::Warning, "is not a known state"), 2);
  EXPECT_EQ(ShownPanels(), std::vector<std::string>{"ConsentEU_Portrait"});
  EXPECT_EQ(calledBack, 0);
}

TEST(QVConsentSetting, ReadsItsFiveTextsAndRefusesWhatIsNotAText) {
  // Parses the text strictly and hands the result over, so the cases below differ in the shape of
  // valid JSON and not in its syntax.
  auto read = [](const char* text) { return QVConsentSetting::FromJson(nlohmann::json::parse(text)); };
  QVConsentSetting full = read(R"({"companyDisplayName":"C","termsOfServiceURL":"t","privacyPolicyURL":"p",
                                   "advertisingPartnersURL":"a","emailAddressForCRM":"e"})");
  EXPECT_TRUE(full.DidFillEverything());
  EXPECT_FALSE(read(R"({"companyDisplayName":"C"})").DidFillEverything());
  // An array instead of an object is read as settings with nothing filled in.
  EXPECT_FALSE(read(R"([1,2,3])").DidFillEverything());
  // A number, an array and a null in place of a text each leave their field empty; nothing is
  // converted and nothing thrown.
  QVConsentSetting wrong = read(R"({"companyDisplayName":7,"termsOfServiceURL":["x"],"privacyPolicyURL":null})");
  EXPECT_TRUE(wrong.companyDisplayName.empty());
  EXPECT_TRUE(wrong.termsOfServiceURL.empty());
  // One byte over the limit: the field is emptied, not cut to the limit.
  std::string longName(QVConsentSetting::kMaxFieldBytes + 1, 'n');
  EXPECT_TRUE(QVConsentSetting::FromJson(nlohmann::json{{"companyDisplayName", longName}}).companyDisplayName.empty());
}

// The fixed seed gives the same 2000 texts in each run, so the case number in a failure can be
// found again. An exception from the reader would fail the test by itself.
TEST(QVConsentSetting, SeededMutationsOfTheAssetNeverThrowAndKeepEveryFieldBounded) {
  std::string valid = R"({"companyDisplayName":"Pallomir Games","termsOfServiceURL":"https://a/t",)"
                      R"("privacyPolicyURL":"https://a/p","advertisingPartnersURL":"https://a/a","emailAddressForCRM":"h@a"})";
  nib::test::Mutator mutate(33);
  for (int i = 0; i < 2000; ++i) {
    std::string text = mutate.Mutate(valid);
    auto parsed = rt::data::ReadJson<QVConsentSetting>(text, [](const nlohmann::json& j) { return QVConsentSetting::FromJson(j); });
    // Many mutations are no longer readable JSON; for these it is enough that the reader returned
    // without a result.
    if (!parsed) continue;
    for (const std::string* f : {&parsed->companyDisplayName, &parsed->termsOfServiceURL, &parsed->privacyPolicyURL,
                                 &parsed->advertisingPartnersURL, &parsed->emailAddressForCRM})
      EXPECT_LE(f->size(), QVConsentSetting::kMaxFieldBytes) << "case " << i;
  }
}

// ---- Screenshots ----------------------------------------------------------------------------------

class ConsentScreenshotTest : public ConsentGateTest {
 protected:
  // The pixel at the centre of a control, and at a corner of the screen (the dimmed game behind).
  void ExpectPanelDrawn(const std::string& name, rt::GameObject* panel, bool buttonActive) {
    // Takes the picture and checks a few points of it, not a stored image: the number of colours,
    // a corner, the button, the card, and last the size of the labels. Small changes in the
    // drawing therefore do not fail the test.
    std::shared_ptr<rt::Texture2D> shot = Screenshot(name);
    ASSERT_NE(shot, nullptr);
    EXPECT_GT(DistinctColours(*shot), 40) << name << " is nearly one colour";
    rt::Color corner = shot->GetPixel(4, 4);
    // The three channels run from 0 to 1 each, so a sum under 0.6 means an average brightness
    // below 0.2.
    EXPECT_LT(corner.r + corner.g + corner.b, 0.6f) << "the screen behind is dimmed";
    rt::Vector2 button = ScreenCentre(Control(panel, "startButton"));
    // The point lies 120 pixels left of the button's centre, so the button must reach at least
    // that far.
    rt::Color b = shot->GetPixel(static_cast<int>(button.x) - 120, static_cast<int>(button.y));
    if (buttonActive) {
      // Green has to exceed red clearly; in the grey button the two differ by less than 0.08.
      EXPECT_GT(b.g, b.r + 0.2f) << "an active button is green";
    } else {
      EXPECT_NEAR(b.r, b.g, 0.08f) << "an inactive button is grey";
    }
    rt::Vector2 box = ScreenCentre(panel->transform()->Find("card")->gameObject());
    // A point 272 pixels left of the card's centre, which fails if the card is narrower than that
    // or not drawn at all.
    rt::Color cream = shot->GetPixel(static_cast<int>(box.x) - 272, static_cast<int>(box.y) - 60);
    EXPECT_GT(cream.r, 0.9f) << "the card is cream";
    EXPECT_GT(cream.g, 0.9f);
    ExpectLabelsFit(name, panel);
  }
  // Every label's wrapped text, with the settings' company, links and addresses put in, stays inside
  // its box (a long unbroken link would otherwise run over the card's edge).
  static void ExpectLabelsFit(const std::string& name, rt::GameObject* panel) {
    // The argument true takes in labels on inactive objects too.
    for (rt::ui::Text* label : panel->GetComponentsInChildren<rt::ui::Text>(true)) {
      // A label without a font name is measured with "Default"; without a valid font the
      // measurement would say nothing.
      auto font = rt::Font::Get(label->font().empty() ? std::string_view("Default") : std::string_view(label->font()));
      ASSERT_TRUE(font && font->valid());
      const rt::Rect box = label->rectTransform()->rect();
      rt::TextLayout layout;
      layout.fontSize = static_cast<float>(label->fontSize());
      layout.lineSpacing = label->lineSpacing;
      // Zero stands for no wrapping: such a label is measured as written and has to fit the width
      // without breaking.
      layout.maxWidth = label->wrap ? box.width : 0.f;
      const rt::Vector2 used = font->Measure(label->text(), layout);
      // Half a unit is allowed for rounding in the measurement.
      EXPECT_LE(used.x, box.width + 0.5f) << name << ": " << label->gameObject()->name() << " is too wide: " << label->text();
      EXPECT_LE(used.y, box.height + 0.5f) << name << ": " << label->gameObject()->name() << " is too tall: " << label->text();
    }
  }
};

TEST_F(ConsentScreenshotTest, EachPanelIsDrawnAsARealCard) {
  UseCountry("DE");
  Begin();
  rt::GameObject* eu = QVConsent::Instance()->consentEU->gameObject();
  // The terms are ticked first so that this picture covers the active, green button; the Korean
  // and world panels are drawn untouched, with the grey one.
  ClickOn(Control(eu, "termsOfServiceToggle"));
  ExpectPanelDrawn("consent_eu_portrait", eu, true);

  rt::ResetAll();
  ConsentGateTest::SetUp();
  UseCountry("KR");
  Begin();
  ExpectPanelDrawn("consent_kr_portrait", QVConsent::Instance()->consentKR->gameObject(), false);

  rt::ResetAll();
  ConsentGateTest::SetUp();
  Begin();
  ExpectPanelDrawn("consent_world_portrait", QVConsent::Instance()->consentWorld->gameObject(), false);

  rt::ResetAll();
  ConsentGateTest::SetUp();
  // The opt-out panel is opened directly, without the gate. Its button is active from the start
  // because saving has no condition.
  QVConsent::ShowOptOutAdsSetting(nullptr);
  Frame();
  ExpectPanelDrawn("consent_targeting_ads", QVConsent::Instance()->consentTargetingAds->gameObject(), true);
}

TEST_F(ConsentScreenshotTest, LandscapePanelsFitAWideScreen) {
  // Size and orientation come before Begin, because the gate picks the panel by the orientation it
  // finds then.
  rt::Screen::SetSize(1136, 640);
  rt::Screen::SetOrientation(rt::ScreenOrientation::LandscapeLeft);
  UseCountry("DE");
  Begin();
  ExpectPanelDrawn("consent_eu_landscape", QVConsent::Instance()->consentEU->gameObject(), false);

  rt::ResetAll();
  ConsentGateTest::SetUp();
  // The second start is a fresh one, so the wide screen is set again before the Korean panel is
  // chosen.
  rt::Screen::SetSize(1136, 640);
  rt::Screen::SetOrientation(rt::ScreenOrientation::LandscapeLeft);
  UseCountry("KR");
  Begin();
  ExpectPanelDrawn("consent_kr_landscape", QVConsent::Instance()->consentKR->gameObject(), false);
}

}  // namespace
