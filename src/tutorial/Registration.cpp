#include "tutorial/Registration.h"

#include <memory>

#include "app/records/TutorialGate.h"
#include "tutorial/overlay/TutorialLink.h"
#include "tutorial/overlay/TutorialOverlayPrefab.h"
#include "tutorial/scripts/ScriptRegistry.h"

void RegisterTutorialLayer() {
  TutorialOverlayPrefab::Register();
  ScriptRegistry::RegisterAll();
  // The gate holds the link without owning it: the link lives for the whole run.
  TutorialGate::Set(std::shared_ptr<ITutorialGate>(&TutorialLink::Instance(), [](ITutorialGate*) {}));
}
