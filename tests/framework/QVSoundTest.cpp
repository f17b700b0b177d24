/*
 * Checks the sound helper from outside: a test calls its static functions, steps frames so that
 * fades and clips move on, then reads the outcome from the stored preferences, the clip registry,
 * the audio sources, the voice count and the captured log. Effects are started by clip name, while
 * music is requested on a numbered channel whose current clip the registry records. Time passes
 * through Frame and Frames, so the sums of their steps decide which phase of a fade a check falls
 * into. The order of calls matters, since switches and volumes are read from the store once and
 * later changes must go through the helper.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FrameworkFixture.h"
#include "framework/sound/QVSound.h"
#include "framework/sound/QVSoundHelper.h"
#include "runtime/GameObject.h"
#include "runtime/Prefs.h"
#include "runtime/Resources.h"
#include "runtime/audio/Audio.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/tween/Tweens.h"
#include "support/TempDir.h"

using rt::LogType;

namespace {

// Reports that the player's own music is running, which makes PlayBGM start nothing.
struct MusicPlayingExt : FakeExt {
  bool IsMusicPlaying() override { return true; }
};

class QVSoundTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    UseCountry("KR");
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  }
  void TearDown() override {
    // One test points the root at an empty folder, so it is put back here whatever the test did.
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    FrameworkTest::TearDown();
  }
  // Gives null for a name that is not registered. Source dereferences the result unchecked and
  // uses at(), so it needs a known clip that already has a source at that index.
  static QVSound::ClipInfo* Clip(const char* name) { return QVSound::Instance()->FindClipInfoByName(name); }
  static rt::AudioSource* Source(const char* clip, int i) { return Clip(clip)->sources.at(i).get(); }
};

TEST_F(QVSoundTest, SwitchesAreReadAsExactlyOneAndWrittenAsOneOrZero) {
  // Both values are stored before the first helper call, because that call reads them. The 2 is
  // neither on nor off: only 1 counts as on, so effects read as disabled. The music switch is left
  // unset here and reads as enabled.
  rt::Prefs::SetInt("Sound.enableSFX", 2);
  rt::Prefs::SetFloat("Sound.volumeMaster", 0.4f);
  EXPECT_FALSE(QVSoundHelper::EnableSFX());
  EXPECT_TRUE(QVSoundHelper::EnableBGM());
  EXPECT_FLOAT_EQ(rt::AudioListener::volume(), 0.4f);

  // The setters change the value in memory and in the store together, so the switch that was
  // loaded as 2 is now written back as 1.
  QVSoundHelper::SetEnableSFX(true);
  EXPECT_EQ(rt::Prefs::GetInt("Sound.enableSFX"), 1);
  QVSoundHelper::SetEnableBGM(false);
  EXPECT_EQ(rt::Prefs::GetInt("Sound.enableBGM"), 0);
  QVSoundHelper::SetVolumeSFX(0.5f);
  EXPECT_FLOAT_EQ(rt::Prefs::GetFloat("Sound.volumeSFX"), 0.5f);
  QVSoundHelper::SetVolumeMaster(0.9f);
  EXPECT_FLOAT_EQ(rt::AudioListener::volume(), 0.9f);

  // Read once: a later change in the store is not seen until the next run.
  rt::Prefs::SetInt("Sound.enableSFX", 0);
  EXPECT_TRUE(QVSoundHelper::EnableSFX());
}

TEST_F(QVSoundTest, EffectsOffPlaysNothingButStopAndIsPlayingStillAct) {
  // Started while effects are still on, so that there is a sounding clip when the switch goes off.
  // The switch blocks new plays but does not cut this one, and Stop still reaches it.
  QVSoundHelper::Play("coin");
  EXPECT_TRUE(QVSoundHelper::IsPlaying("coin"));
  QVSoundHelper::SetEnableSFX(false);
  QVSoundHelper::Play("popup");
  EXPECT_FALSE(QVSoundHelper::IsPlaying("popup"));
  EXPECT_TRUE(QVSoundHelper::IsPlaying("coin"));  // what already sounds goes on
  QVSoundHelper::Stop("coin");
  EXPECT_FALSE(QVSoundHelper::IsPlaying("coin"));
  Frame();
  EXPECT_EQ(rt::Audio::VoiceCount(), 0);
}

TEST_F(QVSoundTest, SourcesGrowPerClipAndACapSkipsWithTheWarning) {
  // No frame passes between the three plays, so no source is free again and the clip gets a new
  // one for each, named with the suffixes _0, _1 and _2.
  for (int i = 0; i < 3; ++i) QVSoundHelper::Play("destroy_normal");
  QVSound::ClipInfo* info = Clip("destroy_normal");
  ASSERT_EQ(info->sources.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(info->sources[i]->gameObject()->name(), "destroy_normal_" + std::to_string(i));
    EXPECT_EQ(info->sources[i]->transform()->parent(), QVSound::soundParent());
  }
  EXPECT_EQ(QVSound::soundParent()->gameObject()->name(), "+QVSound");
  Frame();
  EXPECT_EQ(rt::Audio::VoiceCount(), 3);

  // Setting the cap creates the single source at once. The first Play uses it; the second finds it
  // busy and the cap reached, so it logs one warning and adds no source.
  QVSoundHelper::SetMaxChannelForClip("cupcake_hit", 1);
  EXPECT_EQ(Clip("cupcake_hit")->sources.size(), 1u);  // made ahead, silent
  EXPECT_FALSE(QVSoundHelper::IsPlaying("cupcake_hit"));
  rt::LogCapture log;
  QVSoundHelper::Play("cupcake_hit");
  QVSoundHelper::Play("cupcake_hit");
  EXPECT_EQ(log.Count(LogType::Warning, "QVSoundHelper : ChannelCount(1) for clip[cupcake_hit] exceeded. skipping.."), 1);
  EXPECT_EQ(Clip("cupcake_hit")->sources.size(), 1u);

  // Once the effect has ended its source is reused, and the clip still reads as playing.
  Frames(30, 0.1);
  EXPECT_FALSE(Source("cupcake_hit", 0)->isPlaying());
  EXPECT_TRUE(QVSoundHelper::IsPlaying("cupcake_hit"));
  QVSoundHelper::Play("cupcake_hit");
  // The capture was not cleared, so a count still at 1 means that this third Play found a free
  // source and raised no new warning.
  EXPECT_EQ(log.Count(LogType::Warning, "exceeded"), 1);
}

TEST_F(QVSoundTest, MusicCrossFadesOnAChannel) {
  // On a silent channel the music fades in from nothing.
  QVSoundHelper::PlayBGM("intro_bgm", 0, true, true);
  Frame(0.01);
  rt::AudioSource* intro = Source("intro_bgm", 0);
  EXPECT_TRUE(intro->isPlaying());
  EXPECT_LT(intro->volume, 0.1f);
  EXPECT_TRUE(QVSound::Instance()->IsPlayingBGM(0));
  // These frames bring the fade-in to 0.26 s, where the volume is on its way up; the next six
  // bring it to 0.56 s, when it has reached 1.
  Frames(5, 0.05);
  EXPECT_GT(intro->volume, 0.2f);
  EXPECT_LT(intro->volume, 0.9f);
  Frames(6, 0.05);
  EXPECT_FLOAT_EQ(intro->volume, 1.f);

  QVSoundHelper::PlayBGM("play_bgm", 0, true, true);
  // Five frames make 0.25 s of the 0.5 s fade. Out-quad has then covered 1 - 0.5 * 0.5 = 0.75 of
  // the way, so a volume going from 1 to 0 stands at 0.25.
  Frames(5, 0.05);
  EXPECT_NEAR(intro->volume, 0.25f, 0.01f);  // half-way through the 0.5 s fade-out (out-quad)
  Frames(5, 0.05);
  EXPECT_FLOAT_EQ(intro->volume, 0.f);
  EXPECT_FALSE(Clip("play_bgm")->sources.at(0)->isPlaying());  // the 0.3 s gap
  // Brings the time since the request to 0.85 s, just past the 0.5 s fade-out plus the 0.3 s gap,
  // so the new music has started while the old source still runs at volume 0.
  Frames(7, 0.05);
  rt::AudioSource* play = Source("play_bgm", 0);
  EXPECT_TRUE(play->isPlaying());
  EXPECT_TRUE(play->loop);
  EXPECT_TRUE(intro->isPlaying());  // stopped only once the new music is up
  Frames(10, 0.05);
  EXPECT_FALSE(intro->isPlaying());
  EXPECT_FLOAT_EQ(play->volume, 1.f);
  EXPECT_EQ(QVSound::Instance()->clipsForBGM().at(0), Clip("play_bgm"));
}

TEST_F(QVSoundTest, MusicOffFadesOutAndOnStartsNothing) {
  QVSoundHelper::PlayBGM("play_bgm", 0, true, false);
  Frame();
  // Switching music off fades it instead of cutting it: after 0.25 s it still plays, after 0.55 s
  // it has stopped.
  QVSoundHelper::SetEnableBGM(false);
  Frames(5, 0.05);
  EXPECT_TRUE(QVSoundHelper::IsPlaying("play_bgm"));
  Frames(6, 0.05);
  EXPECT_FALSE(QVSoundHelper::IsPlaying("play_bgm"));  // faded to 0
  EXPECT_FALSE(Source("play_bgm", 0)->isPlaying());
  QVSoundHelper::PlayBGM("play_bgm", 0, true, true);  // refused while off
  // The request refused above is not kept for later, so switching music on again leaves the
  // channel silent.
  QVSoundHelper::SetEnableBGM(true);
  Frames(5);
  EXPECT_FALSE(QVSoundHelper::IsPlaying("play_bgm"));
}

TEST_F(QVSoundTest, ChannelsAndRestarts) {
  // Using channel 2 first makes the list grow to three entries, with null in the two channels that
  // were skipped. Code that walks the list has to expect those nulls.
  QVSoundHelper::PlayBGM("intro_bgm", 2, true, false);
  const auto& channels = QVSound::Instance()->clipsForBGM();
  ASSERT_EQ(channels.size(), 3u);
  EXPECT_EQ(channels[0], nullptr);
  EXPECT_EQ(channels[1], nullptr);
  EXPECT_EQ(channels[2], Clip("intro_bgm"));
  QVSoundHelper::StopBGM(7, true);  // not a channel: nothing
  EXPECT_TRUE(QVSoundHelper::IsPlaying("intro_bgm"));

  Frames(10, 0.1);
  // This pointer is used across the restarts below, which works because the clip keeps its one
  // source, as the size checks confirm.
  rt::AudioSource* source = Source("intro_bgm", 0);
  const float before = source->time();
  EXPECT_GT(before, 0.5f);
  QVSoundHelper::PlayBGM("intro_bgm", 2, true, false);  // without fade: stopped and started again
  EXPECT_EQ(Clip("intro_bgm")->sources.size(), 1u);
  EXPECT_LT(source->time(), before);

  // A fading request for the music already audible keeps it on one source, at the asked volume.
  QVSoundHelper::PlayBGM("intro_bgm", 2, true, true);
  Frames(10, 0.1);
  EXPECT_EQ(Clip("intro_bgm")->sources.size(), 1u);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->volume, 1.f);

  // Cut short by a new request, a fade-out leaves nothing running silently.
  QVSoundHelper::StopBGM(2, true, 0.5f);
  // Stops 0.2 s into the 0.5 s fade-out, so the new request arrives while the old music is still
  // audible.
  Frame(0.2);
  QVSoundHelper::PlayBGM("intro_bgm", 2, true, true);
  Frames(12, 0.1);
  // Sums over all sources of the clip, because the music may continue on the old source or on
  // another one. The 1.2 s run above gives a leftover fade time to end.
  int running = 0;
  for (auto& s : Clip("intro_bgm")->sources) running += s->isPlaying();
  EXPECT_EQ(running, 1);
  EXPECT_TRUE(QVSound::Instance()->IsPlayingBGM(2));
}

TEST_F(QVSoundTest, UnknownClipsAndOtherMusicAreNeutral) {
  rt::LogCapture log;
  QVSoundHelper::Play("no_such_clip");
  EXPECT_FALSE(QVSoundHelper::IsPlaying("no_such_clip"));
  // Two entries, because Play and IsPlaying each look the name up and each report the failure.
  EXPECT_EQ(log.Count(LogType::Exception, "[ASSERT]_Can't_found_audio_clip_-_no_such_clip"), 2);
  QVSoundHelper::PlayBGM("play_bgm", 0, true, false);
  QVSoundHelper::PlayBGM("no_such_music", 0, true, true);
  EXPECT_EQ(log.Count(LogType::Error, "QVSound.PlayBGM fail : clip not found no_such_music"), 1);
  EXPECT_EQ(QVSound::Instance()->clipsForBGM().at(0), Clip("play_bgm"));  // kept
  // Taken before the call, so that the single entry counted afterwards comes from Play("Coin") and
  // not from an earlier lookup.
  EXPECT_EQ(log.Count(LogType::Exception, "Can't_found_audio_clip_-_Coin"), 0);
  QVSoundHelper::Play("Coin");  // names are exact
  EXPECT_EQ(log.Count(LogType::Exception, "Can't_found_audio_clip_-_Coin"), 1);

  // The player's own music wins: nothing starts, silently.
  QVSoundHelper::StopBGMAll(false);
  Pallomir::NativeInterface::SetExt(std::make_shared<MusicPlayingExt>());
  // Cleared so that the zero below covers just the refused request, not the failures logged above.
  log.Clear();
  QVSoundHelper::PlayBGM("intro_bgm", 0, true, true);
  Frames(10, 0.1);
  EXPECT_FALSE(QVSoundHelper::IsPlaying("intro_bgm"));
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(QVSoundTest, MissingSettingsGiveAnEmptyRegistry) {
  nib::test::TempDir dir("nib_sound");
  // The root changes before the first sound call, so the registry is built from the empty folder.
  // Then no parent object exists and a lookup fails like that of any unknown clip.
  rt::Resources::SetRoot(dir.Path());
  rt::LogCapture log;
  QVSoundHelper::Play("coin");
  QVSoundHelper::PlayBGM("play_bgm", 0, true, true);
  Frames(3);
  EXPECT_EQ(rt::Audio::VoiceCount(), 0);
  EXPECT_EQ(QVSound::soundParent(), nullptr);
  EXPECT_EQ(log.Count(LogType::Exception, "Can't_found_audio_clip_-_coin"), 1);
}

TEST_F(QVSoundTest, ShippedSettingsListEveryClipTheGameNames) {
  // The result is not used. The call goes through the helper first, so the registry is set up
  // before Clip asks the instance for names.
  QVSoundHelper::EnableSFX();
  for (const char* name :
       {"button_click", "popup", "popdown", "coin", "coin_get", "coinbag", "reward_get", "drag", "linebreaker",
        "create_linebreaker", "destroy_normal", "destroy_stick", "destroy_shaded", "destroy_husks",
        "destroy_honeybread", "destroy_doughnut", "destroy_caramel", "destroy_cage", "destroy_waffle",
        "destroy_timebomb", "timebomb_explode", "ice_destroy", "increase_caramel", "jamjar_hit", "jamjar_beam",
        "package_hit", "cupcake_hit", "candyjar_hit", "candyjar_full", "collect_sinker", "collect_package",
        "collect_chocolate", "rocketbomb_1", "rocketbomb_2", "rocketbomb_3", "use_item_hammer",
        "use_item_honeybrush", "move5_alert", "move_extra", "mission_start", "mission_complete", "clear_mission",
        "game_clear", "game_fail", "game_over", "tutorial_start", "daily_wheel", "daily_reward_box",
        "star_progress", "star_achieved_1", "star_achieved_2", "star_achieved_3", "intro_bgm", "play_bgm"}) {
    QVSound::ClipInfo* info = Clip(name);
    // Ends the test at the first missing name, since the next line dereferences the entry; names
    // after it are then not checked.
    ASSERT_NE(info, nullptr) << name;
    EXPECT_GT(info->clip->length(), 0.f) << name;
  }
  EXPECT_GT(Clip("play_bgm")->clip->length(), 2.f);
}

}  // namespace
