// The small popups: the update notice names the build's store and opens its page; the exit question
// ends the program with the preferences saved; the connection error clicks on every way out; the reward
// display by kind and count; the how-to-play pages forward and back; and the popups' own string table
// with a key missing.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/platform/Locale.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "popups/small/HowToPlayPopupHandler.h"
#include "popups/small/PopupText.h"
#include "popups/small/RewardPopupHandler.h"
#include "popups/small/SmallPopupsFixture.h"
#include "runtime/Application.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/android/Java.h"
#include "runtime/testing/RecordingJavaHost.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "screens/scene/Scene.h"

namespace {

using Store = PlatformContext::StoreType;

std::string SpriteOf(rt::GameObject* go) {
  auto* s = go ? go->GetComponent<rt::tk::Sprite>() : nullptr;
  const rt::tk::SpriteDefinition* d = s ? s->CurrentSprite() : nullptr;
  return d ? d->name : std::string("<none>");
}

class SmallTest : public SmallPopupsTest {};

TEST_F(SmallTest, TheUpdateNoticeNamesTheStoreOfTheBuildAndOpensItsPage) {
  struct Case {
    Store store;
    const char* text;
    // Google's page is only the start of the address, and the test adds the bundle identifier when
    // it compares. Apple's already holds the store key "1234567890" that the fixture sets. Null
    // means the store has no page.
    const char* page;
  } cases[] = {
      // A desktop opens the Android store's web page (the device's "market:" link has no program here).
      {Store::GoogleStore, "New version is now available!\nUpdate from Google Play\n& enjoy Nibbleton more!",
       "https://play.google.com/store/apps/details?id="},
      {Store::AppleStore, "New version is now available!\nUpdate from App Store\n& enjoy Nibbleton more!",
       "https://apps.apple.com/app/id1234567890?mt=8"},
      {Store::AmazonStore, "New version is now available!\nUpdate now\n& enjoy Nibbleton more!", nullptr},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(PlatformContext::StoreTypeName(c.store));
    // The store changes on the same context between openings, so the popup has to read it each
    // time it is used and must not keep the first one.
    platform->storeType = c.store;
    // The recorded links pile up over the cases, so the list is emptied to let each case compare
    // it whole.
    opened.clear();
    TakeSounds();
    Open("UpdatePopup");
    EXPECT_EQ(TextOf("UpdatePopup", "slide/form/message"), c.text);
    EXPECT_TRUE(TakeSounds().empty()) << "the notice enters silently";
    if (c.store == Store::GoogleStore) ExpectDrawn("UpdatePopup", drawn::kGreenButton, {0.5f, 0.6f, 0.4f, 0.2f}, "Update");
    Click("UpdatePopup", "slide/form/btnUpdate");
    Settle();
    EXPECT_FALSE(Scene::IsPopupOpen("UpdatePopup"));
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"button_click"});
    // The recover point is checked only along with a page: in the last case it may still hold the
    // value set by the earlier ones.
    if (c.page) {
      const std::string page =
          c.store == Store::GoogleStore ? c.page + Pallomir::NativeInterface::GetBundleIdentifier() : std::string(c.page);
      EXPECT_EQ(opened, std::vector<std::string>{page});
      EXPECT_EQ(platform->recoverPoint, "tollvane");
    } else {
      EXPECT_TRUE(opened.empty()) << "a store without a page opens nothing";
    }
  }
  // Later and the back key only close it.
  opened.clear();
  // Neither way may reach the store. They differ in sound alone: the Later button clicks, the back
  // key is silent.
  for (bool back : {false, true}) {
    Open("UpdatePopup");
    TakeSounds();
    if (back) Back(); else Click("UpdatePopup", "slide/form/btnLater");
    Settle();
    EXPECT_FALSE(Scene::IsPopupOpen("UpdatePopup"));
    EXPECT_EQ(TakeSounds(), back ? std::vector<std::string>{} : std::vector<std::string>{"button_click"});
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(SmallTest, AStorePageThatIsNotHttpsIsLoggedAndNotOpened) {
  // On the device the Google build's store page is the store app's "market:" link.
  platform->storeType = Store::GoogleStore;
  Start();
  // While this object lives, the code under test behaves as on an Android device, so the Google
  // build picks the "market:" link. It lasts to the end of the test and so covers both rounds.
  rt::android::ScopedJavaHost onDevice(std::make_shared<rt::android::RecordingJavaHost>());
  // The running count of warnings must equal the round, 1 and then 2, which shows that each
  // refused click is logged and not just the first.
  for (int round = 1; round <= 2; ++round) {
    Open("UpdatePopup");
    Click("UpdatePopup", "slide/form/btnUpdate");
    Settle();
    EXPECT_FALSE(Scene::IsPopupOpen("UpdatePopup")) << "the notice closes all the same";
    EXPECT_EQ(Warned("UpdatePopupHandler.OnClickUpdate : the store page is not an https link; not opened"), round);
  }
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(platform->recoverPoint.has_value()) << "no trip out, no recover point";
}

// Gives the exit test a preferences folder of its own on disk, so that it can read back what was
// saved.
class ExitTest : public SmallPopupsTest {
 protected:
  void SetUp() override {
    SmallPopupsTest::SetUp();
    // The process id in the name keeps test programs running side by side out of each other's
    // folder. Removing it first clears leftovers from an earlier run that had the same id.
    folder = std::filesystem::temp_directory_path() / ("nib-small-exit-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    // Opened after the base set-up, so that this folder is the store the test works with.
    ASSERT_TRUE(rt::Prefs::Open(folder.string()));
  }
  void TearDown() override {
    SmallPopupsTest::TearDown();
    // The folder goes last, after the base fixture has taken down the popups.
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
};

TEST_F(ExitTest, NoAndTheBackKeyCloseTheQuestionYesEndsTheProgramWithThePreferencesSaved) {
  Start();
  TakeSounds();
  Open("ExitPopup");
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"popup"});
  EXPECT_EQ(TextOf("ExitPopup", "slide/form/title"), "Leaving so soon?");
  ExpectDrawn("ExitPopup", drawn::kRedButton, {0.5f, 0.6f, 0.4f, 0.2f}, "the red No");
  Click("ExitPopup", "slide/form/btnClose");
  Settle();
  EXPECT_FALSE(Scene::IsPopupOpen("ExitPopup"));
  // The No button is expected to give the leaving sound before its click, while the back key below
  // gives the leaving sound alone.
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"popdown", "button_click"}));
  Open("ExitPopup");
  TakeSounds();
  Back();
  Settle();
  EXPECT_FALSE(Scene::IsPopupOpen("ExitPopup"));
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"popdown"});
  // Checked after both refusals and before Yes is clicked, since a request to quit made by either
  // of them would otherwise be hidden by the real one.
  EXPECT_FALSE(rt::Application::quitRequested());

  rt::Prefs::SetInt("exit.test", 7);  // set, not yet saved
  Open("ExitPopup");
  TakeSounds();
  Click("ExitPopup", "slide/form/btnQuit");
  // Looked at straight after the click, without settling: the request must not wait for a closing
  // animation. The sounds agree, as there is a click but no "popdown".
  EXPECT_TRUE(rt::Application::quitRequested());
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"button_click"});
  // Opening the folder again drops the values in memory, so the 7 can only come from the file that
  // the Yes button had saved.
  ASSERT_TRUE(rt::Prefs::Open(folder.string()));  // what the store holds on disk now
  EXPECT_EQ(rt::Prefs::GetInt("exit.test"), 7);
}

TEST_F(SmallTest, TheConnectionErrorClicksAndClosesOnOkCloseAndTheBackKey) {
  Start();
  // The last entry is a marker for the back key, not a path to a button.
  for (const char* way : {"slide/form/btnOk", "slide/form/close", "back"}) {
    SCOPED_TRACE(way);
    // Emptied before the popup opens and not after, because the check that follows is about the
    // opening itself being silent.
    TakeSounds();
    Open("ConnectionErrorPopup");
    EXPECT_TRUE(TakeSounds().empty()) << "it enters silently";
    if (std::string(way) == "back") {
      ExpectDrawn("ConnectionErrorPopup", drawn::kGreenButton, {0.3f, 0.6f, 0.4f, 0.2f}, "OK");
      Back();
    } else {
      Click("ConnectionErrorPopup", way);
    }
    Settle();
    EXPECT_FALSE(Scene::IsPopupOpen("ConnectionErrorPopup"));
    // The same single click is expected for all three ways, so here the back key clicks too,
    // unlike in the update notice.
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"button_click"});
    EXPECT_FALSE(result.has_value()) << "it closes without a result";
  }
}

TEST_F(SmallTest, TheRewardShowsItsPictureNameAndCountByKind) {
  // The order of the cases matters. The popup is the same object each time, so the coin's empty
  // name proves that "HAMMER" from the case before was cleared, and the last case expects the line
  // jewel's picture and name left by the one before it.
  struct Case {
    RewardItem item;
    // The text as shown: 3 hammers read "x 3", but 100 coins read just "100", and a count of 0
    // reads "0" with no "x".
    const char* count;
    const char* name;
    const char* sprite;
    float scale;
  } cases[] = {
      {{REWARD_ITEM_TYPE::HAMMER, 3, "Daily gift", "Smash one cookie."}, "x 3", "HAMMER", "item_hammer", 1.5f},
      {{REWARD_ITEM_TYPE::COIN, 100, "Daily gift", "Spend them in the store."}, "100", "", "coins", 1.f},
      {{REWARD_ITEM_TYPE::MOVE, 0, "Nothing yet", ""}, "0", "ADD MOVES", "buy_item_move", 1.f},
      {{REWARD_ITEM_TYPE::LINER, 5, "Bonus", ""}, "x 5", "LINE JEWEL", "line_green", 2.f},
      // Outside the kinds: picture and name stay as they were, the scale goes back to 1.
      {{static_cast<REWARD_ITEM_TYPE>(42), 2, "Odd", ""}, "x 2", "LINE JEWEL", "line_green", 1.f},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item.Title + " " + c.count);
    TakeSounds();
    Open("RewardPopup", c.item);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"popup"});
    EXPECT_EQ(TextOf("RewardPopup", "slide/form/title"), c.item.Title);
    EXPECT_EQ(TextOf("RewardPopup", "slide/form/description"), c.item.Description);
    EXPECT_EQ(TextOf("RewardPopup", "slide/form/itemCountText"), c.count);
    EXPECT_EQ(TextOf("RewardPopup", "slide/form/itemName"), c.name);
    rt::GameObject* icon = Find("RewardPopup", "slide/form/icon");
    EXPECT_EQ(SpriteOf(icon), c.sprite);
    // In the last case the sprite stays "line_green" but its scale must fall from 2 to 1, so the
    // scale is reset even when the kind is not known.
    EXPECT_FLOAT_EQ(icon->GetComponent<rt::tk::Sprite>()->scale().x, c.scale);
    if (c.item.Type == REWARD_ITEM_TYPE::HAMMER)
      ExpectDrawn("RewardPopup", {0.96f, 0.77f, 0.26f, 1.f}, {0.35f, 0.25f, 0.3f, 0.15f}, "the golden hammer badge");
    Click("RewardPopup", "slide/form/btnOk");
    Settle();
    EXPECT_FALSE(Scene::IsPopupOpen("RewardPopup"));
    // The order is fixed, with the click before the leaving sound.
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"button_click", "popup"})) << "the click, then leaving";
  }
  // The back key closes it without a click; a parameter that is no reward is asserted and still closes.
  Open("RewardPopup", std::string("100 coins"));
  // A string is passed where a reward is expected. The popup reports it exactly once and stays
  // usable, so the back key can still close it.
  EXPECT_EQ(Asserted("RewardPopupHandler.OnEnterPopup : Param is wrong."), 1);
  TakeSounds();
  Back();
  Settle();
  EXPECT_FALSE(Scene::IsPopupOpen("RewardPopup"));
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"popup"});
}

TEST_F(SmallTest, TheHowToPlayPagesGoForwardAndBackStopAtTheEndsAndClose) {
  Start();
  // Joins the numbers of all active pages, counted from 1. "2" therefore means that page and no
  // other: two pages shown together would give "23", and none an empty string.
  auto shown = [this] {
    auto* h = Scene::FindRegisteredPopup("HowToPlayPopup")->GetComponent<HowToPlayPopupHandler>();
    std::string pages;
    for (size_t i = 0; i < h->pages.size(); ++i)
      if (h->pages[i]->activeInHierarchy()) pages += std::to_string(i + 1);
    return pages;
  };
  Open("HowToPlayPopup");
  EXPECT_EQ(shown(), "1");
  // There is nothing before the first page, so the arrow back is hidden there, as the forward
  // arrow is on the fourth.
  EXPECT_FALSE(Active("HowToPlayPopup", "slide/form/btnPrev"));
  ExpectDrawn("HowToPlayPopup_1", {0.75f, 0.9f, 1.f, 1.f}, {0.15f, 0.25f, 0.7f, 0.2f}, "the first page's picture");
  TakeSounds();
  for (const char* want : {"2", "3", "4"}) {
    Click("HowToPlayPopup", "slide/form/btnNext");
    // Read directly after the click with no settling, so the page has to change at once.
    EXPECT_EQ(shown(), want);
  }
  // Three page turns give three clicks and nothing else.
  EXPECT_EQ(TakeSounds(), std::vector<std::string>(3, "button_click"));
  EXPECT_FALSE(Active("HowToPlayPopup", "slide/form/btnNext")) << "the last page has no forward arrow";
  // The dots must follow the page: the fourth lights up and the first goes out.
  EXPECT_TRUE(Active("HowToPlayPopup", "slide/form/dotOn4"));
  EXPECT_FALSE(Active("HowToPlayPopup", "slide/form/dotOn1"));
  ExpectDrawn("HowToPlayPopup_4", {0.61f, 0.35f, 0.84f, 1.f}, {0.3f, 0.25f, 0.4f, 0.2f}, "the boosters' wand");
  // Two steps back from page 4 lead to page 2. Closing there, and not on page 1, is what makes the
  // check for a fresh start below worth something.
  Click("HowToPlayPopup", "slide/form/btnPrev");
  Click("HowToPlayPopup", "slide/form/btnPrev");
  EXPECT_EQ(shown(), "2");
  Click("HowToPlayPopup", "slide/form/btnOk");
  Settle();
  EXPECT_FALSE(Scene::IsPopupOpen("HowToPlayPopup"));

  // It starts again from the first page; the close button and the back key close it too.
  for (bool back : {false, true}) {
    // Both passes must open on page 1, whatever page was showing when the popup last closed.
    Open("HowToPlayPopup");
    EXPECT_EQ(shown(), "1");
    TakeSounds();
    if (back) Back(); else Click("HowToPlayPopup", "slide/form/close");
    Settle();
    EXPECT_FALSE(Scene::IsPopupOpen("HowToPlayPopup"));
    EXPECT_EQ(TakeSounds(), back ? std::vector<std::string>{} : std::vector<std::string>{"button_click"});
  }
}

TEST_F(SmallTest, AStringTableWithoutAKeyShowsEnglishLogsItOnceAndThePopupStillWorks) {
  // The title's key is absent and the message's cell is empty; the buttons' keys are there.
  ASSERT_TRUE(PopupText::Load("LANG,exit_message,exit_yes,exit_no\nEN,,Yes please,No way\n"));
  Start();
  // The second round asks for the same missing texts again, so that the counts of 1 after the loop
  // prove each key is logged once and not at every opening.
  for (int round = 0; round < 2; ++round) {
    Open("ExitPopup");
    EXPECT_EQ(TextOf("ExitPopup", "slide/form/title"), "Leaving so soon?");
    EXPECT_EQ(TextOf("ExitPopup", "slide/form/message"), "Do you want to quit\nthe game?");
    EXPECT_EQ(TextOf("ExitPopup", "slide/form/btnQuit/label"), "Yes please");
    Click("ExitPopup", "slide/form/btnClose");
    Settle();
    EXPECT_FALSE(Scene::IsPopupOpen("ExitPopup"));
  }
  EXPECT_EQ(Warned("the string table has no text for \"exit_title\""), 1);
  EXPECT_EQ(Warned("the string table has no text for \"exit_message\""), 1);

  // A table that cannot be read at all leaves every text in English.
  EXPECT_FALSE(PopupText::Load(std::string(Locale::kMaxTableBytes + 1, 'x')));
  Open("ExitPopup");
  // "Yes" and no longer "Yes please": a refused table doesn't leave the earlier one in use.
  EXPECT_EQ(TextOf("ExitPopup", "slide/form/btnQuit/label"), "Yes");
  Back();
  Settle();
  EXPECT_FALSE(Scene::IsPopupOpen("ExitPopup"));
}

TEST_F(SmallTest, TheShippedTableHasEveryTextInEveryLanguage) {
  struct Case {
    rt::SystemLanguage language;
    const char* exitTitle;
  } cases[] = {{rt::SystemLanguage::English, "Leaving so soon?"}, {rt::SystemLanguage::Swedish, "Går du redan?"},
               {rt::SystemLanguage::Danish, "Går du allerede?"}, {rt::SystemLanguage::Norwegian, "Går du allerede?"},
               {rt::SystemLanguage::German, "Schon weg?"}};
  Start();
  for (const Case& c : cases) {
    // The locale and the popup texts are both reset before the language changes, so neither can
    // carry over what it worked out for the language before.
    ASSERT_TRUE(rt::ResetOne(rt::Layer::Framework, "Locale"));
    ASSERT_TRUE(rt::ResetOne(rt::Layer::Popups, "PopupText"));
    rt::Application::SetSystemLanguage(c.language);
    SCOPED_TRACE(Locale::name());
    // Opening a popup makes it ask for its texts, so going through the list looks up the keys
    // these popups use on entering.
    for (const char* popup : {"SettingPopup", "PausePopup", "HavingFunPopup", "RatePopup", "GiveUsFeedbackPopup",
                              "SendFeedbackPopup", "UpdatePopup", "ExitPopup", "ConnectionErrorPopup", "HowToPlayPopup"}) {
      Open(popup);
      Back();
      Settle();
    }
    // The log is not emptied between languages, so one missing text also fails the languages after
    // it. The trace of the first failure names the one to look at.
    EXPECT_EQ(log->Count(rt::LogType::Warning, "PopupText"), 0);
    // With "-" as the fallback a missing title can't pass as English, so even the English case
    // proves that the text came from the table.
    EXPECT_EQ(PopupText::Get("exit_title", "-"), c.exitTitle);
  }
}

}  // namespace
