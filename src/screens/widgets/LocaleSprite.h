#pragma once
// The toolkit's plain sprite under a name of its own, for the sprites the screens localise.
#include "runtime/tk/Sprite.h"

class LocaleSprite : public rt::tk::Sprite {
  RT_COMPONENT(LocaleSprite, rt::tk::Sprite, "LocaleSprite")

 public:
  LocaleSprite() = default;
};
