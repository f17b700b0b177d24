#pragma once
// Registers the thirty commands in the protocol's order (also the order GetEngineCommandList answers).
namespace QXH::Requests {
void RegisterCommands();
}
