#pragma once
// Registers the popups that frame a level with the screen catalogue: the mission and bonus ribbons, the
// continue, fail, quit and clear popups, the ready popup and the buy popup (with the pool templates they
// take). Called from RegisterPopupsLayer; registering again is harmless.
void RegisterLevelFlowPopups();
