/*
 * Checks music and effect playback by SoundManager, its static facade Sound, and AudioObserver,
 * which mutes and scales single sources. The manager keeps a list of players in which the music
 * channels come first and effect players are added on demand. Fades run over frames, so tests step
 * the clock by 0.05 s and look at volume and clip in between. The switches for effects and music
 * are kept in the preferences and are respected by the facade.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "framework/sound/AudioObserver.h"
#include "framework/sound/SoundManager.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/Prefs.h"
#include "runtime/audio/Audio.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/tween/Tweens.h"

using rt::LogType;

namespace {

class SoundManagerTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    UseCountry("KR");
  }
  void TearDown() override {
    FrameworkTest::TearDown();
  }
  // A manager whose clips are set before it wakes, as a scene would author them.
  SoundManager* MakeManager(int channels = 1) {
    SoundManager* manager = nullptr;
    // Waking is held back until the block ends, because the manager creates its music channels
    // from these fields when it wakes.
    rt::BuildThenWake([&] {
      manager = rt::GameObject::Create("audio")->AddComponent<SoundManager>();
      // At 44100 samples a second hit lasts 0.1 s, while theme and other last 10 s and outlive the
      // fades. The null entry shows that an empty slot in the list is tolerated.
      manager->clips = {rt::AudioClip::Create("hit", 4410, 1, 44100), rt::AudioClip::Create("theme", 441000, 1, 44100),
                        rt::AudioClip::Create("other", 441000, 1, 44100), nullptr};
      manager->BGMChannelCount = channels;
    });
    return manager;
  }
};

TEST_F(SoundManagerTest, EffectPlayersStartFromTheThirdPlayer) {
  SoundManager* m = MakeManager();
  ASSERT_EQ(m->soundPlayers().size(), 1u);  // the music channel
  EXPECT_EQ(m->soundPlayers()[0]->gameObject()->name(), "SoundPlayer");
  EXPECT_EQ(m->soundPlayers()[0]->transform()->parent()->gameObject()->name(), "+SoundManager");
  EXPECT_TRUE(m->IsExistSound("hit"));
  EXPECT_FALSE(m->IsExistSound("Hit"));

  m->Play("hit", 1.f, 1.f, false);  // no player from index 2: a new one, at index 1
  m->Play("hit", 1.f, 1.f, false);  // index 1 is never searched: a new one at index 2
  ASSERT_EQ(m->soundPlayers().size(), 3u);
  EXPECT_TRUE(m->soundPlayers()[1]->isPlaying());
  EXPECT_TRUE(m->IsPlaySound("hit"));
  Frames(10, 0.05);  // both have ended
  EXPECT_FALSE(m->IsPlaySound("hit"));
  m->Play("hit", 1.f, 1.f, false);
  // The search starts at index 2 and finds that player free, so the list doesn't grow.
  EXPECT_EQ(m->soundPlayers().size(), 3u);
  EXPECT_FALSE(m->soundPlayers()[1]->isPlaying());
  EXPECT_TRUE(m->soundPlayers()[2]->isPlaying());
  m->Stop("hit");
  EXPECT_FALSE(m->IsPlaySound("hit"));
}

TEST_F(SoundManagerTest, MusicOnAChannel) {
  SoundManager* m = MakeManager();
  rt::AudioSource* channel = m->soundPlayers()[0].get();
  m->PlayBGM("theme", 0.8f, 0, true, true);
  EXPECT_FLOAT_EQ(channel->volume, 0.f);
  // Twelve steps make 0.6 s, enough for the fade-in to reach its volume.
  Frames(12, 0.05);
  EXPECT_FLOAT_EQ(channel->volume, 0.8f);
  const float at = channel->time();
  m->PlayBGM("theme", 0.2f, 0, true, true);  // the same music: untouched
  m->PlayBGM("theme", 0.2f, 0, true, false);
  Frames(4, 0.05);
  EXPECT_FLOAT_EQ(channel->volume, 0.8f);
  // A growing play time shows that the clip went on and wasn't started again by the two repeated
  // calls.
  EXPECT_GT(channel->time(), at);

  m->PlayBGM("other", 0.6f, 0, true, true);  // fade out, gap, new clip, fade in
  // After 0.55 s the old clip is silent but still in place. It is exchanged in the gap, so 0.9 s
  // after the call the new clip is there, and a further 0.6 s brings it to full volume.
  Frames(11, 0.05);
  EXPECT_EQ(channel->clip->name(), "theme");
  EXPECT_FLOAT_EQ(channel->volume, 0.f);
  Frames(7, 0.05);
  EXPECT_EQ(channel->clip->name(), "other");
  Frames(12, 0.05);
  EXPECT_FLOAT_EQ(channel->volume, 0.6f);

  m->SetBGMVolume(0.3f);
  EXPECT_FLOAT_EQ(channel->volume, 0.3f);
  m->StopBGM();
  Frames(12, 0.05);
  EXPECT_FALSE(channel->isPlaying());
}

TEST_F(SoundManagerTest, FacadeSwitchesAndMistakes) {
  // Any stored number other than 1 is expected to count as off; 3 would pass a plain test for
  // non-zero.
  rt::Prefs::SetInt("Sound.enableSFX", 3);
  SoundManager* m = MakeManager();
  EXPECT_FALSE(Sound::EnableSFX());
  Sound::Play("hit");
  EXPECT_FALSE(Sound::IsPlaySound("hit"));
  Sound::SetEnableSFX(true);
  EXPECT_EQ(rt::Prefs::GetInt("Sound.enableSFX"), 1);
  Sound::Play("hit");
  EXPECT_TRUE(Sound::IsPlaySound("hit"));
  Sound::StopByName("hit");
  EXPECT_FALSE(Sound::IsPlaySound("hit"));

  Sound::PlayBGM("theme", 1.f, 0, true, false);
  Sound::SetEnableBGM(false);  // fades the music out
  EXPECT_EQ(rt::Prefs::GetInt("Sound.enableBGM"), 0);
  Frames(12, 0.05);
  EXPECT_FALSE(m->soundPlayers()[0]->isPlaying());
  // With music switched off, a new request through the facade starts nothing.
  Sound::PlayBGM("theme", 1.f, 0, true, false);
  EXPECT_FALSE(m->soundPlayers()[0]->isPlaying());

  rt::LogCapture log;
  m->Play("missing", 1.f, 1.f, false);
  m->PlayBGM("missing", 1.f, 0, true, false);
  EXPECT_EQ(log.Count(LogType::Warning, "Can't found audio clip - missing"), 2);
  // The manager was made with a single channel, so index 5 has no player and the request ends in a
  // report.
  m->PlayBGM("theme", 1.f, 5, true, false);  // no such player
  EXPECT_EQ(log.Count(LogType::Exception, "[ASSERT]_SoundManager_:_PlayBGM_-_bgm_is_null"), 1);
}

TEST_F(SoundManagerTest, ManagerWithoutClipsWarns) {
  rt::LogCapture log;
  // Added outside a held-back build, the component wakes at once with no clips. It warns and makes
  // no players, yet still becomes the instance.
  SoundManager* m = rt::GameObject::Create("bare")->AddComponent<SoundManager>();
  EXPECT_EQ(log.Count(LogType::Warning, "SoundManager"), 1);
  EXPECT_TRUE(m->soundPlayers().empty());
  EXPECT_EQ(SoundManager::Instance(), m);
}


TEST_F(SoundManagerTest, ObserverMutesByKindAndScalesByRate) {
  auto* fx = rt::GameObject::Create("fx")->AddComponent<rt::AudioSource>();
  fx->volume = 0.8f;
  AudioObserver* fxObserver = AudioSourceExtensionsForAudioObserver::RegisterAudioObserver(fx);
  EXPECT_EQ(AudioSourceExtensionsForAudioObserver::RegisterAudioObserver(fx), fxObserver);  // one per object
  auto* music = rt::GameObject::Create("music")->AddComponent<rt::AudioSource>();
  music->volume = 0.5f;
  AudioObserver* musicObserver = nullptr;
  // The kind has to be set before the observer wakes, since it would otherwise start out as an
  // effect.
  rt::BuildThenWake([&] {
    musicObserver = music->gameObject()->AddComponent<AudioObserver>();
    musicObserver->sfx = false;
  });
  ASSERT_NE(musicObserver, nullptr);

  AudioObserver::SetVolume(0.5f);
  // The rate multiplies each source's own volume: 0.8 × 0.5 = 0.4 and 0.5 × 0.5 = 0.25.
  EXPECT_FLOAT_EQ(fx->volume, 0.4f);
  EXPECT_FLOAT_EQ(music->volume, 0.25f);

  AudioObserver::SetBGM(false);
  EXPECT_TRUE(music->mute);
  EXPECT_FLOAT_EQ(music->volume, 0.f);
  EXPECT_FALSE(fx->mute);
  AudioObserver::SetSFX(true);  // whatever the effects say, music stays muted
  EXPECT_TRUE(music->mute);
  AudioObserver::SetSFX(false);
  EXPECT_TRUE(fx->mute);
  AudioObserver::SetSFX(true);
  AudioObserver::SetBGM(true);
  EXPECT_FLOAT_EQ(music->volume, 0.25f);

  // The same rate fires nothing: a volume set by hand stays; the same switch value still fires.
  fx->volume = 0.9f;
  AudioObserver::SetVolume(0.5f);
  EXPECT_FLOAT_EQ(fx->volume, 0.9f);
  AudioObserver::SetSFX(true);
  // The volume is worked out from the 0.8 the observer started with, not from the 0.9 set by hand.
  EXPECT_FLOAT_EQ(fx->volume, 0.4f);

  // The object has to be gone before the next switch call, so it is destroyed at once and not at
  // the end of the frame.
  rt::DestroyImmediate(fx->gameObject());
  AudioObserver::SetSFX(false);  // a destroyed observer is no longer called
  EXPECT_TRUE(music->mute == false);
}

}  // namespace
