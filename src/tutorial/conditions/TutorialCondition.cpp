/*
 * Offers a one-time lesson by its stage test only until a preference key, whatever its value,
 * bears its id.
 */
#include "tutorial/conditions/TutorialCondition.h"

#include "runtime/Prefs.h"

bool TutorialCondition::Check(int stage) const {
  if (once && rt::Prefs::HasKey(id)) return false;
  return func && func(stage);
}

void TutorialCondition::Done() const { rt::Prefs::SetInt(id, 1); }
