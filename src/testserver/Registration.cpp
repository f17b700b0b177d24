#include "testserver/Registration.h"

void RegisterTestServerLayer() {
  // Each family of the layer adds its registration call here.
}
