/*
 * Adds the command classes to the server's catalogue and then fills the table behind CallStatic.
 * It runs as one step of RegisterTestServerLayer. The sequence of the calls matters to clients,
 * since it decides the order in which the command names are listed.
 */
#include "testserver/commands/Commands.h"

#include "testserver/commands/AdCommands.h"
#include "testserver/commands/CallStatic.h"
#include "testserver/commands/ElementCommands.h"
#include "testserver/commands/FindElement.h"
#include "testserver/commands/InfoCommands.h"
#include "testserver/commands/PageSource.h"
#include "testserver/commands/SceneCommands.h"
#include "testserver/commands/TouchCommands.h"
#include "testserver/server/CommandCatalog.h"

namespace QXH::Requests {

void RegisterCommands() {
  CommandCatalog::Add<AdShow>();
  CommandCatalog::Add<CallAdManagerMethod>();
  CommandCatalog::Add<CallStatic>();
  CommandCatalog::Add<ChangeScene>();
  CommandCatalog::Add<ClearElementText>();
  CommandCatalog::Add<ClickElement>();
  CommandCatalog::Add<ClosePopup>();
  CommandCatalog::Add<ComplexTapElement>();
  CommandCatalog::Add<ElementReflection>();
  CommandCatalog::Add<FindElement>();
  CommandCatalog::Add<GetAdConfig>();
  CommandCatalog::Add<GetAllShopItems>();
  CommandCatalog::Add<GetElementAttribute>();
  CommandCatalog::Add<GetElementLocation>();
  CommandCatalog::Add<GetElementSize>();
  CommandCatalog::Add<GetElementText>();
  CommandCatalog::Add<GetInterstitialZones>();
  CommandCatalog::Add<GetPlatformPerformance>();
  CommandCatalog::Add<GetProfile>();
  CommandCatalog::Add<GetSceneGraph>();
  // Stands after GetSceneGraph, out of alphabetical order; sorting these lines would change what
  // this command answers.
  CommandCatalog::Add<GetEngineCommandList>();
  CommandCatalog::Add<LoadLevel>();
  CommandCatalog::Add<OpenPopup>();
  CommandCatalog::Add<PageSource>();
  CommandCatalog::Add<SetElementText>();
  CommandCatalog::Add<SetTestDevice>();
  CommandCatalog::Add<TouchDownElement>();
  CommandCatalog::Add<TouchLongClickElement>();
  CommandCatalog::Add<TouchMoveElement>();
  CommandCatalog::Add<TouchUpElement>();
  // CallStatic finds its operations in this table; were it left empty, each such request would
  // fail with "type not found".
  StaticCalls::RegisterAll();
}

}  // namespace QXH::Requests
