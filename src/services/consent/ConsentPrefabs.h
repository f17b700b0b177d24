#pragma once
// The templates of the consent gate: the root "QVConsent" (a canvas over everything, scaled from the
// 640 x 1136 design), the start panels "ConsentKR_<orientation>" and "ConsentEU_<orientation>" (one
// landscape layout and one portrait layout shared by the other orientations), "ConsentWorld" and
// "ConsentTargetingAds". Each template builds its controls and binds them to the panel's handlers.
namespace ConsentPrefabs {

// Registers every template (again is harmless).
void Register();

}  // namespace ConsentPrefabs
