#pragma once
// The settings, rating and small popups as the program builds them (the popups fixture: the layer's
// registration over one plain screen, headless, on the manual clock), with the host's URL opener
// recorded, a platform context for the build's store and the recover point, the desktop host answering
// a chosen country and version, and helpers for the screenshot checks these popups share.
#include <string>
#include <vector>

#include "framework/platform/PlatformContext.h"
#include "popups/PopupsFixture.h"
#include "runtime/draw/Texture.h"

class SmallPopupsTest : public PopupsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Flips a switch as a player taps it: a click on its knob ("<switch path>/handler").
  void Flip(const std::string& popup, const std::string& switchPath) { Click(popup, switchPath + "/handler"); }
  // The link of every trip out that reached the host's URL opener, in order.
  std::vector<std::string> opened;
  // The platform context (store type, store key, recover point).
  PlatformContext* platform = nullptr;
  // Warnings logged whose text contains `text`.
  int Warned(std::string_view text) const;
  // Checks a popup's screenshot shows a real screen: many colours, the cream panel at the middle and the
  // given colour within the rectangle (fractions of the screen from the top-left).
  void ExpectDrawn(const std::string& shotName, rt::Color colour, rt::Rect area, const char* what);
};

// Colours the popups are drawn in, as the screenshots show them.
namespace drawn {
inline constexpr rt::Color kCream{1.f, 0.965f, 0.9f, 1.f};
inline constexpr rt::Color kGreenButton{0.3f, 0.71f, 0.25f, 1.f};
inline constexpr rt::Color kRedButton{0.94f, 0.33f, 0.29f, 1.f};
inline constexpr rt::Color kPinkRibbon{1.f, 0.44f, 0.57f, 1.f};
inline constexpr rt::Color kSwitchOn{0.3f, 0.84f, 0.39f, 1.f};
}  // namespace drawn
