// The abstract ad kinds' bodies: each only asserts with its text and answers false or 0. The factories
// live with the AdMob implementations (AdMobBannerImpl.cpp and its siblings).
#include "framework/diagnostics/Debugger.h"
#include "services/ads/Banner.h"
#include "services/ads/Interstitial.h"
#include "services/ads/Video.h"

namespace Pallomir::Promotion {

using Diagnostics::Debugger;

// Create returns a unique_ptr<Banner>, so banners are deleted through the base pointer; the
// virtual destructor makes the derived part go too.
Banner::~Banner() = default;
void Banner::Initialize() { Debugger::Assert(false, "Pallomir.Promotion.Banner.Initialize(). You have to override this method."); }
// The callback is dropped uncalled: a kind without its own Load leaves the caller with no answer,
// not even false.
void Banner::Load(std::function<void(bool)>) { Debugger::Assert(false, "Pallomir.Promotion.Banner.Load(). You have to override this method"); }
int Banner::GetBannerHeightInPixel() {
  Debugger::Assert(false, "Pallomir.Promotion.Banner.GetBannerHeightInPixel(). You have to override this method");
  // Reached when the assert lets execution go on; 0 adds nothing to a layout sum.
  return 0;
}
void Banner::Show() { Debugger::Assert(false, "Pallomir.Promotion.Banner.Show(). You have to override this method"); }
void Banner::Destroy() { Debugger::Assert(false, "Pallomir.Promotion.Banner.Destroy(). You have to override this method"); }
void Banner::Hide() { Debugger::Assert(false, "Pallomir.Promotion.Banner.Hide(). You have to override this method"); }
// The public IsVisible, IsLoadable, IsLoaded and IsHidden are plain wrappers round the Impl
// methods, so a new kind overrides the Impl. Without overrides a banner counts as neither visible
// nor hidden.
bool Banner::IsVisibleImpl() {
  Debugger::Assert(false, "Pallomir.Promotion.Banner.IsVisible(). You have to override this method");
  return false;
}
bool Banner::IsLoadableImpl() {
  Debugger::Assert(false, "Pallomir.Promotion.Banner.IsLoadable(). You have to override this method");
  return false;
}
bool Banner::IsLoadedImpl() {
  Debugger::Assert(false, "Pallomir.Promotion.Banner.IsLoaded(). You have to override this method");
  return false;
}
bool Banner::IsHiddenImpl() {
  Debugger::Assert(false, "Pallomir.Promotion.Banner.IsHiddenImpl(). You have to override this method");
  return false;
}

// The status value is the index, so the table must keep the order of the enum: value 3 gives
// "Loaded". The index is not checked, so a new status needs its name here.
const char* Interstitial::Name(Status s) {
  static const char* const kNames[] = {"None", "Init", "Loading", "Loaded", "Show"};
  return kNames[static_cast<int>(s)];
}
Interstitial::~Interstitial() = default;
bool Interstitial::IsLoadedImpl() {
  Debugger::Assert(false, "Pallomir.Promotion.Interstitial.IsLoadedImpl(). You have to override this method.");
  return false;
}
bool Interstitial::IsLoadableImpl() {
  Debugger::Assert(false, "Pallomir.Promotion.Interstitial.IsLoadableImpl(). You have to override this method.");
  return false;
}
void Interstitial::Initialize() {
  Debugger::Assert(false, "Pallomir.Promotion.Interstitial.Initialize(). You have to override this method");
}
void Interstitial::Load(std::function<void(bool)>) {
  Debugger::Assert(false, "Pallomir.Promotion.Interstitial.Load(). You have to override this method");
}
// Neither callback is called, so a caller that waits for the close before going on gets no signal
// from this body.
void Interstitial::Show(const std::string&, std::function<void()>, std::function<void(bool)>) {
  Debugger::Assert(false, "Pallomir.Promotion.Interstitial.Show(). You have to override this method");
}
void Interstitial::Destroy() {
  Debugger::Assert(false, "Pallomir.Promotion.Interstitial.Destroy(). You have to override this metdho");
}

// Indexed by value like the interstitial's table, and to be kept in step with its own enum.
// AdMobVideoImpl does not set Loading; its pending load reads "Init".
const char* Video::Name(Status s) {
  static const char* const kNames[] = {"None", "Init", "Loading", "Loaded", "Show"};
  return kNames[static_cast<int>(s)];
}
// Must stay virtual: deleting the unique_ptr<Video> from Create has to reach AdMobVideoImpl's
// destructor, which removes its handlers from the shared video object.
Video::~Video() = default;
void Video::Destroy() { Debugger::Assert(false, "Pallomir.Promotion.Video.Destroy(). You have to override this method."); }
bool Video::IsLoadedImpl() {
  Debugger::Assert(false, "Pallomir.Promotion.Video.IsLoaded(). You have to override this method.");
  return false;
}
bool Video::IsLoadableImpl() {
  Debugger::Assert(false, "Pallomir.Promotion.Video.IsLoadable(). You have to override this method");
  return false;
}
void Video::Initialize() { Debugger::Assert(false, "Pallomir.Promotion.Video.Initialize(). You have to override this method."); }
void Video::Load(std::function<void(bool)>) {
  Debugger::Assert(false, "Pallomir.Promotion.Video.Load(). You have to override this method.");
}
// The callback is dropped, whereas AdMobVideoImpl answers false even when it has no video to show.
void Video::Show(const std::string&, std::function<void(bool)>) {
  Debugger::Assert(false, "Pallomir.Promotion.Video.Show(). You have to override this method.");
}
// Separate from IsLoadedImpl: AdMobVideoImpl answers this one from the network's object and the
// other from its own status, so a new kind has to override both.
bool Video::IsAvailableImpl() {
  Debugger::Assert(false, "Pallomir.Promotion.Video.IsAvailable(). You have to override this method.");
  return false;
}

}  // namespace Pallomir::Promotion
