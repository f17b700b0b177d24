#pragma once
// The commands that read the game's state as compact JSON texts.
#include <string>

#include "testserver/commands/Command.h"

namespace QXH::Requests {

// {"items": every catalogue product's name, each followed by ","}.
class GetAllShopItems final : public JobRequest { QXH_COMMAND(GetAllShopItems) };
// {"boottime": the stored "boottime" with two decimals and digit-group separators}.
class GetPlatformPerformance final : public JobRequest { QXH_COMMAND(GetPlatformPerformance) };
// Loads the ad configuration afresh (and drops it), then {"memory": megabytes in use, a number}.
class GetProfile final : public JobRequest { QXH_COMMAND(GetProfile) };
// The scene list {"uScenes": [{"name", "scenes", "popups"}]}, or the text null without one.
class GetSceneGraph final : public JobRequest { QXH_COMMAND(GetSceneGraph) };
// {"commands": every command name of the server, in registration order, each followed by ", "}.
class GetEngineCommandList final : public JobRequest { QXH_COMMAND(GetEngineCommandList) };

// 1234.567 → "1,234.57" (halves away from zero).
std::string FormatN2(double value);

}  // namespace QXH::Requests
