#include "services/Registration.h"

void RegisterServicesLayer() {
  // Each family of the layer adds its registration call here.
}
