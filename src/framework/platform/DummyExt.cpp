#include "framework/platform/NativeExt.h"

#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "runtime/Log.h"
#include "runtime/draw/Screen.h"

namespace Pallomir::Native {

float NativeExt::GetScreenDPI() { return rt::Screen::dpi(); }

void DummyExt::SystemAlert(const std::string&, const std::string&, const std::string&,
                           const std::optional<std::string>&, BoolCallback) {
  rt::Log::Error("DummyExt.SystemAlert Fail : Not Impl.");
}

void DummyExt::ShowWebPage(const std::string& url) { NativeInterface::ApplicationOpenURL(url); }

void DummyExt::ChoosePhotoAlbum(TextureCallback callback) {
  rt::Log::Error("ChoosePhotoAlbum is not implemented here");
  Platform::SafeCallback(callback, Texture{});
}

}  // namespace Pallomir::Native
