#pragma once
// Registers the heads-up display's templates (the goal icon, the goal-met burst). Called by the play
// family's registration; registering again is harmless.
void RegisterHudTemplates();
