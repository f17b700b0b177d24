#pragma once
// The theme components: each keeps one item per theme and, on a theme change, shows or hides its
// object, sets its colour, shifts it from where it woke, and (by kind) swaps its sprite collection or
// its press colours.
#include <memory>
#include <string>
#include <vector>

#include "framework/theme/ThemeItem.h"
#include "runtime/Behaviour.h"

namespace rt {
class TextRenderer;
namespace tk {
class BaseSprite;
class TextMesh;
}  // namespace tk
}  // namespace rt

// What the theme needs of a press-colouring button: its up and down colours. The screen framework's
// press-colouring component implements it and recolours itself on the message "OnChangeTheme".
class IColorUpDown {
 public:
  virtual ~IColorUpDown() = default;
  virtual void SetUpColor(const rt::Color& c) = 0;
  virtual void SetDownColor(const rt::Color& c) = 0;
};

class QVThemeBase : public rt::Behaviour {
  RT_COMPONENT(QVThemeBase, rt::Behaviour, "QVThemeBase")

 public:
  std::string ThemeName;  // the theme last applied
  bool useOffset = false;
  rt::Vector3 orgPos;     // the local position when the component woke

  virtual std::vector<std::shared_ptr<ThemeItem>> ThemeItems() const = 0;
  virtual void SetThemeItems(std::vector<std::shared_ptr<ThemeItem>> items) = 0;
  virtual rt::Color Color() const { return rt::Color(0, 0, 0, 0); }
  virtual void SetColor(const rt::Color&) {}
  // The first item for that theme; null when there is none.
  std::shared_ptr<ThemeItem> GetThemeItem(const std::string& themeName) const;
  virtual bool Change(const std::string& themeName);
  virtual void ResetTheme();

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 protected:
  QVThemeBase() = default;
};

// The item list of a theme component whose items are of kind Item: every kind keeps its items alike.
template <class Item>
class QVThemeWithItems : public QVThemeBase {
 public:
  std::vector<std::shared_ptr<Item>> items;
  std::vector<std::shared_ptr<ThemeItem>> ThemeItems() const override { return {items.begin(), items.end()}; }
  // Keeps only items of this kind; other slots become empty.
  void SetThemeItems(std::vector<std::shared_ptr<ThemeItem>> v) override {
    items.clear();
    for (auto& item : v) items.push_back(std::dynamic_pointer_cast<Item>(item));
  }

 protected:
  QVThemeWithItems() = default;
};

// Shows, hides and shifts; no colour.
class QVThemeDefault : public QVThemeWithItems<ThemeItem> {
  RT_COMPONENT(QVThemeDefault, QVThemeBase, "QVThemeDefault")

 public:
  QVThemeDefault() = default;
};

// The sprite's colour, and its collection (and optionally its sprite) per theme.
class QVThemeSprite : public QVThemeWithItems<ThemeItemSprite> {
  RT_COMPONENT(QVThemeSprite, QVThemeBase, "QVThemeSprite")

 public:
  QVThemeSprite() = default;
  bool dontChangeSprite = false;
  rt::Color Color() const override;
  void SetColor(const rt::Color& c) override;
  bool Change(const std::string& themeName) override;
  void Awake() override;

 private:
  rt::Ref<rt::tk::BaseSprite> sprite_;
};

// The toolkit text mesh's colour.
class QVThemeSpriteText : public QVThemeWithItems<ThemeItem> {
  RT_COMPONENT(QVThemeSpriteText, QVThemeBase, "QVThemeSpriteText")

 public:
  QVThemeSpriteText() = default;
  rt::Color Color() const override;
  void SetColor(const rt::Color& c) override;
  void Awake() override;

 private:
  rt::Ref<rt::tk::TextMesh> text_;
};

// The engine's plain text's colour.
class QVThemeText : public QVThemeWithItems<ThemeItem> {
  RT_COMPONENT(QVThemeText, QVThemeBase, "QVThemeText")

 public:
  QVThemeText() = default;
  rt::Color Color() const override;
  void SetColor(const rt::Color& c) override;
  void Awake() override;

 private:
  rt::Ref<rt::TextRenderer> text_;
};

// A press-coloured button's up and down colours per theme.
class QVThemeColorUpDown : public QVThemeWithItems<ThemeItemColorUpDown> {
  RT_COMPONENT(QVThemeColorUpDown, QVThemeBase, "QVThemeColorUpDown")

 public:
  QVThemeColorUpDown() = default;
  bool Change(const std::string& themeName) override;
  void Awake() override;

 private:
  rt::Ref<IColorUpDown> colorUpDown_;
};
