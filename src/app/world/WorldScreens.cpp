#include "app/world/WorldScreens.h"

#include "app/world/LevelItem.h"
#include "runtime/Prefab.h"

void RegisterWorldScreens() {
  // The pool finds its templates under their lower-cased names.
  rt::Prefabs::Register("level", &LevelItem::BuildTemplate);
}
