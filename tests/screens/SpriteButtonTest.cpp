/*
 * Presses a sprite button with injected mouse and touch input and checks the order of its events,
 * sounds and message along with the sprite and scale it shows. The fixture puts the button under a
 * screen object whose handler receives the message. Event callbacks and handler all write to one
 * static log through Note, which first adds the clips that began since the last entry, so sounds
 * and events share one sequence. Because sounds are picked up only then, a test calls Note with an
 * empty text before it compares the whole log.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "ToolkitExtFixture.h"
#include "framework/sound/AudioObserver.h"
#include "runtime/Time.h"
#include "runtime/audio/Audio.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/tk/Sprite.h"
#include "screens/widgets/SpriteButton.h"

namespace {

using rt::Input;

std::vector<std::string> g_log;

// A screen handler whose click operation takes no argument.
class PressHandler : public rt::Behaviour {
  RT_COMPONENT(PressHandler, rt::Behaviour, "Tests.PressHandler")
 public:
  // Defined below the fixture because it calls the fixture's Note.
  void OnClickPlay();
  bool closeScreen = false;
};

class SpriteButtonTest : public ToolkitExtTest {
 protected:
  void SetUp() override {
    ToolkitExtTest::SetUp();
    g_log.clear();
    heard = 0;
    screen = rt::GameObject::Create("screen");
    handler = screen->AddComponent<PressHandler>();
    auto* go = rt::GameObject::Create("play", screen->transform());
    auto* sprite = go->AddComponent<rt::tk::Sprite>();
    // The order gives the sprite ids 0, 1 and 2; a test below relies on "btn_pressed" being 2.
    sprite->SetSprite(Collection({"btn_up", "btn_down", "btn_pressed"}), "btn_up");
    go->AddComponent<rt::BoxCollider>()->size = {1, 1, 0.2f};
    button = go->AddComponent<SpriteButton>();
    button->buttonDownSprite = "btn_down";
    button->buttonUpSprite = "btn_up";
    button->buttonPressedSprite = "btn_pressed";
    button->buttonDownSound = Clip("down");
    button->buttonUpSound = Clip("up");
    button->buttonPressedSound = Clip("pressed");
    button->targetObject = screen;
    button->messageName = "OnClickPlay";
    button->ButtonDownEvent.Add([](SpriteButton*) { Note("down"); });
    button->ButtonUpEvent.Add([](SpriteButton*) { Note("up"); });
    button->ButtonAutoFireEvent.Add([](SpriteButton*) { Note("autofire"); });
    button->ButtonPressedEvent.Add([](SpriteButton*) { Note("pressed"); });
    Frame();  // start: ids, audio source
  }
  // 441000 samples at 44100 a second last ten seconds, longer than a test runs, so earlier clips
  // are still among the voices when Note counts them.
  static std::shared_ptr<rt::AudioClip> Clip(const char* name) { return rt::AudioClip::Create(name, 441000, 1, 44100); }

 public:
  // Every event, preceded by the clips that began since the last note; runs of autofire collapse.
  static inline size_t heard = 0;
  static void Note(const std::string& what) {
    auto voices = rt::Audio::Voices();
    // A list shorter than the last count means voices have gone, so the old position no longer
    // applies and reading starts from the front.
    if (voices.size() < heard) heard = 0;
    for (size_t i = heard; i < voices.size(); ++i) g_log.push_back("sound " + voices[i].clip);
    heard = voices.size();
    // An empty text only collects sounds. Autofire can come in each frame of a hold, so it is
    // written only when the last entry is something else; a new sound in between starts a new run.
    if (what.empty() || (what == "autofire" && !g_log.empty() && g_log.back() == "autofire")) return;
    g_log.push_back(what);
  }

 protected:
  std::string Shown() const { return button->sprite->CurrentSprite()->name; }
  void Press(float x, float y) {
    // Three frames let the scaling down finish, since the down event waits for it.
    Input::InjectMouseButton(0, true, At(x, y));
    Frames(3);
  }
  void Move(float x, float y) {
    Input::InjectMouseMove(At(x, y));
    Frames(3);
  }
  // Through the scale back (two frames) to the press events.
  void Release(float x, float y) {
    Input::InjectMouseButton(0, false, At(x, y));
    Frames(3);
  }
  rt::GameObject* screen = nullptr;
  PressHandler* handler = nullptr;
  SpriteButton* button = nullptr;
};

void PressHandler::OnClickPlay() {
  SpriteButtonTest::Note("message");
  // Deactivates the button's parent from inside the button's own message, while the press is still
  // being worked through.
  if (closeScreen) gameObject()->SetActive(false);
}
RT_MESSAGES(PressHandler, {"OnClickPlay", &PressHandler::OnClickPlay});

TEST_F(SpriteButtonTest, PressSlideOffSlideOnReleaseRaisesEventsSoundsAndTheMessageInOrder) {
  Press(0, 0);
  EXPECT_EQ(Shown(), "btn_down");
  EXPECT_NEAR(button->transform()->localScale().x, 0.95f, 1e-6f);
  // The collider is 1 wide, so x = 2 is off the button and x = 0.2 is on it.
  Move(2, 0);
  EXPECT_EQ(Shown(), "btn_up");
  EXPECT_EQ(button->transform()->localScale(), rt::Vector3(1, 1, 1));
  Move(0.2f, 0);
  Release(0.2f, 0);
  Note("");
  // Sliding off counts as an up and sliding back as a new down. On the release the pressed sound
  // takes the place of the up sound, and the message goes out before the up and pressed events.
  EXPECT_EQ(g_log, (std::vector<std::string>{"sound down", "down", "autofire", "sound up", "up", "sound down", "down",
                                             "autofire", "sound pressed", "message", "up", "pressed"}));
  EXPECT_EQ(Shown(), "btn_pressed");
  EXPECT_EQ(button->transform()->localScale(), rt::Vector3(1, 1, 1));
  Frames(20);  // 0.3 s of waiting
  EXPECT_EQ(Shown(), "btn_up");
  EXPECT_FALSE(button->buttonDown);
}

TEST_F(SpriteButtonTest, ReleasedOffTheButtonGivesNoPressNoMessageAndKeepsTheUpSprite) {
  Press(0, 0);
  Move(3, 3);
  Release(3, 3);
  Frames(30);
  Note("");
  // The up came when the pointer slid off; the release outside adds no second one.
  EXPECT_EQ(g_log, (std::vector<std::string>{"sound down", "down", "autofire", "sound up", "up"}));
  EXPECT_EQ(Shown(), "btn_up");
  EXPECT_FALSE(button->buttonDown);
}

TEST_F(SpriteButtonTest, AColliderMoreThanAHundredthInFrontBlocksThePressButNotOnceHeld) {
  struct Case {
    float inFront;
    bool pressed;
  };
  for (Case c : {Case{0.02f, false}, Case{0.005f, true}}) {
    g_log.clear();
    auto* curtain = rt::GameObject::Create("curtain");
    // The curtain has the button's size, so its front face is nearer by exactly this amount: 0.02
    // is over the limit of 0.01 and blocks, 0.005 is under it and does not.
    curtain->transform()->SetPosition({0, 0, -c.inFront});
    curtain->AddComponent<rt::BoxCollider>()->size = {1, 1, 0.2f};
    Press(0, 0);
    Note("");
    // Entry 0 is the down sound, so the event is entry 1. A blocked press leaves the log empty,
    // hence the check before the index.
    EXPECT_EQ(!g_log.empty() && g_log[1] == "down", c.pressed) << "in front by " << c.inFront;
    Release(0, 0);
    // Thirty frames are half a second, past the 0.3 s wait, so the next case finds the button
    // ready.
    Frames(30);
    rt::DestroyImmediate(curtain);
  }
  // Held first, then covered: still followed to the release.
  g_log.clear();
  Press(0, 0);
  auto* late = rt::GameObject::Create("late");
  late->transform()->SetPosition({0, 0, -1});
  late->AddComponent<rt::BoxCollider>()->size = {5, 5, 0.2f};
  Move(0.1f, 0);
  Release(0.1f, 0);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "pressed"), 1);
}

TEST_F(SpriteButtonTest, AtTimeScaleZeroItStillAnimatesAndASecondTapDuringTheWaitIsIgnored) {
  rt::Time::SetTimeScale(0.f);
  Input::InjectTap(At(0, 0));
  int frames = 0;
  while (std::count(g_log.begin(), g_log.end(), "pressed") == 0 && ++frames < 20) Frame(0.025);
  // The loop stops after 20 frames of 0.025 s, so a stalled animation fails here instead of
  // hanging.
  ASSERT_LT(frames, 20) << "the scale animation runs on real time";
  EXPECT_EQ(Shown(), "btn_pressed");
  EXPECT_EQ(button->transform()->localScale(), rt::Vector3(1, 1, 1));
  Input::InjectTap(At(0, 0));  // 0.1 s into the wait
  Frames(4, 0.025);
  // Eleven frames of 0.025 s make 0.275 s, still inside the 0.3 s wait; the two frames further
  // down pass it.
  Frames(7, 0.025);  // 0.275 s
  EXPECT_EQ(Shown(), "btn_pressed");
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "down"), 1) << "the second tap was ignored";
  Frames(2, 0.025);  // 0.325 s
  EXPECT_EQ(Shown(), "btn_up");
  Input::InjectTap(At(0, 0));
  Frames(8, 0.025);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "pressed"), 2) << "after the wait it presses again";
}

TEST_F(SpriteButtonTest, AHandlerThatClosesTheScreenEndsThePressAtOnce) {
  handler->closeScreen = true;
  Input::InjectTap(At(0, 0));
  Frames(6);
  // Six frames are 0.1 s, well short of the wait, and the up sprite is already back.
  EXPECT_EQ(Shown(), "btn_up") << "no wait for a deactivated button";
  EXPECT_FALSE(button->buttonDown);
  // A press cut off while held leaves the scale as it was.
  screen->SetActive(true);
  handler->closeScreen = false;
  Press(0, 0);
  screen->SetActive(false);
  // No frame runs between the two switches, so scale and state must be restored by the switching
  // itself, not by a later update.
  screen->SetActive(true);
  EXPECT_EQ(button->transform()->localScale(), rt::Vector3(1, 1, 1));
  EXPECT_FALSE(button->buttonDown);
}

TEST_F(SpriteButtonTest, AtTargetScaleOneTheDownComesInTheFrameOfTheTouch) {
  button->targetScale = 1.f;
  Input::InjectMouseButton(0, true, At(0, 0));
  // With no scaling to wait for, one frame is enough where Press runs three.
  Frame();
  Note("");
  EXPECT_EQ(g_log, (std::vector<std::string>{"sound down", "down", "autofire"}));
  EXPECT_EQ(Shown(), "btn_down");
}

TEST_F(SpriteButtonTest, OnlyTheFirstOfTwoTouchesBeginningTogetherIsFollowed) {
  Input::InjectTouch(3, rt::TouchPhase::Began, At(0, 0));
  Input::InjectTouch(4, rt::TouchPhase::Began, At(0.1f, 0));
  Frames(3);
  // Touches are told apart by finger id: the end of finger 4 must not release a button that finger
  // 3 holds.
  Input::InjectTouch(4, rt::TouchPhase::Ended, At(0.1f, 0));
  Frames(3);
  EXPECT_TRUE(button->buttonDown) << "finger 4 is not the one followed";
  Input::InjectTouch(3, rt::TouchPhase::Ended, At(0, 0));
  Frames(4);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "down"), 1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "pressed"), 1);
}

TEST_F(SpriteButtonTest, SpriteNameShowsOneImageInEveryStateAndUnknownNamesAreLogged) {
  button->SetSpriteName("btn_pressed");
  EXPECT_EQ(Shown(), "btn_pressed");
  // One name sets the ids of all states, so the press below changes nothing in the image.
  EXPECT_EQ(button->buttonDownSpriteId, 2);
  EXPECT_EQ(button->buttonUpSpriteId, 2);
  Press(0, 0);
  EXPECT_EQ(Shown(), "btn_pressed");
  Release(0, 0);

  rt::LogCapture log;
  button->SetButtonDownSprite("no_such_sprite");
  EXPECT_EQ(button->buttonDownSpriteId, -1);
  EXPECT_EQ(log.Count(rt::LogType::Warning, "no sprite named 'no_such_sprite'"), 1);
  button->buttonUpSprite = "";
  button->UpdateSpriteIds();
  EXPECT_EQ(button->buttonUpSpriteId, -1) << "an empty name is no change, silently";
  EXPECT_EQ(log.Count(rt::LogType::Warning), 2);  // the unknown down name again
}

TEST_F(SpriteButtonTest, HitTestsFindTheNearestButtonOrEveryButtonAlongTheRay) {
  auto* front = rt::GameObject::Create("front");
  // Nearer to the camera than the button at z = 0, with both on the same ray.
  front->transform()->SetPosition({0, 0, -1});
  front->AddComponent<rt::BoxCollider>()->size = {1, 1, 0.2f};
  auto* frontButton = front->AddComponent<SpriteButton>();
  // No frame has run since the object was made, so the ray test finds a new collider at once.
  EXPECT_EQ(SpriteButton::HitTest(cam, At(0, 0)), frontButton);
  auto all = SpriteButton::HitTestAll(cam, At(0, 0));
  EXPECT_EQ(all.size(), 2u);
  EXPECT_NE(std::find(all.begin(), all.end(), button), all.end());
}

TEST_F(SpriteButtonTest, RegisteringTheAudioObserverMakesTheClipThePressedSoundAndFollowsTheEffectSwitch) {
  auto* go = rt::GameObject::Create("silent");
  go->AddComponent<rt::BoxCollider>();
  auto* b = go->AddComponent<SpriteButton>();
  auto clip = Clip("click");
  AudioObserver* observer = SpriteButtonAudioExtensions::RegisterAudioObserver(b, clip);
  ASSERT_NE(observer, nullptr);
  EXPECT_EQ(b->buttonPressedSound, clip);
  // A second registration returns the observer already there instead of adding another.
  EXPECT_EQ(SpriteButtonAudioExtensions::RegisterAudioObserver(b, Clip("other")), observer);
  EXPECT_EQ(b->buttonPressedSound, clip) << "a pressed sound already set stays";
  AudioObserver::SetSFX(false);
  // The effect switch works through the volume of the button's own audio source, which the test
  // did not add itself.
  EXPECT_EQ(go->GetComponent<rt::AudioSource>()->volume, 0.f);
  // The switch is static and would stay off for later tests.
  AudioObserver::SetSFX(true);
}

}  // namespace
