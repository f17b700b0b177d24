/*
 * Draws the desktop network's full-screen ads on one canvas object that is kept across scene
 * loads. Build creates both panels hidden and stores the parts that change in the component;
 * Attach makes the object once and ties it to the installed network. The card keeps no ad state of
 * its own: Update calls Refresh each frame, which asks the network for the current ad and shows,
 * hides and fills the panels to match. Clicks go the other way, from the buttons to the network.
 */
#include "services/ads/DesktopAdCard.h"

#include <cmath>
#include <string>

#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/Resources.h"
#include "runtime/draw/SpriteAtlas.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/vendor/Desktop.h"
#include "runtime/vendor/Services.h"

namespace {

using rt::Vector2;
using rt::ui::RectTransform;

// Yields null when the "ads" atlas cannot be loaded.
std::shared_ptr<rt::Sprite> Art(const char* name) {
  auto atlas = rt::Resources::Load<rt::SpriteAtlas>("ads");
  return atlas ? atlas->GetSprite(name) : nullptr;
}

rt::GameObject* Stretched(const char* name, rt::Transform* parent) {
  rt::GameObject* go = rt::ui::CreateUIObject(name, parent);
  auto* r = go->GetComponent<RectTransform>();
  // Anchors on the parent's opposite corners with a zero size delta make the object fill its
  // parent at whatever size the parent has.
  r->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  r->SetSizeDelta({0.f, 0.f});
  return go;
}

// An object centred at (x, y) from the middle of its parent, in design pixels.
rt::GameObject* Box(const char* name, rt::Transform* parent, Vector2 centre, Vector2 size) {
  rt::GameObject* go = rt::ui::CreateUIObject(name, parent);
  auto* r = go->GetComponent<RectTransform>();
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(centre);
  return go;
}

rt::ui::Image* Picture(const char* name, rt::Transform* parent, Vector2 centre, Vector2 size, const char* sprite) {
  auto* image = Box(name, parent, centre, size)->AddComponent<rt::ui::Image>();
  image->SetSprite(Art(sprite));
  image->raycastTarget = false;
  return image;
}

rt::ui::Text* Words(const char* name, rt::Transform* parent, Vector2 centre, Vector2 size, std::string text, int fontSize,
                    rt::Color colour, bool bold = false) {
  auto* t = Box(name, parent, centre, size)->AddComponent<rt::ui::Text>();
  t->SetText(std::move(text));
  t->SetFontSize(fontSize);
  t->SetColor(colour);
  t->SetAlignment(rt::TextAnchor::MiddleCenter);
  if (bold) t->SetFont("Bold");
  // Labels take no touches, so a press on the "PLAY NOW" text reaches the button image behind it.
  t->raycastTarget = false;
  return t;
}

rt::GameObject* CloseButton(DesktopAdCard* card, rt::Transform* parent, Vector2 centre) {
  auto* image = Box("close", parent, centre, {72.f, 72.f})->AddComponent<rt::ui::Image>();
  image->SetSprite(Art("ad_close"));
  auto* button = image->gameObject()->AddComponent<rt::ui::Button>();
  button->targetGraphic = image;
  // The listener holds a plain pointer. That works because the button sits in the object tree
  // whose root carries the card, so both go together.
  button->onClick.AddListener([card] { card->OnClickClose(); });
  return image->gameObject();
}

void BuildInterstitial(DesktopAdCard* card, rt::Transform* root) {
  rt::GameObject* panel = Stretched("interstitial", root);
  panel->AddComponent<rt::ui::Image>()->SetColor({0.05f, 0.04f, 0.12f, 0.97f});  // takes every touch
  rt::Transform* p = panel->transform();
  Picture("promo", p, {0.f, 40.f}, {560.f, 640.f}, "ad_promo");
  // Sits inside the art's top left corner: the promo spans x -280 to 280 and y -280 to 360, and
  // the badge's left edge is at -268 and its top at 344.
  Picture("badge", p, {-232.f, 324.f}, {72.f, 40.f}, "ad_badge");
  Words("title", p, {0.f, -180.f}, {520.f, 56.f}, "Candy Castle Saga", 40, rt::Color::white(), true);
  Words("tagline", p, {0.f, -226.f}, {520.f, 36.f}, "Match sweets, build castles, earn your crown!", 22, {1.f, 1.f, 1.f, 0.95f});
  auto* play = Box("offer", p, {0.f, -340.f}, {360.f, 96.f})->AddComponent<rt::ui::Image>();
  play->SetSprite(Art("ad_button"));
  auto* offer = play->gameObject()->AddComponent<rt::ui::Button>();
  offer->targetGraphic = play;
  offer->onClick.AddListener([card] { card->OnClickOffer(); });
  Words("text", play->transform(), {0.f, 6.f}, {340.f, 80.f}, "PLAY NOW", 34, rt::Color::white(), true);
  card->interstitialClose = CloseButton(card, p, {250.f, 500.f});
  // Takes exactly the close button's place and size; Refresh shows one of the two at a time.
  rt::GameObject* timer = Box("timer", p, {250.f, 500.f}, {72.f, 72.f});
  timer->AddComponent<rt::ui::Image>()->SetSprite(Art("ad_timer"));
  card->interstitialTimer = timer;
  card->timerText = Words("seconds", timer->transform(), {0.f, 0.f}, {72.f, 72.f}, "", 30, rt::Color::white(), true);
  card->interstitial = panel;
}

void BuildVideo(DesktopAdCard* card, rt::Transform* root) {
  rt::GameObject* panel = Stretched("video", root);
  panel->AddComponent<rt::ui::Image>()->SetColor({0.03f, 0.02f, 0.08f, 1.f});
  rt::Transform* p = panel->transform();
  Picture("film", p, {0.f, 140.f}, {600.f, 400.f}, "ad_video_frame");
  Picture("badge", p, {-256.f, 370.f}, {72.f, 40.f}, "ad_badge");
  auto* back = Box("progress", p, {0.f, -100.f}, {560.f, 16.f})->AddComponent<rt::ui::Image>();
  back->SetColor({1.f, 1.f, 1.f, 0.2f});
  back->raycastTarget = false;
  rt::GameObject* fill = rt::ui::CreateUIObject("fill", back->transform());
  auto* fillRect = fill->GetComponent<RectTransform>();
  // Anchored to the left edge at full height and with its pivot on the left, the fill's size delta
  // x is its width, and it grows to the right only.
  fillRect->SetAnchors({0.f, 0.f}, {0.f, 1.f});
  fillRect->SetPivot({0.f, 0.5f});
  fillRect->SetSizeDelta({0.f, 0.f});
  auto* fillImage = fill->AddComponent<rt::ui::Image>();
  fillImage->SetColor({1.f, 0.81f, 0.23f, 1.f});
  fillImage->raycastTarget = false;
  card->progressFill = fillRect;
  // Must equal the width of the "progress" bar above, or a finished video would not fill it
  // exactly.
  card->progressWidth = 560.f;
  Picture("chest", p, {0.f, -220.f}, {120.f, 120.f}, "ad_chest");
  card->countdownText = Words("countdown", p, {0.f, -330.f}, {560.f, 56.f}, "", 36, rt::Color::white(), true);
  Words("hint", p, {0.f, -380.f}, {560.f, 36.f}, "Watch to the end to get your reward", 22, {1.f, 1.f, 1.f, 0.7f});
  // Not stored in the card, unlike the interstitial's: a video can be closed at any time, so
  // Refresh never hides this button.
  CloseButton(card, p, {262.f, 500.f});
  card->video = panel;
}

void Build(rt::GameObject& root) {
  auto* canvas = root.AddComponent<rt::ui::Canvas>();
  canvas->sortingOrder = 32500;  // a full-screen ad covers the game, the lock indicator included
  auto* scaler = root.AddComponent<rt::ui::CanvasScaler>();
  scaler->uiScaleMode = rt::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  // The positions in the panels are in these units, measured from the middle. On a screen of this
  // shape the half height is 568, so a close button centred at y 500 ends at 536, inside the edge.
  scaler->referenceResolution = {640.f, 1136.f};
  scaler->matchWidthOrHeight = 0.5f;
  // Added before the panels are built, because the builders store their parts in it and bind its
  // click methods.
  auto* card = root.AddComponent<DesktopAdCard>();
  BuildInterstitial(card, root.transform());
  BuildVideo(card, root.transform());
  card->interstitial->SetActive(false);
  card->video->SetActive(false);
}

// Attach makes a new card whenever this reference yields null.
rt::Ref<DesktopAdCard>& Instance() {
  static rt::Ref<DesktopAdCard> card;
  return card;
}

}  // namespace

DesktopAdCard::~DesktopAdCard() = default;

void DesktopAdCard::Register() { rt::Prefabs::Register(kTemplate, &Build); }

DesktopAdCard* DesktopAdCard::Attach() {
  // The cast picks out the desktop network; with another network, or none, it gives null and no
  // card is made.
  auto network = std::dynamic_pointer_cast<rt::vendor::DesktopAdNetwork>(rt::vendor::Services::adNetwork());
  if (!network) return nullptr;
  DesktopAdCard* card = Instance().get();
  if (!card) {
    if (!rt::Prefabs::Exists(kTemplate)) Register();
    rt::GameObject* go = rt::Instantiate(kTemplate);
    if (!go) return nullptr;
    go->SetName(kTemplate);
    rt::DontDestroyOnLoad(go);
    card = go->GetComponent<DesktopAdCard>();
    Instance() = card;
  }
  // Set on each call, so an existing card follows a network installed since the last one.
  card->network_ = network;
  return card;
}

// Null once the network is gone, so callers test the result. Holding the returned pointer keeps
// the network alive during the call.
std::shared_ptr<rt::vendor::DesktopAdNetwork> DesktopAdCard::Network() const { return network_.lock(); }

void DesktopAdCard::OnClickClose() {
  // The request is passed on without testing closable() here. Refresh follows at once, so the
  // panels match the network's answer in the same frame.
  if (auto network = Network()) network->CloseFullScreenAd();
  Refresh();
}

void DesktopAdCard::OnClickOffer() {
  // No refresh is needed here; the next Update picks up whatever the click changed.
  if (auto network = Network()) network->ClickFullScreenAd();
}

void DesktopAdCard::Update() {
  // On the key's release, as the screen manager's back key, which still sees the ad's lock this frame:
  // one press closes the ad and never also the popup under it.
  if (interstitial && (interstitial->activeSelf() || (video && video->activeSelf())) &&
      rt::Input::GetKeyUp(rt::KeyCode::Escape))
    OnClickClose();
  Refresh();
}

void DesktopAdCard::Refresh() {
  auto network = Network();
  // Without a network a default ad is used, so the rest runs the same way in both cases.
  rt::vendor::FullScreenAd ad = network ? network->fullScreenAd() : rt::vendor::FullScreenAd{};
  bool isInterstitial = ad.kind == rt::vendor::FullScreenAd::Kind::Interstitial;
  bool isVideo = ad.kind == rt::vendor::FullScreenAd::Kind::RewardedVideo;
  if (isInterstitial || isVideo)
    if (!rt::ui::EventSystem::current()) rt::Instantiate("EventSystem");  // the buttons need one
  // SetActive is called only on a real change, since this runs every frame.
  if (interstitial && interstitial->activeSelf() != isInterstitial) interstitial->SetActive(isInterstitial);
  if (video && video->activeSelf() != isVideo) video->SetActive(isVideo);
  if (isInterstitial) {
    bool closable = ad.closable();
    if (interstitialClose && interstitialClose->activeSelf() != closable) interstitialClose->SetActive(closable);
    if (interstitialTimer && interstitialTimer->activeSelf() == closable) interstitialTimer->SetActive(!closable);
    // Rounded up, so 4.2 seconds left shows 5 and 0.3 still shows 1; 0 appears only when no time
    // is left.
    if (timerText && !closable) timerText->SetText(std::to_string(static_cast<int>(std::ceil(ad.remaining()))));
  }
  if (isVideo) {
    // A duration of zero counts as finished instead of dividing by it, and the share is capped at
    // 1. For example, 7.5 of 30 seconds gives 0.25 and a fill 140 wide out of 560.
    float done = ad.duration > 0.f ? std::min(1.f, ad.elapsed / ad.duration) : 1.f;
    if (progressFill) progressFill->SetSizeDelta({progressWidth * done, 0.f});
    if (countdownText)
      countdownText->SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(ad.remaining()))) + " s");
  }
}
