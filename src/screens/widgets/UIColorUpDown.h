#pragma once
// Tints the sprites and text meshes of a touch UI item while it is held, with short colour tweens: the
// target's own visuals go to `downColor`, the others (its children, with `isChildTween`) to `downColor`
// times their own colour, and back when let go. The framework's theme component sets the up and down
// colours through IColorUpDown and then sends "OnChangeTheme", which re-reads the visuals and paints
// the target's own ones in the new up colour at once.
#include <vector>

#include "framework/theme/QVThemeBase.h"
#include "runtime/Behaviour.h"
#include "runtime/Math.h"

namespace rt {
class GameObject;
class TextRenderer;
namespace tk {
class BaseSprite;
class TextMesh;
class UIItem;
}  // namespace tk
}  // namespace rt

struct SpriteColorEntry {
  rt::Ref<rt::tk::BaseSprite> sprite;
  rt::Color upColor;
};

struct SpriteTextColorEntry {
  rt::Ref<rt::tk::TextMesh> spriteText;
  rt::Color upColor;
  rt::Color upBottomColor;  // only for a text mesh drawn with a gradient
};

class UIColorUpDown : public rt::Behaviour, public IColorUpDown {
  RT_COMPONENT(UIColorUpDown, rt::Behaviour, "UIColorUpDown")

 public:
  UIColorUpDown() = default;

  // An engine text mesh: its up colour is its own colour; tints go to its renderer's material.
  struct ColorTextMesh {
    rt::Ref<rt::TextRenderer> textMesh;
    rt::Color upColor;
  };

  rt::Ref<rt::GameObject> target;
  rt::Ref<rt::tk::BaseSprite> buttonSprite;  // when set, its object is the target
  bool isChildTween = false;
  float tweenDuration = 0.2f;
  rt::Color downColor = rt::Color::white();
  std::vector<SpriteColorEntry> spriteEntries;
  std::vector<SpriteTextColorEntry> spriteTextEntries;
  std::vector<ColorTextMesh> textMeshs;

  rt::Color UpColor() const { return upColor; }
  void SetUpColor(const rt::Color& c) override { upColor = c; }
  void SetDownColor(const rt::Color& c) override { downColor = c; }

  // Finds the visuals of the target and records their up colours. A visual already recorded keeps its
  // entry (a theme change does not add it twice); the target's own visuals take the new `UpColor`,
  // and with `isChangeTheme` are painted in it at once.
  void SetColor(bool isChangeTheme);
  void OnChangeTheme() { SetColor(true); }
  void OnDown(rt::tk::UIItem* item);
  void OnUp(rt::tk::UIItem* item);

  void Start() override { SetColor(false); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  rt::Color upColor = rt::Color::white();
  rt::Ref<rt::tk::UIItem> subscribedTo_;
  int downSub_ = 0, upSub_ = 0;
};
