/*
 * Applies a named theme to one object. The base Change finds the matching item, shows or hides the
 * object, then sets colour and position; the sprite and press-colour kinds call it first and go on
 * only when it returns true. Awake has to run before the first Change, because it records the
 * resting position and looks up the component that is recoloured. OnEnable then registers with the
 * shared theme, which may call Change immediately.
 */
#include "framework/theme/QVThemeBase.h"

#include "framework/theme/QVTheme.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/draw/TextRenderer.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/tk/TextMesh.h"

// ---- The base -----------------------------------------------------------------------------------------

std::shared_ptr<ThemeItem> QVThemeBase::GetThemeItem(const std::string& themeName) const {
  for (const auto& item : ThemeItems())
    if (item && item->themeName == themeName) return item;
  return nullptr;
}

// True means an enabled item was found and applied. ThemeName is stored even without an item, so
// ResetTheme can try the same name again once items are set.
bool QVThemeBase::Change(const std::string& themeName) {
  ThemeName = themeName;
  std::shared_ptr<ThemeItem> item = GetThemeItem(themeName);
  if (!item) return false;
  gameObject()->SetActive(item->enabled);
  if (!item->enabled) return false;
  SetColor(item->color);
  // The offset is added to the position at waking, not the current one, so repeated changes don't
  // add up: waking at x 10 with offset 3 gives 13 every time.
  if (useOffset) transform()->SetLocalPosition(orgPos + rt::Vector3(item->offset.x, item->offset.y, 0));
  return true;
}

void QVThemeBase::ResetTheme() {
  if (ThemeName.empty()) {
    rt::Log::Info("ThemeName is null.");
    return;
  }
  Change(ThemeName);
}

void QVThemeBase::Awake() { orgPos = transform()->localPosition(); }

void QVThemeBase::OnEnable() { QVTheme::Instance()->Register(this); }

// Unregistering waits for destruction, not disabling, because Change itself may hide the object
// and must still reach it to show it under another theme.
void QVThemeBase::OnDestroy() { QVTheme::Instance()->Unregister(this); }

// ---- Sprites ------------------------------------------------------------------------------------------

rt::Color QVThemeSprite::Color() const { return sprite_ ? sprite_->color() : rt::Color(0, 0, 0, 0); }

void QVThemeSprite::SetColor(const rt::Color& c) {
  if (sprite_) sprite_->SetColor(c);
}

void QVThemeSprite::Awake() {
  QVThemeBase::Awake();
  sprite_ = GetComponent<rt::tk::BaseSprite>();
}

bool QVThemeSprite::Change(const std::string& themeName) {
  if (!QVThemeBase::Change(themeName)) return false;
  auto item = std::dynamic_pointer_cast<ThemeItemSprite>(GetThemeItem(themeName));
  if (!item) return false;
  if (dontChangeSprite) return true;
  if (!sprite_) return true;
  std::string name = item->spriteName;
  // Read before SetSprite replaces the sprite, so that the sprite of the same name is taken from
  // the new collection.
  if (name.empty())
    if (const rt::tk::SpriteDefinition* current = sprite_->CurrentSprite()) name = current->name;
  if (item->collection) sprite_->SetSprite(item->collection, name);
  return true;
}

// ---- Texts --------------------------------------------------------------------------------------------

rt::Color QVThemeSpriteText::Color() const { return text_ ? text_->GetColor() : rt::Color(0, 0, 0, 0); }

void QVThemeSpriteText::SetColor(const rt::Color& c) {
  if (text_) text_->SetColor(c);
}

void QVThemeSpriteText::Awake() {
  QVThemeBase::Awake();
  text_ = GetComponent<rt::tk::TextMesh>();
}

rt::Color QVThemeText::Color() const { return text_ ? text_->GetColor() : rt::Color(0, 0, 0, 0); }

void QVThemeText::SetColor(const rt::Color& c) {
  if (text_) text_->SetColor(c);
}

void QVThemeText::Awake() {
  QVThemeBase::Awake();
  text_ = GetComponent<rt::TextRenderer>();
}

// ---- Press colours ------------------------------------------------------------------------------------

void QVThemeColorUpDown::Awake() {
  QVThemeBase::Awake();
  colorUpDown_ = GetComponent<IColorUpDown>();
}

bool QVThemeColorUpDown::Change(const std::string& themeName) {
  if (!QVThemeBase::Change(themeName)) return false;
  auto item = std::dynamic_pointer_cast<ThemeItemColorUpDown>(GetThemeItem(themeName));
  if (!item) return false;
  if (colorUpDown_) {
    colorUpDown_->SetUpColor(item->color);
    colorUpDown_->SetDownColor(item->downColor);
  }
  // Sent after both colours are set, so that a receiver recolouring itself sees the new pair.
  gameObject()->SendMessage("OnChangeTheme", {}, rt::SendMessageOptions::DontRequireReceiver);
  return true;
}
