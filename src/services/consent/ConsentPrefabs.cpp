/*
 * Builds the consent panels in code and registers each builder under its prefab name. A panel
 * builder adds the panel component, lets Frame make the dim, card, badge and title, then places
 * texts, check rows, links and the main button by their distance from the card's top edge. The
 * toggles are stored in the panel's fields, and the controls' events call its handlers through a
 * captured pointer. Placeholders such as {0} are left unfilled here. Positions are fixed numbers,
 * so a taller row means moving what lies below it.
 */
#include "services/consent/ConsentPrefabs.h"

#include <functional>
#include <string>

#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/Resources.h"
#include "runtime/draw/SpriteAtlas.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"
#include "services/consent/ConsentEU.h"
#include "services/consent/ConsentKR.h"
#include "services/consent/ConsentTargetingAds.h"
#include "services/consent/ConsentWorld.h"
#include "services/consent/QVConsent.h"

namespace ConsentPrefabs {
namespace {

using rt::Vector2;
using rt::ui::RectTransform;

const rt::Color kInk{0.23f, 0.14f, 0.34f, 1.f};
const rt::Color kLink{0.17f, 0.40f, 0.78f, 1.f};
const rt::Color kDim{0.08f, 0.05f, 0.16f, 0.88f};

// Looks the atlas up at each call. If it can't be loaded the result is null, which the callers
// pass on to SetSprite, so a panel still gets its controls and handlers.
std::shared_ptr<rt::Sprite> Art(const char* name) {
  auto atlas = rt::Resources::Load<rt::SpriteAtlas>("consent");
  return atlas ? atlas->GetSprite(name) : nullptr;
}

// A card laid out from its top edge: `top` and the height are in design pixels, x from the centre.
struct Card {
  rt::GameObject* object;
  Vector2 size;
  // Turns a distance from the top into an offset from the card's centre, with y pointing up. On
  // the 900 high card the start button, top 770 and height 104, gets 450 - 770 - 52 = -372, so its
  // lower edge ends 26 above the card's. The anchors are not touched, so the item must still be
  // anchored to the centre.
  RectTransform* Place(rt::GameObject* go, float x, float top, Vector2 itemSize) const {
    auto* r = go->GetComponent<RectTransform>();
    r->SetSizeDelta(itemSize);
    r->SetAnchoredPosition({x, size.y * 0.5f - top - itemSize.y * 0.5f});
    return r;
  }
};

rt::GameObject* Stretched(const char* name, rt::Transform* parent) {
  rt::GameObject* go = rt::ui::CreateUIObject(name, parent);
  auto* r = go->GetComponent<RectTransform>();
  // Anchors at the parent's corners with a size delta of zero give exactly the parent's size, and
  // keep it when the parent changes.
  r->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  r->SetSizeDelta({0.f, 0.f});
  return go;
}

rt::ui::Text* Label(const Card& card, const char* name, float x, float top, Vector2 size, std::string text, int fontSize,
                    rt::Color colour, rt::TextAnchor align = rt::TextAnchor::UpperLeft, bool bold = false) {
  rt::GameObject* go = rt::ui::CreateUIObject(name, card.object->transform());
  card.Place(go, x, top, size);
  auto* t = go->AddComponent<rt::ui::Text>();
  t->SetText(std::move(text));
  t->SetFontSize(fontSize);
  t->SetColor(colour);
  t->SetAlignment(align);
  if (bold) t->SetFont("Bold");
  t->raycastTarget = false;
  return t;
}

// The panel's full-screen object: the dimmed screen (it takes every touch), the card and its badge.
template <class Panel>
Card Frame(rt::GameObject& root, Panel* panel, Vector2 cardSize, bool tall, const char* title, float titleTop) {
  // FitCard measures the root as the room it has, so the root must fill the canvas. In a room of
  // 1136 x 640 the wide card of 1040 x 600 is scaled by (640 - 90) / 600, about 0.92.
  auto* area = RectTransform::Of(&root);
  area->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  area->SetSizeDelta({0.f, 0.f});
  Stretched("dim", root.transform())->AddComponent<rt::ui::Image>()->SetColor(kDim);
  rt::GameObject* cardObject = rt::ui::CreateUIObject("card", root.transform());
  auto* cardRect = cardObject->GetComponent<RectTransform>();
  cardRect->SetSizeDelta(cardSize);
  cardRect->SetAnchoredPosition({0.f, -24.f});
  cardObject->AddComponent<rt::ui::Image>()->SetSprite(Art(tall ? "consent_card_tall" : "consent_card_wide"));
  // Without this FitCard returns at once and the card keeps its full size on a small screen.
  panel->card = cardRect;
  Card card{cardObject, cardSize};
  float badge = tall ? 150.f : 124.f;
  // A negative top lifts the badge over the card's edge: 150 * 0.42 = 63 of the tall card's badge
  // stand out above it, and about 52 of the wide card's 124.
  card.Place(rt::ui::CreateUIObject("badge", cardObject->transform()), 0.f, -badge * 0.42f, {badge, badge})
      ->gameObject()
      ->AddComponent<rt::ui::Image>()
      ->SetSprite(Art("consent_badge"));
  Label(card, "title", 0.f, titleTop, {cardSize.x - 60.f, 52.f}, title, tall ? 34 : 30, rt::Color::white(),
        rt::TextAnchor::MiddleCenter, true);
  return card;
}

// A check box with its label; the whole row takes the click.
rt::ui::Toggle* CheckRow(const Card& card, const char* name, float top, float width, float height, std::string text,
                         int fontSize, rt::ui::Text** label) {
  rt::GameObject* row = rt::ui::CreateUIObject(name, card.object->transform());
  card.Place(row, 0.f, top, {width, height});
  // Invisible but still a target for touches: the box, mark and text all let touches pass, so this
  // image is what makes the whole row clickable.
  row->AddComponent<rt::ui::Image>()->SetColor({1.f, 1.f, 1.f, 0.f});
  rt::GameObject* box = rt::ui::CreateUIObject("box", row->transform());
  auto* boxRect = box->GetComponent<RectTransform>();
  boxRect->SetAnchors({0.f, 1.f}, {0.f, 1.f});
  boxRect->SetSizeDelta({64.f, 64.f});
  // Measured from the row's top left corner, the box covers x 0 to 64 and y 4 to 68 downwards, so
  // a row needs a height of at least 68.
  boxRect->SetAnchoredPosition({32.f, -36.f});
  auto* boxImage = box->AddComponent<rt::ui::Image>();
  boxImage->SetSprite(Art("consent_check_box"));
  boxImage->raycastTarget = false;
  rt::GameObject* mark = Stretched("mark", box->transform());
  auto* markImage = mark->AddComponent<rt::ui::Image>();
  markImage->SetSprite(Art("consent_check_mark"));
  markImage->raycastTarget = false;
  auto* toggle = row->AddComponent<rt::ui::Toggle>();
  toggle->graphic = markImage;
  toggle->targetGraphic = boxImage;
  toggle->toggleTransition = rt::ui::Toggle::ToggleTransition::None;
  toggle->SetIsOnWithoutNotify(false);
  rt::GameObject* labelObject = rt::ui::CreateUIObject("label", row->transform());
  auto* textRect = labelObject->GetComponent<RectTransform>();
  textRect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  // The text begins 20 to the right of the box, and its top is lowered by 4 to line up with the
  // box.
  textRect->SetOffsetMin({84.f, 0.f});
  textRect->SetOffsetMax({0.f, -4.f});
  auto* t = labelObject->AddComponent<rt::ui::Text>();
  t->SetText(std::move(text));
  t->SetFontSize(fontSize);
  t->SetColor(kInk);
  t->raycastTarget = false;
  if (label) *label = t;
  return toggle;
}

rt::ui::Button* Link(const Card& card, const char* name, float x, float top, float width, std::string text,
                     std::function<void()> onClick) {
  rt::GameObject* go = rt::ui::CreateUIObject(name, card.object->transform());
  card.Place(go, x, top, {width, 40.f});
  // Fully transparent, it gives the link a touch area of the full width and 40 high, since the
  // text itself takes no touches.
  go->AddComponent<rt::ui::Image>()->SetColor({1.f, 1.f, 1.f, 0.f});
  rt::GameObject* dot = rt::ui::CreateUIObject("dot", go->transform());
  auto* dotRect = dot->GetComponent<RectTransform>();
  dotRect->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
  dotRect->SetSizeDelta({24.f, 24.f});
  dotRect->SetAnchoredPosition({12.f, 0.f});
  dot->AddComponent<rt::ui::Image>()->SetSprite(Art("consent_link_dot"));
  rt::GameObject* label = rt::ui::CreateUIObject("text", go->transform());
  auto* labelRect = label->GetComponent<RectTransform>();
  labelRect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  labelRect->SetOffsetMin({34.f, 0.f});
  labelRect->SetOffsetMax({0.f, 0.f});
  auto* t = label->AddComponent<rt::ui::Text>();
  t->SetText(std::move(text));
  t->SetFontSize(22);
  t->SetColor(kLink);
  t->SetAlignment(rt::TextAnchor::MiddleLeft);
  t->raycastTarget = false;
  auto* button = go->AddComponent<rt::ui::Button>();
  button->targetGraphic = t;
  button->onClick.AddListener(std::move(onClick));
  return button;
}

rt::ui::Image* MainButton(const Card& card, ConsentStartPanel* startPanel, float top, const char* text,
                          std::function<void()> onClick) {
  rt::GameObject* go = rt::ui::CreateUIObject("startButton", card.object->transform());
  card.Place(go, 0.f, top, {380.f, 104.f});
  auto* image = go->AddComponent<rt::ui::Image>();
  // CheckRow leaves the toggles off, so a start panel's button begins with the inactive look.
  // Without a start panel the button has a single look, the active one.
  image->SetSprite(Art(startPanel ? "consent_btn_off" : "consent_btn_on"));
  auto* button = go->AddComponent<rt::ui::Button>();
  button->targetGraphic = image;
  button->onClick.AddListener(std::move(onClick));
  rt::GameObject* label = Stretched("text", go->transform());
  label->GetComponent<RectTransform>()->SetOffsetMin({0.f, 10.f});
  auto* t = label->AddComponent<rt::ui::Text>();
  t->SetText(text);
  t->SetFontSize(30);
  t->SetFont("Bold");
  t->SetColor(rt::Color::white());
  t->SetAlignment(rt::TextAnchor::MiddleCenter);
  t->raycastTarget = false;
  if (startPanel) {
    startPanel->startButtonImage = image;
    // The order is the look index used by SetButtonLook and ButtonLook: 0 inactive, 1 active.
    // ButtonLook finds the look by comparing sprites, so the one set above has to be the same
    // object as entry 0.
    startPanel->buttonSprites = {Art("consent_btn_off"), Art("consent_btn_on")};
  }
  return image;
}

const char kStart[] = "START PLAYING";
const char kWelcome[] = "Welcome to Nibbleton!";

// ---- The panels -----------------------------------------------------------------------------------

void BuildEU(rt::GameObject& root, bool landscape) {
  auto* panel = root.AddComponent<ConsentEU>();
  // In portrait the rows follow with small gaps: terms 292 to 416, ads 426 to 566, links 600 to
  // 728 in steps of 44, button from 770. In landscape the links share one row to save height.
  Vector2 size = landscape ? Vector2{1040.f, 600.f} : Vector2{580.f, 900.f};
  Card card = Frame(root, panel, size, !landscape, kWelcome, landscape ? 76.f : 92.f);
  float w = size.x - 70.f;
  Label(card, "intro", 0.f, landscape ? 156.f : 184.f, {w, landscape ? 54.f : 96.f},
        "Before you start, please read and accept our terms. You can change your choice on ads at any time in the settings.",
        landscape ? 20 : 22, kInk);
  rt::ui::Text* terms = nullptr;
  rt::ui::Text* personal = nullptr;
  panel->termsOfServiceToggle =
      CheckRow(card, "termsOfServiceToggle", landscape ? 214.f : 292.f, w, landscape ? 90.f : 124.f,
               "I accept the Terms of Service of {0} and have read its Privacy Policy. (required)", 21, &terms);
  panel->targetingAdsToggle =
      CheckRow(card, "targetingAdsToggle", landscape ? 308.f : 426.f, w, landscape ? 92.f : 140.f,
               "{0} and its advertising partners may use my data to show me ads that match my interests. (optional)", 21,
               &personal);
  panel->termsOfServiceCompanyLabel = terms;
  panel->personalCompanyLabel = personal;
  // The new value is not passed on, as both handlers just call CheckToggleStatus. CheckRow set the
  // toggles before these listeners exist, so building the panel calls no handler.
  panel->termsOfServiceToggle->onValueChanged.AddListener([panel](bool) { panel->OnValueChangeTermsOfServiceToggle(); });
  panel->targetingAdsToggle->onValueChanged.AddListener([panel](bool) { panel->OnValueChangeTargetingAdsToggle(); });
  if (landscape) {
    // Three links 300 wide at -320, 0 and 320 leave 20 between them and span -470 to 470, inside
    // the card's half width of 520.
    Link(card, "termsLink", -320.f, 414.f, 300.f, "Terms of Service", [panel] { panel->OnClickTermsOfSercvicesLink(); });
    Link(card, "privacyLink", 0.f, 414.f, 300.f, "Privacy Policy", [panel] { panel->OnClickPrivacyPolicyLink(); });
    Link(card, "partnersLink", 320.f, 414.f, 300.f, "Advertising partners",
         [panel] { panel->OnClickAdvertisingNetworksAndTheirPartnersLink(); });
  } else {
    Link(card, "termsLink", 0.f, 600.f, w, "Terms of Service", [panel] { panel->OnClickTermsOfSercvicesLink(); });
    Link(card, "privacyLink", 0.f, 644.f, w, "Privacy Policy", [panel] { panel->OnClickPrivacyPolicyLink(); });
    Link(card, "partnersLink", 0.f, 688.f, w, "Advertising partners",
         [panel] { panel->OnClickAdvertisingNetworksAndTheirPartnersLink(); });
  }
  MainButton(card, panel, landscape ? 472.f : 770.f, kStart, [panel] { panel->OnClickStartPlayingButton(); });
}

void BuildKR(rt::GameObject& root, bool landscape) {
  auto* panel = root.AddComponent<ConsentKR>();
  Vector2 size = landscape ? Vector2{1040.f, 600.f} : Vector2{580.f, 900.f};
  Card card = Frame(root, panel, size, !landscape, kWelcome, landscape ? 76.f : 92.f);
  float w = size.x - 70.f;
  // The numbers must match the argument order in ConsentKR::Initialize: company, privacy page,
  // address, address. The filled text may outgrow the box, in which case FitLabel lowers the font
  // from 19 or 21 to 12 at the least.
  panel->termsOfServicesLabel = Label(
      card, "termsOfServicesLabel", 0.f, landscape ? 160.f : 184.f, {w, landscape ? 130.f : 236.f},
      "{0} collects the personal information needed to run the game and keep your progress, as its privacy policy "
      "explains ({1}). Questions about your data? Write to {2}. To withdraw your consent, send a mail to {3}.",
      landscape ? 19 : 21, kInk);
  panel->termsOfServiceToggle = CheckRow(card, "termsOfServiceToggle", landscape ? 298.f : 438.f, w, landscape ? 76.f : 100.f,
                                         "I agree to the Terms of Service. (required)", 21, nullptr);
  panel->protectionPolicyToggle =
      CheckRow(card, "protectionPolicyToggle", landscape ? 376.f : 548.f, w, landscape ? 86.f : 130.f,
               "I agree to the collection and use of my personal information. (required)", 21, nullptr);
  panel->termsOfServiceToggle->onValueChanged.AddListener([panel](bool) { panel->OnClickTermsOfServiceToggle(); });
  panel->protectionPolicyToggle->onValueChanged.AddListener([panel](bool) { panel->OnClickProtectionPolicyToggle(); });
  MainButton(card, panel, landscape ? 472.f : 770.f, kStart, [panel] { panel->OnClickStartPlayingButton(); });
}

// There is one tall layout whatever the orientation, and on a low screen FitCard shrinks it: in a
// room 640 high it is scaled by 550 / 900, about 0.61.
void BuildWorld(rt::GameObject& root) {
  auto* panel = root.AddComponent<ConsentWorld>();
  Vector2 size{580.f, 900.f};
  Card card = Frame(root, panel, size, true, kWelcome, 92.f);
  float w = size.x - 70.f;
  Label(card, "intro", 0.f, 190.f, {w, 120.f},
        "We are glad you are here! Before the first level, please read our Terms of Service and Privacy Policy.", 23,
        kInk);
  rt::ui::Text* terms = nullptr;
  panel->termsOfServiceToggle = CheckRow(card, "termsOfServiceToggle", 330.f, w, 150.f,
                                         "I have read and accept the Terms of Service and the Privacy Policy of {0}.", 22,
                                         &terms);
  panel->termsOfServiceLabel = terms;
  panel->termsOfServiceToggle->onValueChanged.AddListener([panel](bool) { panel->OnValueChangeTermsOfServiceToggle(); });
  Link(card, "termsLink", 0.f, 520.f, w, "Terms of Service", [panel] { panel->OnClickTermsOfSercvicesLink(); });
  Link(card, "privacyLink", 0.f, 566.f, w, "Privacy Policy", [panel] { panel->OnClickPrivacyPolicyLink(); });
  Link(card, "partnersLink", 0.f, 612.f, w, "Advertising partners",
       [panel] { panel->OnClickAdvertisingNetworksAndTheirPartnersLink(); });
  MainButton(card, panel, 770.f, kStart, [panel] { panel->OnClickStartPlayingButton(); });
}

void BuildTargetingAds(rt::GameObject& root) {
  auto* panel = root.AddComponent<ConsentTargetingAds>();
  Vector2 size{580.f, 900.f};
  Card card = Frame(root, panel, size, true, "Personalised ads", 92.f);
  float w = size.x - 70.f;
  panel->termsOfServiceLabel =
      Label(card, "termsOfServiceLabel", 0.f, 186.f, {w, 210.f},
            "{0} and its advertising partners can show you ads that match your interests, using data such as your "
            "device's advertising ID. Switch this off and you will still see ads, only less personal ones.",
            22, kInk);
  auto* toggle = CheckRow(card, "targetingAdsToggle", 420.f, w, 90.f, "Show me personalised ads", 24, nullptr);
  panel->targetingAdsToggle = toggle;
  // The toggle goes along because the handler stores its current state. Show sets the toggle
  // without notifying, so opening the panel does not write the choice back.
  toggle->onValueChanged.AddListener([panel, toggle](bool) { panel->OnClickTargetingAdsToggle(toggle); });
  Link(card, "partnersLink", 0.f, 540.f, w, "Advertising partners",
       [panel] { panel->OnClickAdvertisingNetworksAndTheirPartnersLink(); });
  Link(card, "hereLink", 0.f, 586.f, w, "How we use your data: tap here", [panel] { panel->OnClickHereLink(); });
  // No start panel is passed: the button shows the active look from the beginning and can be
  // pressed whatever the toggle says.
  MainButton(card, nullptr, 770.f, "SAVE", [panel] { panel->OnClickSaveButton(); });
}

void BuildRoot(rt::GameObject& root) {
  auto* canvas = root.AddComponent<rt::ui::Canvas>();
  canvas->sortingOrder = 30000;  // over every screen; the lock indicator alone is higher
  auto* scaler = root.AddComponent<rt::ui::CanvasScaler>();
  scaler->uiScaleMode = rt::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  // The builders' numbers are in units of this design size: the 580 wide card leaves 30 at each
  // side.
  scaler->referenceResolution = {640.f, 1136.f};
  scaler->matchWidthOrHeight = 0.5f;
  root.AddComponent<QVConsent>();
}

}  // namespace

void Register() {
  rt::Prefabs::Register("QVConsent", &BuildRoot);
  // These four names share the portrait layout, so "ConsentEU_AutoRotation" builds the 580 x 900
  // card. The lambdas supply the builders' second argument, as a template is given the root only;
  // they need no capture, since `o` goes into the name alone.
  for (const char* o : {"Portrait", "PortraitUpsideDown", "AutoRotation", "Unknown"}) {
    rt::Prefabs::Register(std::string("ConsentKR_") + o, [](rt::GameObject& r) { BuildKR(r, false); });
    rt::Prefabs::Register(std::string("ConsentEU_") + o, [](rt::GameObject& r) { BuildEU(r, false); });
  }
  rt::Prefabs::Register("ConsentKR_Landscape", [](rt::GameObject& r) { BuildKR(r, true); });
  rt::Prefabs::Register("ConsentEU_Landscape", [](rt::GameObject& r) { BuildEU(r, true); });
  rt::Prefabs::Register("ConsentWorld", &BuildWorld);
  rt::Prefabs::Register("ConsentTargetingAds", &BuildTargetingAds);
}

}  // namespace ConsentPrefabs
