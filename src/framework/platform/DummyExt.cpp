#include "framework/platform/NativeExt.h"

#include <cctype>
#include <cstdlib>

#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "runtime/Log.h"
#include "runtime/draw/Screen.h"

namespace Pallomir::Native {

std::string CountryOfLocaleName(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  const auto underscore = locale.find('_');
  if (underscore == std::string_view::npos) return kWorldCountry;
  const std::string_view territory = locale.substr(underscore + 1);
  if (territory.size() != 2) return kWorldCountry;
  std::string out;
  for (char c : territory) {
    // The casts matter because isalpha and toupper are undefined for negative char values; the
    // 0x7f test also refuses accented letters that a single-byte locale would accept.
    if (!std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) > 0x7f) return kWorldCountry;
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

std::string DesktopCountry() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first non-empty variable decides alone: with LC_ALL=C and LANG=en_US.UTF-8 the result is
    // "ZZ", and LANG is not read.
    if (value && *value) return CountryOfLocaleName(value);
  }
  return kWorldCountry;
}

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
