#include "testserver/Registration.h"

#include "testserver/commands/Commands.h"
#include "testserver/elements/InspectTables.h"
#include "testserver/elements/Sticky.h"
#include "testserver/server/Server.h"

void RegisterTestServerLayer() {
  // The components by name (the profile adds "QXH.Server" by its name).
  QXH::Server::StaticType();
  QXH::Sticky::StaticType();
  QXH::Requests::RegisterCommands();
  QXH::RegisterInspectTables();
}
