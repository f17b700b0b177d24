#pragma once
// The prototype's pooled panel view: the game's panel view as it is.
#include "engine/Panel.h"

class ZVXEmptyPanel : public Panel {
  RT_COMPONENT(ZVXEmptyPanel, Panel, "ZVXEmptyPanel")
};
