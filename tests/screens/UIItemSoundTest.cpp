/*
 * Drives toolkit buttons through press, exit, release and click, and asks the sound helper whether
 * the clip named in a slot of the sound component is playing. The second test adds the two
 * switches that silence it: the global effect setting and the component's own enabled state.
 */
#include <string>

#include "ToolkitExtFixture.h"
#include "framework/sound/QVSoundHelper.h"
#include "runtime/Prefab.h"
#include "runtime/Resources.h"
#include "runtime/audio/Audio.h"
#include "runtime/tk/UIItem.h"
#include "screens/widgets/UIItemSound.h"

namespace {

class UIItemSoundTest : public ToolkitExtTest {
 protected:
  void SetUp() override {
    ToolkitExtTest::SetUp();
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  }
  void TearDown() override {
    ToolkitExtTest::TearDown();
  }
};

TEST_F(UIItemSoundTest, EachSlotPlaysOnlyOnItsOwnEvent) {
  // Steps: 0 press (down), 1 drag off (up), 2 let go off the item (release), 3 a whole tap (click).
  struct Case {
    int slot;
    const char* clip;
    int firstStep;
  };
  // The slots are not in step order: 2 is the click and 3 the release. Each case has its own clip,
  // so one still sounding from an earlier case cannot be mistaken for it.
  for (Case c : {Case{0, "button_click", 0}, Case{1, "popup", 1}, Case{3, "popdown", 2}, Case{2, "coin", 3}}) {
    rt::tk::UIItem* item = nullptr;
    rt::BuildThenWake([&] {
      auto* go = rt::GameObject::Create("button");
      item = go->AddComponent<rt::tk::UIItem>();
      go->AddComponent<UIItemSound>()->buttonSounds[c.slot] = c.clip;
    });
    int first = -1;
    auto step = [&](int k) {
      // Only the first hit is kept, since the clip may still be playing at later steps.
      if (first < 0 && QVSoundHelper::IsPlaying(c.clip)) first = k;
    };
    item->Press({0, 0});
    step(0);
    item->Exit();
    step(1);
    item->Release();
    step(2);
    item->Press({0, 0});
    item->Release();
    step(3);
    EXPECT_EQ(first, c.firstStep) << c.clip;
  }
}

TEST_F(UIItemSoundTest, AClickSoundFollowsTheEffectSwitchAndStopsWhenDisabled) {
  rt::tk::UIItem* item = nullptr;
  UIItemSound* sound = nullptr;
  rt::BuildThenWake([&] {
    auto* go = rt::GameObject::Create("button");
    item = go->AddComponent<rt::tk::UIItem>();
    sound = go->AddComponent<UIItemSound>();
    sound->uiItem = item;
    sound->buttonSounds[2] = "popup";
  });
  // The silent cases come first, because a clip once started could still be playing when they are
  // checked.
  QVSoundHelper::SetEnableSFX(false);
  item->SimulateClick();
  EXPECT_FALSE(QVSoundHelper::IsPlaying("popup"));
  QVSoundHelper::SetEnableSFX(true);
  sound->SetEnabled(false);
  item->SimulateClick();
  EXPECT_FALSE(QVSoundHelper::IsPlaying("popup"));
  sound->SetEnabled(true);
  item->SimulateClick();
  EXPECT_TRUE(QVSoundHelper::IsPlaying("popup"));
}

}  // namespace
