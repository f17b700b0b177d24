#include "screens/Registration.h"

#include <string>

#include "framework/platform/PlatformServices.h"
#include "runtime/Prefab.h"
#include "runtime/data/NumberFormat.h"
#include "runtime/tk/UIManager.h"
#include "screens/layout/SpriteScrollbarExt.h"
#include "screens/widgets/Widget.h"

void RegisterScreensLayer() {
  // The ready-made widgets of the widgets atlas: Widget::Create<IOSSwitch>() (or Instantiate) gives one.
  Widget::RegisterReadyMade();
  SpriteScrollbarExt::Install();
  // One value: the seconds of real time since start-up. The tracker behind CallLogEvent is the services
  // layer's (PlatformServices::LogEvent) once it is installed, the analytics helper's rule until then.
  rt::tk::UIManager::trackerEvent = [](const std::string& event, float seconds) {
    Pallomir::PlatformServices::CallLogEvent(event, {rt::data::FormatShortest(seconds)});
  };
}
