#include "services/consent/ConsentPanel.h"

#include <algorithm>

#include "runtime/GameObject.h"
#include "runtime/draw/Font.h"
#include "runtime/draw/Sprite.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

ConsentPanel::~ConsentPanel() = default;
ConsentStartPanel::~ConsentStartPanel() = default;

void ConsentPanel::Show() {
  gameObject()->SetActive(true);
  FitCard();
}
void ConsentPanel::Hide() { gameObject()->SetActive(false); }

void ConsentPanel::Update() {
  FitCard();
  // On the key's release, as the screen manager's back key: its check runs earlier in the frame and
  // still sees the lock, so one press never also backs out of the popup under the panel.
  if (rt::Input::GetKeyUp(rt::KeyCode::Escape)) OnEscape();
}

void ConsentPanel::FitCard() {
  auto* area = gameObject()->GetComponent<rt::ui::RectTransform>();
  if (!card || !area) return;
  rt::Vector2 room = area->size();
  rt::Vector2 size = card->size();
  if (size.x <= 0 || size.y <= 0 || room.x <= 0 || room.y <= 0) return;
  // The badge stands out above the card, so a little room is kept at the top.
  float scale = std::min({1.f, (room.x - 16.f) / size.x, (room.y - 90.f) / size.y});
  scale = std::max(scale, 0.1f);
  card->transform()->SetLocalScale({scale, scale, 1.f});
}

void ConsentPanel::FitLabel(rt::ui::Text* label) {
  if (!label || label->text().empty()) return;
  auto font = rt::Font::Get(label->font().empty() ? std::string_view("Default") : std::string_view(label->font()));
  if (!font || !font->valid()) return;
  const rt::Rect box = label->rectTransform()->rect();
  if (box.width <= 0 || box.height <= 0) return;
  for (int size = label->fontSize(); size >= kMinFontSize; --size) {
    rt::TextLayout layout;
    layout.fontSize = static_cast<float>(size);
    layout.lineSpacing = label->lineSpacing;
    layout.maxWidth = label->wrap ? box.width : 0.f;
    const rt::Vector2 used = font->Measure(label->text(), layout);
    if ((used.x <= box.width && used.y <= box.height) || size == kMinFontSize) {
      if (size != label->fontSize()) label->SetFontSize(size);
      return;
    }
  }
}

int ConsentStartPanel::ButtonLook() const {
  if (!startButtonImage) return -1;
  for (std::size_t i = 0; i < buttonSprites.size(); ++i)
    if (buttonSprites[i] && startButtonImage->sprite() == buttonSprites[i]) return static_cast<int>(i);
  return -1;
}

void ConsentStartPanel::SetButtonLook(int look) {
  if (!startButtonImage || look < 0 || static_cast<std::size_t>(look) >= buttonSprites.size()) return;
  startButtonImage->SetSprite(buttonSprites[static_cast<std::size_t>(look)]);
}
