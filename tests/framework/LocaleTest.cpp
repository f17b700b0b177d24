/*
 * Checks how Locale picks a language and turns CSV tables into one dictionary of strings. The
 * fixture points rt::Resources at a private temporary folder, so a test writes its tables, sets
 * the system language and then asks for a key; the first lookup loads the default tables. The
 * resource root, the language and the dictionary are shared by the whole process, so the fixture
 * puts the first two back, and loops over languages reset Locale on each turn.
 */
#include <filesystem>
#include <fstream>

#include "PlatformFixture.h"
#include "framework/platform/Locale.h"
#include "runtime/Resources.h"

namespace fs = std::filesystem;

class LocaleTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    previousRoot = rt::Resources::Root();
    // The process id and the test name keep the folder unique, so test programs running side by
    // side cannot read or delete each other's tables.
    dir = fs::temp_directory_path() /
          ("locale-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    rt::Resources::SetRoot(dir.string());
  }
  void TearDown() override {
    // The old root goes back before the folder is deleted, so the root does not name a folder that
    // is gone.
    rt::Resources::SetRoot(previousRoot);
    fs::remove_all(dir);
    rt::Application::SetSystemLanguage(rt::SystemLanguage::English);
    PlatformTest::TearDown();
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / (name + ".csv")) << text; }
  fs::path dir;
  std::string previousRoot;
};

TEST_F(LocaleTest, LanguageFollowsTheSystemLanguage) {
  struct Row {
    rt::SystemLanguage language;
    const char* name;
  } rows[] = {{rt::SystemLanguage::German, "DE"},  {rt::SystemLanguage::Danish, "DK"}, {rt::SystemLanguage::Norwegian, "NO"},
              {rt::SystemLanguage::Swedish, "SE"}, {rt::SystemLanguage::English, "EN"}, {rt::SystemLanguage::Other, "EN"},
              {rt::SystemLanguage::Korean, "EN"}};
  for (const auto& r : rows) {
    // A name kept from the previous row must not answer for this one, so the reset comes before
    // each language change.
    ASSERT_TRUE(rt::ResetOne(rt::Layer::Framework, "Locale"));
    rt::Application::SetSystemLanguage(r.language);
    EXPECT_EQ(Locale::name(), r.name);
  }
}

TEST_F(LocaleTest, TablesAreReadIntoOneDictionary) {
  Write("platformCommonText", "LANG,ok,two_lines\nEN,OK,First\\nSecond\nDE,Gut,Erste\\nZweite\n");
  // Odd input in one table: an empty last key, text after a closing quote, a blank line, and a
  // second EN row behind it.
  Write("StringTable", "LANG,quote,comma,\nEN,\"Say \"\"hi\"\"\",\"a, b\"ignored,\nDE,\"Sag \"\"hallo\"\"\",\"a, b\"\n\nEN,after,the,end\n");
  rt::Application::SetSystemLanguage(rt::SystemLanguage::German);
  EXPECT_EQ(Locale::GetString("ok"), "Gut");
  EXPECT_EQ(Locale::GetString("two_lines"), "Erste\nZweite");
  EXPECT_EQ(Locale::GetString("quote"), "Sag \"hallo\"");
  EXPECT_EQ(Locale::GetString("comma"), "a, b");
  EXPECT_EQ(Locale::GetString("unknown"), "unknown");
  EXPECT_EQ(Locale::GetString(std::nullopt), std::nullopt);
  // The z after the closing quote is dropped, the doubled quote becomes one, and the trailing
  // comma adds no empty fourth cell.
  EXPECT_EQ(Locale::SplitCsvLine("EN,\"x\"\"y\"z,last,"), (std::vector<std::string>{"EN", "x\"y", "last"}));
}

TEST_F(LocaleTest, TheLastRowServesALanguageWithoutOne) {
  Write("platformCommonText", "LANG,hello\nEN,Hello\nDE,Hallo\n");
  Write("StringTable", "LANG,alone\n");
  // Swedish has no row here, so the last one, DE, answers rather than EN.
  rt::Application::SetSystemLanguage(rt::SystemLanguage::Swedish);
  EXPECT_EQ(Locale::GetString("hello"), "Hallo");
  EXPECT_EQ(Locale::GetString("alone"), "alone");  // only the key row: every key maps to itself
}

TEST_F(LocaleTest, ShortRowsAndMissingTables) {
  // The EN row has one cell for three keys: a is found, while b falls back to its own name and
  // logs an error.
  Write("StringTable", "LANG,a,b,c\nEN,A\n");
  rt::LogCapture log;
  EXPECT_EQ(Locale::GetString("a"), "A");
  EXPECT_EQ(Locale::GetString("b"), "b");
  EXPECT_EQ(log.Count(rt::LogType::Error, "Miss match Locale String Table : b"), 1);
  EXPECT_EQ(log.Count(rt::LogType::Warning, "stringTable [platformCommonText] not found"), 1);

  // Forgetting the table is not a reset: the next lookup does not load it again and answers a
  // fixed text.
  Locale::ForgetTableForTests();
  EXPECT_EQ(Locale::GetString("a"), "<StringTable not found>");
  EXPECT_TRUE(log.Contains("StringTable is null"));
}

TEST_F(LocaleTest, ATableLoadedBeforeTheFirstLookupIsKept) {
  // The first call made no dictionary yet and wrote through a null one.
  Write("extraText", "LANG,extra,ok\nEN,Extra,Extra OK\n");
  Write("platformCommonText", "LANG,ok\nEN,OK\n");
  // Both tables define ok, so "Extra OK" gives way to "OK", while extra has no rival and stays.
  EXPECT_TRUE(Locale::LoadStringTable("extraText"));
  EXPECT_EQ(Locale::GetString("extra"), "Extra");
  EXPECT_EQ(Locale::GetString("ok"), "OK");  // the default tables load over it
}

TEST_F(LocaleTest, ShippedTablesHaveEveryLanguageAndEveryCell) {
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  for (auto language : {rt::SystemLanguage::English, rt::SystemLanguage::Swedish, rt::SystemLanguage::Danish,
                        rt::SystemLanguage::Norwegian, rt::SystemLanguage::German}) {
    ASSERT_TRUE(rt::ResetOne(rt::Layer::Framework, "Locale"));
    rt::Application::SetSystemLanguage(language);
    rt::LogCapture log;
    EXPECT_NE(Locale::GetString("restore_title"), "restore_title") << Locale::name();
    EXPECT_NE(Locale::GetString("common_cancel"), "common_cancel") << Locale::name();
    EXPECT_EQ(log.Count(rt::LogType::Error) + log.Count(rt::LogType::Warning), 0) << Locale::name();
  }
  ASSERT_TRUE(rt::ResetOne(rt::Layer::Framework, "Locale"));
  rt::Application::SetSystemLanguage(rt::SystemLanguage::English);
  EXPECT_EQ(Locale::GetString("restore_message"), "Restore your earlier purchases, such as \"No Ads\"?");
}

TEST_F(LocaleTest, LocaleStringAnswersTheCurrentLanguage) {
  rt::Application::SetSystemLanguage(rt::SystemLanguage::Danish);
  LocaleString s;
  EXPECT_EQ(s.ToString(), std::nullopt);
  // SetAll has to come first, as it would overwrite the Danish text; the unknown code XX changes
  // nothing.
  s.SetAll("all");
  s.Set("DK", "dansk");
  s.Set("XX", "nothing");
  EXPECT_EQ(static_cast<std::optional<std::string>>(s), "dansk");
  EXPECT_EQ(s.EN, "all");
}
