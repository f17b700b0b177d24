// The silent audio backend: what plays, at what volume and for how long, advanced by frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "runtime/GameObject.h"
#include "runtime/Resources.h"
#include "runtime/audio/Audio.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/Reset.h"
#include "runtime/RuntimeFixture.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Pcm16(int frames, int channels) {
  return std::vector<std::uint8_t>(static_cast<size_t>(frames) * channels * 2, 0x11);
}

class AudioTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    oldRoot_ = rt::Resources::Root();
    root_ = fs::temp_directory_path() /
            ("nib-audio-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "sound");
    rt::Resources::SetRoot(root_.string());
    // 1 s and 0.25 s clips at 8 kHz.
    WriteSound("music", rt::AudioClip::EncodeWav(Pcm16(8000, 2), 2, 8000, 16));
    WriteSound("click", rt::AudioClip::EncodeWav(Pcm16(2000, 1), 1, 8000, 16));
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    rt::Resources::SetRoot(oldRoot_);
    fs::remove_all(root_);
  }
  void WriteSound(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(root_ / "sound" / (name + ".wav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static rt::AudioSource* NewSource(const char* clip = "music") {
    auto* src = rt::GameObject::Create("Speaker")->AddComponent<rt::AudioSource>();
    src->clip = rt::Resources::Load<rt::AudioClip>(clip);
    return src;
  }

  fs::path root_;
  std::string oldRoot_;
};

TEST_F(AudioTest, ClipsLoadByNameFromTheSoundFolderWithTheirLength) {
  auto music = rt::Resources::Load<rt::AudioClip>("music");
  ASSERT_TRUE(music);
  EXPECT_EQ(music->name(), "music");
  EXPECT_EQ(music->channels(), 2);
  EXPECT_EQ(music->frequency(), 8000);
  EXPECT_FLOAT_EQ(music->length(), 1.f);
  EXPECT_EQ(rt::Resources::Load<rt::AudioClip>("music"), music);  // cached
  EXPECT_FLOAT_EQ(rt::Resources::Load<rt::AudioClip>("click")->length(), 0.25f);
}

TEST_F(AudioTest, AMissingOrBrokenClipLogsAnErrorAndPlaysNothing) {
  rt::LogCapture log;
  WriteSound("broken", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'J', 'U', 'N', 'K'});
  auto* src = NewSource("no_such_clip");
  EXPECT_EQ(src->clip, nullptr);
  EXPECT_EQ(log.Count(rt::LogType::Error, "no_such_clip"), 1);
  EXPECT_EQ(rt::Resources::Load<rt::AudioClip>("broken"), nullptr);
  EXPECT_EQ(log.Count(rt::LogType::Error, "not a RIFF/WAVE file"), 1);

  src->Play();
  src->PlayOneShot(nullptr);
  Frames(3);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(rt::Audio::VoiceCount(), 0);
  EXPECT_EQ(log.Count(rt::LogType::Error, "PlayOneShot"), 1);
}

TEST_F(AudioTest, ALoopingSourceStillPlaysAfterTenSecondsOfFrames) {
  auto* src = NewSource();
  src->loop = true;
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  Frames(600);  // 10 s at 60 fps
  EXPECT_TRUE(src->isPlaying());
  auto voices = rt::Audio::VoicesOf(src->GetInstanceID());
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].clip, "music");
  EXPECT_TRUE(voices[0].loop);
  EXPECT_NEAR(voices[0].playedFor, 10.f, 1e-3);
  EXPECT_LT(src->time(), 1.f);  // wrapped inside the 1 s clip

  // The same clip without loop ends after its length and rewinds.
  src->loop = false;
  Frames(61);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->time(), 0.f);
}

TEST_F(AudioTest, PausingTheListenerHoldsEverySoundWhereItIs) {
  auto* src = NewSource();
  src->loop = true;
  src->Play();
  Frames(20);
  float at = src->time();
  rt::AudioListener::SetPause(true);
  Frames(120);
  EXPECT_FLOAT_EQ(src->time(), at);
  ASSERT_EQ(rt::Audio::Voices().size(), 1u);
  EXPECT_TRUE(rt::Audio::Voices()[0].paused);
  EXPECT_TRUE(src->isPlaying());  // held, not stopped

  // A one-shot started during the pause waits too.
  src->PlayOneShot(rt::Resources::Load<rt::AudioClip>("click"));
  Frames(60);
  EXPECT_EQ(rt::Audio::VoiceCount(), 2);

  rt::AudioListener::SetPause(false);
  Frames(30);
  EXPECT_NEAR(src->time(), at + 0.5f, 1e-3);
  EXPECT_FALSE(rt::Audio::Voices()[0].paused);
  EXPECT_EQ(rt::Audio::VoiceCount(), 1);  // the 0.25 s one-shot has ended
}

TEST_F(AudioTest, OneShotsOverlapAndEndByThemselves) {
  auto* src = NewSource("click");
  auto click = src->clip;
  auto music = rt::Resources::Load<rt::AudioClip>("music");
  src->PlayOneShot(click, 0.5f);
  Frames(6);  // 0.1 s
  src->PlayOneShot(click);
  src->PlayOneShot(music);
  EXPECT_EQ(rt::Audio::VoiceCount(), 3);
  EXPECT_TRUE(src->isPlaying());

  Frames(10);  // first click at 0.267 s: ended; second at 0.167 s
  EXPECT_EQ(rt::Audio::VoiceCount(), 2);
  Frames(6);
  auto left = rt::Audio::Voices();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].clip, "music");
  EXPECT_TRUE(left[0].oneShot);
  EXPECT_FALSE(left[0].loop);

  src->loop = true;  // one-shots never loop
  Frames(60);
  EXPECT_EQ(rt::Audio::VoiceCount(), 0);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, HeardVolumeCombinesSourceOneShotListenerAndMute) {
  auto* src = NewSource();
  src->loop = true;
  src->volume = 0.8f;
  src->Play();
  src->PlayOneShot(rt::Resources::Load<rt::AudioClip>("music"), 0.5f);
  rt::AudioListener::SetVolume(0.5f);
  auto heard = [] {
    std::vector<float> v;
    for (auto& voice : rt::Audio::Voices()) v.push_back(voice.volume);
    return v;
  };
  EXPECT_EQ(heard(), (std::vector<float>{0.4f, 0.2f}));

  src->mute = true;
  EXPECT_EQ(heard(), (std::vector<float>{0.f, 0.f}));
  Frames(10);
  EXPECT_TRUE(src->isPlaying());  // muted sounds go on, silently

  src->mute = false;
  src->volume = 7.f;  // out of range: heard at full source volume
  rt::AudioListener::SetVolume(-1.f);
  EXPECT_EQ(rt::AudioListener::volume(), 0.f);
  rt::AudioListener::SetVolume(1.f);
  EXPECT_EQ(heard(), (std::vector<float>{1.f, 0.5f}));
}

TEST_F(AudioTest, SourcePauseStopPitchAndStartTime) {
  auto* src = NewSource();
  src->PlayOneShot(rt::Resources::Load<rt::AudioClip>("music"));
  src->Play();
  Frames(15);
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  Frames(15);
  EXPECT_NEAR(src->time(), 0.25f, 1e-3);
  src->Play();  // resumes a paused clip, does not restart it
  EXPECT_TRUE(src->isPlaying());
  Frames(15);
  EXPECT_NEAR(src->time(), 0.5f, 1e-3);

  src->Stop();  // main sound and one-shots
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(rt::Audio::VoiceCount(), 0);

  src->pitch = 2.f;
  src->SetTime(0.5f);
  src->Play();
  EXPECT_FLOAT_EQ(src->time(), 0.5f);
  Frames(12);  // 0.2 s at double speed
  EXPECT_NEAR(src->time(), 0.9f, 1e-3);
  Frames(4);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, DisablingOrDestroyingASourceSilencesItAndPlayOnAwakePlaysOnEnable) {
  rt::LogCapture log;
  auto* src = NewSource();
  src->loop = true;
  src->Play();
  src->PlayOneShot(src->clip);
  src->gameObject()->SetActive(false);
  EXPECT_EQ(rt::Audio::VoiceCount(), 0);
  src->Play();
  EXPECT_EQ(rt::Audio::VoiceCount(), 0);
  EXPECT_EQ(log.Count(rt::LogType::Warning, "disabled audio source"), 1);

  src->gameObject()->SetActive(true);  // playOnAwake with a clip
  EXPECT_TRUE(src->isPlaying());
  src->playOnAwake = false;
  src->SetEnabled(false);
  src->SetEnabled(true);
  EXPECT_FALSE(src->isPlaying());

  src->Play();
  int id = src->GetInstanceID();
  rt::Destroy(src->gameObject());
  Frame();
  EXPECT_TRUE(rt::Audio::VoicesOf(id).empty());
}

TEST_F(AudioTest, TheBuiltSoundsLoadWhenPresent) {
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  if (!fs::exists(fs::path(NIB_RESOURCE_DIR) / "sound" / "button_click.wav")) GTEST_SKIP() << "no built sounds";
  for (const char* name : {"button_click", "popup", "popdown", "coin"}) {
    auto clip = rt::Resources::Load<rt::AudioClip>(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_GT(clip->length(), 0.f) << name;
  }
}

}  // namespace

namespace {

// SDL's dummy driver opens a real mixer without a sound card: the device path runs, the state is the same.
TEST_F(AudioTest, TheDeviceBackendTracksTheSameState) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  rt::Audio::SetHeadless(true);
  EXPECT_FALSE(rt::Audio::InitDevice());
  rt::Audio::SetHeadless(false);
  ASSERT_TRUE(rt::Audio::InitDevice());
  auto* src = NewSource();
  src->loop = true;
  src->Play();
  if (!rt::Audio::deviceOpen()) {
    rt::Audio::ShutdownDevice();
    GTEST_SKIP() << "no SDL audio driver";
  }
  EXPECT_STREQ(rt::Audio::backendName(), "sdl");
  src->PlayOneShot(rt::Resources::Load<rt::AudioClip>("click"), 0.5f);
  rt::AudioListener::SetPause(true);
  Frames(10);
  rt::AudioListener::SetPause(false);
  Frames(30);
  EXPECT_EQ(rt::Audio::VoiceCount(), 1);
  EXPECT_NEAR(src->time(), 0.5f, 1e-3);

  rt::Audio::ShutdownDevice();  // sounds go on silently
  EXPECT_STREQ(rt::Audio::backendName(), "silent");
  Frames(30);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.f, 1e-3);
  ASSERT_TRUE(rt::Audio::InitDevice());
  src->Play();  // the device opens again and remakes its chunks
  EXPECT_TRUE(rt::Audio::deviceOpen());
  Frames(5);
  rt::Audio::ShutdownDevice();
}

}  // namespace

// A source answers isPlaying from its own count of voices; whatever happens to its voices (a one-shot
// ending, a pause of some, a main sound replaced or stopped alone, a reset of the runtime), the answer is
// the voice list's.
TEST_F(AudioTest, WhetherASourcePlaysFollowsItsVoicesThroughEveryChange) {
  auto* a = NewSource();
  auto* b = NewSource("click");
  auto playing = [](rt::AudioSource* s) {
    for (const auto& v : rt::Audio::VoicesOf(s->GetInstanceID()))
      if (!v.paused) return true;
    return false;
  };
  auto check = [&](const char* step) {
    for (auto* s : {a, b}) EXPECT_EQ(s->isPlaying(), playing(s)) << step << " source " << (s == a ? "a" : "b");
  };
  check("nothing played");
  a->PlayOneShot(b->clip);  // 0.25 s
  check("a one-shot");
  Frames(20);
  check("the one-shot over");
  EXPECT_FALSE(a->isPlaying());
  a->Play();
  a->PlayOneShot(b->clip);
  b->Play();
  check("main and one-shot");
  a->Play();  // the main sound again: replaced
  check("main replaced");
  a->Pause();
  check("paused");
  EXPECT_FALSE(a->isPlaying());
  a->PlayOneShot(b->clip);  // a new one-shot of a paused source plays
  check("one-shot of a paused source");
  EXPECT_TRUE(a->isPlaying());
  Frames(20);
  check("that one-shot over");
  a->UnPause();
  check("unpaused");
  rt::AudioListener::SetPause(true);
  EXPECT_TRUE(a->isPlaying());  // held by the listener only
  rt::AudioListener::SetPause(false);
  b->Stop();
  check("b stopped");
  Frames(70);  // a's main (1 s) ends
  check("a's main over");
  EXPECT_FALSE(a->isPlaying());
  a->loop = true;
  a->Play();
  b->Play();
  ASSERT_TRUE(rt::ResetOne(rt::Layer::Runtime, "Audio"));  // forgets every voice
  EXPECT_EQ(rt::Audio::VoiceCount(), 0);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());
}
