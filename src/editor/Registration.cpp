#include "editor/Registration.h"

void RegisterEditorLayer() {
  // Each family of the layer adds its registration call here.
}
