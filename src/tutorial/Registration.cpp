#include "tutorial/Registration.h"

void RegisterTutorialLayer() {
  // Each family of the layer adds its registration call here.
}
