#pragma once
// The falling-block prototype's engine scene: a camera, the settings and the board, with the pool's cell
// and block templates.
namespace PrototypeScene {

inline constexpr const char* kName = "FallingBlockPrototype";

// Registers the scene and the templates "ZVXCell" and "ZVXBlock".
void Register();
// The templates alone (a test builds the board in a scene of its own).
void RegisterTemplates();

}  // namespace PrototypeScene
