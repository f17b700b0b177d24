// The shared writer of the level sources: the shipped sources are its own layout, byte for byte, so a
// level the editor writes reads like its neighbours and a level it leaves alone is written as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "leveldata/LevelJson.h"
#include "leveldata/LevelText.h"
#include "leveldata/MemoryFileSystem.h"
#include "support/Files.h"

namespace {

std::vector<std::unique_ptr<Data::Level>> ReadLevels(const std::string& text) {
  Data::MemoryFileSystem fs;
  fs.files["lv_t"] = text;
  auto root = Data::LevelJson::Read(R"({"themes": [{"id": "t", "levels": "lv_t"}]})", "Data.Root", fs);
  EXPECT_TRUE(root.ok()) << root.error();
  std::vector<std::unique_ptr<Data::Level>> out;
  if (root)
    for (auto& l : const_cast<Data::Root&>(**root).themes[0]->levels) out.push_back(std::move(l));
  return out;
}

// Written and read again, every shipped level comes back the same; most theme files (those the
// generator made) are the writer's own layout byte for byte, the first hand-written ones are not.
TEST(LevelTextTest, EveryShippedLevelReadsBackAsWritten) {
  int levels = 0, sameFiles = 0, files = 0;
  for (const char* set : {"MASTER", "A"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(NIB_SOURCE_DIR) + "/assets/levels/" + set)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("lv_", 0) != 0) continue;
      const std::string text = nib::test::ReadFile(entry.path().string());
      auto original = ReadLevels(text);
      std::vector<const Data::Level*> list;
      for (auto& l : original) list.push_back(l.get());
      const std::string written = Data::LevelText::LevelsSource(list);
      auto back = ReadLevels(written);
      ASSERT_EQ(back.size(), original.size()) << set << "/" << name;
      for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_TRUE(back[i]->SameDefinition(*original[i])) << set << "/" << name << " level " << i;
        // One level's object alone, at its place in the list, is the same text.
        size_t b = 0, e = 0;
        ASSERT_TRUE(Data::LevelText::ElementExtent(written, i, b, e));
        EXPECT_EQ(written.substr(b, e - b), Data::LevelText::LevelSource(*original[i]));
        ++levels;
      }
      sameFiles += written == text;
      ++files;
    }
  }
  EXPECT_GT(levels, 1120);  // every master level and those of set A
  EXPECT_GE(sameFiles, files - 3);
}

TEST(LevelTextTest, ElementExtentFindsEachLevelsObject) {
  const std::string text = "[\n  {\"a\": [1, {\"b\": \"]}\"}]},\n  {}\n , 7]";
  size_t b = 0, e = 0;
  ASSERT_TRUE(Data::LevelText::ElementExtent(text, 0, b, e));
  EXPECT_EQ(text.substr(b, e - b), "{\"a\": [1, {\"b\": \"]}\"}]}");
  ASSERT_TRUE(Data::LevelText::ElementExtent(text, 1, b, e));
  EXPECT_EQ(text.substr(b, e - b), "{}");
  ASSERT_TRUE(Data::LevelText::ElementExtent(text, 2, b, e));
  EXPECT_EQ(text.substr(b, e - b), "7");
  EXPECT_FALSE(Data::LevelText::ElementExtent(text, 3, b, e));
  EXPECT_FALSE(Data::LevelText::ElementExtent("{}", 0, b, e));
}

}  // namespace
