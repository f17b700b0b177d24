// A won level's records are stored before the clear popup opens: a child process plays a level to a
// win and is killed (SIGKILL) while the clear popup shows; the parent then reads the preference store
// as a restarted program would and finds everything the win earned.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "PlayFixture.h"
#include "leveldata/JsonFileSystem.h"
#include "leveldata/Records.h"
#include "leveldata/ResourceFileSystem.h"
#include "runtime/Prefs.h"
#include "support/TempDir.h"

namespace playtest {
namespace {

class ClearKillTest : public PlayTest {};

TEST_F(ClearKillTest, AKillWhileTheClearPopupShowsLosesNothingTheWinEarned) {
  nibtest::TempDir dir;
  rt::Prefs::Close();
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    rt::Log::SetStderr(false);
    if (!rt::Prefs::Open(dir.Path())) _exit(10);
    Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::ResourceFileSystem>());
    UseTree(nibtest::MakeTree({12}));
    Data::Level* level = LevelAt(0, 8);  // global 9: the hammer and the wand unlock
    Popup("ClearPopup")->hold = true;
    Play(level);
    GM()->SetScore(5000000000LL);
    End(GAMEOVER_REASON::NONE, true, 3);
    if (!RunUntil([] { return Scene::IsPopupOpen("ClearPopup"); }, 5.0)) _exit(12);
    Frames(30);  // the popup shows; nothing more is saved from here
    kill(getpid(), SIGKILL);
    _exit(13);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  ASSERT_TRUE(rt::Prefs::Open(dir.Path()));
  const auto tree = nibtest::MakeTree({12});
  const std::string level = rt::Prefs::GetString(tree->ThemeAt(0)->LevelAt(8)->key);
  auto record = Data::ParseRecord<Data::LevelRecord>(level);
  ASSERT_TRUE(record) << "no level record stored: \"" << level << "\"";
  EXPECT_TRUE(record->record.Cleared);
  EXPECT_EQ(record->record.Grade, 3);
  EXPECT_EQ(record->record.Score, 5000000000LL);
  auto player = Data::ParseRecord<Data::GameDataRecord>(rt::Prefs::GetString(tree->gameData->key));
  ASSERT_TRUE(player);
  EXPECT_TRUE(player->record.HammerUnlocked);
  EXPECT_TRUE(player->record.MagicWandUnlocked);
  EXPECT_FALSE(player->record.HoneyBrushUnlocked);
  EXPECT_EQ(player->record.StraightWinCount, 1);
  rt::Prefs::Close();
}

}  // namespace
}  // namespace playtest
