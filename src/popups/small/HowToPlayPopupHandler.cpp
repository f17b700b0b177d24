/*
 * Steps through a few pages of picture and caption that Build makes all at once. The arrows ask
 * UpdatePage for a neighbouring page; it settles pageIndex and then switches pages, dots and
 * arrows to agree with it. Build fills pages and dotsOn in the same order, so one index serves
 * both.
 */
#include "popups/small/HowToPlayPopupHandler.h"

#include <algorithm>
#include <array>

#include "app/root/Director.h"
#include "framework/sound/QVSoundHelper.h"
#include "popups/small/SmallKit.h"
#include "runtime/GameObject.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/UIItem.h"
#include "screens/scene/Scene.h"

RT_MESSAGES(HowToPlayPopupHandler, {"DoDataExchange", &HowToPlayPopupHandler::DoDataExchange},
            {"OnEnterPopup", &HowToPlayPopupHandler::OnEnterPopup}, {"OnLeavePopup", &HowToPlayPopupHandler::OnLeavePopup},
            {"OnEscape", &HowToPlayPopupHandler::OnEscape}, {"OnClickNext", &HowToPlayPopupHandler::OnClickNext},
            {"OnClickPrev", &HowToPlayPopupHandler::OnClickPrev}, {"OnClickOk", &HowToPlayPopupHandler::OnClickOk},
            {"OnClickClose", &HowToPlayPopupHandler::OnClickClose});

namespace {

struct Page {
  const char* picture;
  const char* key;
  const char* english;
};
// Build makes a page and a pair of dots from each entry and spaces the dots by the array's size,
// so a new page needs only an entry and a larger count here.
constexpr std::array<Page, 4> kPages = {{
    {"howto_link", "howto_page1", "Link three or more cookies\nof one colour to clear them."},
    {"howto_special", "howto_page2", "Link five or more and a\nspecial cookie is left behind!"},
    {"howto_goals", "howto_page3", "Reach every goal before\nyou run out of moves."},
    {"howto_boosters", "howto_page4", "Stuck? Boosters smash, swap\nand clear cookies for you."},
}};

}  // namespace

void HowToPlayPopupHandler::Awake() { Director::InspectPublicField(this); }

// Each entry starts at the first page, whatever page was showing before.
void HowToPlayPopupHandler::OnEnterPopup(const rt::Any&) {
  pageIndex = 0;
  UpdatePage(0);
}

void HowToPlayPopupHandler::OnEscape() { Scene::ClosePopup(kName); }

// Asks for the next page without a check of its own, since UpdatePage keeps the index in range:
// from page index 3 of four, a request for 4 stays at 3.
void HowToPlayPopupHandler::OnClickNext(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  UpdatePage(pageIndex + 1);
}

void HowToPlayPopupHandler::OnClickPrev(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  UpdatePage(pageIndex - 1);
}

void HowToPlayPopupHandler::OnClickOk(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName);
}

void HowToPlayPopupHandler::OnClickClose(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName);
}

void HowToPlayPopupHandler::UpdatePage(int index) {
  // Signed, so that an empty list gives -1 instead of wrapping round. The max below then keeps the
  // clamp's bounds in order, pageIndex becomes 0, and both arrows are hidden.
  const int last = static_cast<int>(pages.size()) - 1;
  // Past either end there is no page to show: stay on the end one.
  pageIndex = std::clamp(index, 0, std::max(0, last));
  for (int i = 0; i <= last; ++i) PopupKit::Show(pages[static_cast<std::size_t>(i)], i == pageIndex);
  for (std::size_t i = 0; i < dotsOn.size(); ++i) PopupKit::Show(dotsOn[i], static_cast<int>(i) == pageIndex);
  // Of four pages, index 0 shows only the forward arrow, index 3 only the back one, and those
  // between show both.
  PopupKit::Show(prevButton, pageIndex > 0);
  PopupKit::Show(nextButton, pageIndex < last);
}

rt::GameObject* HowToPlayPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  PopupKit::Frame f = PopupKit::Member(root, name, position, PopupAnimation::DIRECTION::UP, PopupAnimation::DIRECTION::DOWN);
  auto* h = f.member->AddComponent<HowToPlayPopupHandler>();
  rt::Transform* form = f.form->transform();
  rt::GameObject* target = f.member;
  PopupKit::Sliced(form, "panel", "popup_panel", {520.f, 660.f}, {0.f, 0.f, 0.3f});
  SmallKit::Header(form, "howto_title", "How to Play", 3.05f);
  PopupKit::IconButton(form, "close", "btn_close", {2.3f, 2.8f, -0.2f}, 0.9f, target, "OnClickClose");

  rt::GameObject* pageRoot = rt::GameObject::Create("pages", form);
  const float dotPitch = 0.34f;
  // Centres the row of dots on x 0: four dots span 3 * 0.34 = 1.02, so they stand at -0.51, -0.17,
  // 0.17 and 0.51.
  const float firstDot = -dotPitch * static_cast<float>(kPages.size() - 1) / 2.f;
  for (std::size_t i = 0; i < kPages.size(); ++i) {
    rt::GameObject* page = rt::GameObject::Create("page" + std::to_string(i + 1), pageRoot->transform());
    SmallKit::Sprite(page->transform(), "picture", kPages[i].picture, {0.f, 1.15f, -0.1f}, 1.05f);
    SmallKit::Label(page->transform(), "caption", kPages[i].key, kPages[i].english, {0.f, -0.85f, -0.1f}, 0.34f,
                    PopupKit::kInk, true, false, 4.6f);
    h->pages.push_back(page);
    const float x = firstDot + dotPitch * static_cast<float>(i);
    // The unlit dot stays on the form throughout. The lit one lies at the same x and y, just in
    // front of it, and is the only one of the pair kept for UpdatePage to switch.
    SmallKit::Sprite(form, "dot" + std::to_string(i + 1), "dot_off", {x, -1.75f, -0.1f});
    h->dotsOn.push_back(SmallKit::Sprite(form, "dotOn" + std::to_string(i + 1), "dot_on", {x, -1.75f, -0.15f})->gameObject());
  }
  h->prevButton = SmallKit::IconButton(form, "btnPrev", "arrow_left", {-1.85f, -2.55f, -0.1f}, 0.95f, target, "OnClickPrev")->gameObject();
  h->nextButton = SmallKit::IconButton(form, "btnNext", "arrow_right", {1.85f, -2.55f, -0.1f}, 0.95f, target, "OnClickNext")->gameObject();
  SmallKit::Button(form, "btnOk", "btn_green", {220.f, 110.f}, {0.f, -2.55f, -0.1f}, "popup_ok", "OK", target, "OnClickOk");
  // The pages all stand in the same place, so this leaves just the first showing before the popup
  // is entered. It comes last because it needs the pages, the dots and both arrows.
  h->UpdatePage(0);
  return f.member;
}
