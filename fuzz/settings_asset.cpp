// JSON settings assets: each settings type of the framework read from the same damaged asset, as the game
// loads them by name.
#include "FuzzSupport.h"
#include "framework/platform/ControlCenter.h"
#include "framework/platform/PlatformContext.h"
#include "framework/platform/Share.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSound.h"
#include "framework/store/TollvaneContext.h"
#include "framework/theme/QVTheme.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::vector<std::string> seeds;
  for (const char* asset : {"ControlCenterSettings", "PlatformContext", "QVPoolSetting", "QVSoundSettings",
                            "QVThemeSettings", "ShareSettings", "TollvaneCatalog", "Fonts"})
    seeds.push_back(nibfuzz::ReadFile(std::string(NIB_FUZZ_SOURCE) + "/assets/resources/" + asset + ".json"));
  // Seeds come first: when they are being written, Start exits here and no resource folder is
  // created.
  nibfuzz::Start(seeds);
  // Called for its side effect: the first call creates the folder and makes it the resource root,
  // so that the name "Fuzz" is looked up there.
  nibfuzz::ResourceFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  // The file is truncated and its stream closed within this call, so the loads below see the whole
  // input and nothing of a longer one before it.
  nibfuzz::PutResource("Fuzz.json", data, size);
  rt::LogCapture log;
  (void)rt::Resources::LoadSettings<Pallomir::ControlCenter::ControlCenterSettings>("Fuzz");
  (void)rt::Resources::LoadSettings<PlatformContext::Settings>("Fuzz");
  (void)rt::Resources::LoadSettings<ShareSettings>("Fuzz");
  (void)rt::Resources::LoadSettings<QVPool>("Fuzz");
  (void)rt::Resources::LoadSettings<QVSound>("Fuzz");
  (void)rt::Resources::LoadSettings<QVTheme>("Fuzz");
  // Made anew for each input, so this object holds no entries from an earlier catalogue.
  TollvaneContext catalogue;
  catalogue.LoadCatalogue("Fuzz");
  return 0;
}
