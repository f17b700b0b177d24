#include "popups/Registration.h"

void RegisterPopupsLayer() {
  // Each family of the layer adds its registration call here.
}
