#pragma once
// Registers the play family: the heads-up display's and the overlay's templates, the play screen
// "PlayScene" and the play overlay "PlayOverlay" with the screen catalogue. Called once by
// RegisterAppLayer; registering again is harmless.
void RegisterPlayFamily();
