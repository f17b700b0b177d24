/*
 * Builds the lesson overlay's object tree in code and fits each message to its balloon. Build
 * makes the scene member with its camera, adds the TutorialOverlayHandler, then hangs curtain,
 * outline, board, buttons and hand under "form", storing the parts in the handler as it goes. The
 * parts start clear or inactive, so a fresh overlay shows nothing until the handler brings them
 * in. Taps travel the other way, from UI items back to the handler. FitMessage works apart from
 * Build and needs only a text mesh.
 */
#include "tutorial/overlay/TutorialOverlayPrefab.h"

#include <algorithm>
#include <string>

#include "engine/DashBound.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "screens/scene/SceneMember.h"
#include "screens/scene/ScreenCatalog.h"
#include "screens/widgets/TileSlicedSprite.h"
#include "tutorial/overlay/TutorialCurtain.h"
#include "tutorial/overlay/TutorialOverlayHandler.h"

using rt::GameObject;
using rt::Vector3;

namespace TutorialOverlayPrefab {

namespace {

constexpr const char* kAtlas = "tutorial";
constexpr float kPixel = 0.01f;  // local units per atlas pixel at scale 1

// Draw order inside the overlay's camera.
enum Order { kCurtainOrder = 0, kOutlineOrder = 1, kBalloonOrder = 2, kGuideOrder = 3, kTextOrder = 4, kButtonOrder = 5, kHandOrder = 10 };

// The position is in the parent's space, so a part placed under "board" or "form" moves with it.
GameObject* Child(GameObject* parent, const char* name, Vector3 local) {
  GameObject* go = GameObject::Create(name, parent->transform());
  go->transform()->SetLocalPosition(local);
  return go;
}

// Does nothing when the object has no renderer, so the call must come after the renderer is added;
// an earlier call would lose the order without a sign.
void SetOrder(GameObject* go, int order) {
  if (auto* r = go->GetComponent<rt::Renderer>()) r->sortingOrder = order;
}

// A sprite of the atlas drawn `width` units wide.
rt::tk::Sprite* SizedSprite(GameObject* go, const std::shared_ptr<const rt::tk::SpriteCollection>& atlas, const char* name,
                            float width, int order) {
  auto* sprite = go->AddComponent<rt::tk::Sprite>();
  sprite->SetSprite(atlas, name);
  // Measures the untrimmed size, so empty margins cut off in the atlas still count towards the
  // width. One factor for both axes keeps the proportions: a picture 1.6 wide asked to be 3.2 gets
  // a scale of 2. Without a definition or a width the scale stays as it was, which also avoids a
  // division by zero.
  if (const rt::tk::SpriteDefinition* def = sprite->CurrentSprite(); def && def->untrimmedSize().x > 0.f) {
    const float k = width / def->untrimmedSize().x;
    sprite->SetScale({k, k, 1.f});
  }
  SetOrder(go, order);
  return sprite;
}

// A button of the row: its picture, a box the size of the picture and a UI item that calls the overlay.
GameObject* Button(GameObject* row, const std::shared_ptr<const rt::tk::SpriteCollection>& atlas, const char* name,
                   const char* sprite, float x, TutorialOverlayHandler* overlay, void (TutorialOverlayHandler::*onClick)()) {
  GameObject* go = Child(row, name, {x, 0.f, 0.f});
  SizedSprite(go, atlas, sprite, 3.2f, kButtonOrder);
  auto* box = go->AddComponent<rt::BoxCollider>();
  // The width repeats the 3.2 given to SizedSprite, while the height is fixed; the box therefore
  // matches pictures 2.5 times as wide as high. Change both numbers together.
  box->size = {3.2f, 1.28f, 0.2f};
  auto* item = go->AddComponent<rt::tk::UIItem>();
  item->isHoverEnabled = false;
  // The click handler holds a Ref instead of the bare pointer and checks it at each click, so a
  // click that finds no overlay does nothing.
  rt::Ref<TutorialOverlayHandler> owner(overlay);
  item->OnClick.Add([owner, onClick](rt::tk::UIItem*) {
    if (TutorialOverlayHandler* o = owner.get()) (o->*onClick)();
  });
  go->SetActive(false);
  return go;
}

}  // namespace

GameObject* Build(rt::Transform* root, const std::string& name, Vector3 position) {
  SceneMember::Layout layout;
  layout.position = position;
  layout.cameraDepth = kCameraDepth;
  layout.orthographicSize = kOrthographicSize;
  layout.cameraDistance = kCameraDistance;
  GameObject* member = SceneMember::Build(root, name, layout);
  // Added before the parts are built, because the buttons and the curtain's tap bind to this
  // instance.
  auto* overlay = member->AddComponent<TutorialOverlayHandler>();
  overlay->cam = SceneMember::CameraOf(member);
  auto atlas = rt::tk::SpriteCollection::Load(kAtlas);

  // The content sits 0.5 up; the curtain's own y of -0.5 cancels that and keeps it centred on the
  // member. Along z, smaller values are nearer the camera: curtain 2, outline 0.5, board -1,
  // buttons -3, hand -4.
  GameObject* form = Child(member, "form", {0.f, 0.5f, 0.f});
  overlay->form = form->transform();

  // The curtain: black, transparent until a phase fades it in, with the collider in front of the game.
  // (Renderers are added here, not left to the components' Awake: the main scene wakes its objects only
  // once it is built.)
  GameObject* curtain = Child(form, "curtain", {0.f, -0.5f, 2.f});
  curtain->AddComponent<rt::MeshFilter>();
  // A material made for this curtain alone, so changing its alpha affects no other object.
  auto material = std::make_shared<rt::Material>("TutorialCurtain");
  material->SetColorValue({0.f, 0.f, 0.f, 0.f});
  curtain->AddComponent<rt::MeshRenderer>()->SetSharedMaterial(material);
  auto* dim = curtain->AddComponent<TutorialCurtain>();
  SetOrder(curtain, kCurtainOrder);
  auto* box = curtain->AddComponent<rt::BoxCollider>();
  // Taken from the curtain component, so the size is written in one place. It is copied once:
  // changing the area later does not resize the box.
  box->size = {dim->area.x, dim->area.y, 0.2f};
  auto* anyTap = curtain->AddComponent<rt::tk::UIItem>();
  anyTap->isHoverEnabled = false;
  rt::Ref<TutorialOverlayHandler> owner(overlay);
  anyTap->OnClick.Add([owner](rt::tk::UIItem*) {
    if (TutorialOverlayHandler* o = owner.get()) o->OnClickAny();
  });
  overlay->curtain = curtain;

  // The outline: the board's dashes in a material of its own, so fading it leaves the board's outline be.
  GameObject* outline = Child(form, "bound", {0.f, 0.f, 0.5f});
  outline->AddComponent<rt::MeshFilter>();
  outline->AddComponent<rt::MeshRenderer>();
  auto* bound = outline->AddComponent<DashBound>();
  auto dashes = std::make_shared<rt::Material>(*DashBound::SharedMaterial());
  dashes->name = "TutorialBound";
  dashes->SetColorValue({1.f, 0.93f, 0.55f, 0.f});
  SetOrder(outline, kOutlineOrder);
  overlay->bound = bound;
  overlay->outlineMaterial = dashes;

  // The message board: the guide on the left, her balloon with the text on the right.
  GameObject* board = Child(form, "board", {0.f, -8.f, -1.f});
  overlay->board = board->transform();
  GameObject* balloon = Child(board, "balloon", {1.7f, 0.f, 0.f});
  auto* balloonBG = balloon->AddComponent<TileSlicedSprite>();
  balloonBG->SetSprite(atlas, "tut_balloon");
  balloonBG->SetBorder(0.375f, 0.375f, 0.375f, 0.375f);
  // The sliced sprite is sized in atlas pixels, hence the division: 13.6 by 4.6 units become 1360
  // by 460 pixels.
  balloonBG->SetDimensions({kBalloonWidth / kPixel, kBalloonHeight / kPixel});
  balloonBG->SetAnchor(rt::tk::Anchor::MiddleCenter);
  balloonBG->SetColor({1.f, 1.f, 1.f, 0.f});
  SetOrder(balloon, kBalloonOrder);
  overlay->balloonBG = balloonBG;
  // The balloon's left edge lies at -6.8, half its width, so the tail at -7 sits on the edge
  // facing the guide.
  GameObject* tail = Child(balloon, "tail", {-7.f, -0.6f, 0.f});
  SizedSprite(tail, atlas, "tut_balloon_tail", 0.9f, kBalloonOrder)->SetColor({1.f, 1.f, 1.f, 0.f});
  GameObject* guide = Child(board, "character", {-6.9f, -0.3f, 0.f});
  overlay->character = SizedSprite(guide, atlas, "redhood_normal", 4.2f, kGuideOrder);
  overlay->character->SetColor({1.f, 1.f, 1.f, 0.f});
  // Shares the balloon's x, so text anchored at its middle is centred in it. It hangs under the
  // board, not the balloon, and slightly nearer the camera.
  GameObject* text = Child(board, "msg", {1.7f, 0.f, -0.1f});
  auto* msg = text->AddComponent<rt::tk::TextMesh>();
  msg->SetFont(rt::tk::RuntimeFont::Get("Bold"));
  msg->SetAnchor(rt::tk::Anchor::MiddleCenter);
  msg->SetAlignment(rt::tk::TextAlignment::Center);
  msg->SetScale({kMessageScale, kMessageScale, 1.f});
  msg->SetColorValue({0.42f, 0.2f, 0.1f, 0.f});
  msg->Commit();
  SetOrder(text, kTextOrder);
  overlay->msg = msg;
  board->SetActive(false);

  // The button row.
  GameObject* row = Child(form, "buttons", {0.f, 0.f, -3.f});
  // The row object stays active; its three buttons start inactive and are shown one by one.
  overlay->buttons = row;
  // Skip and done start at the same x. Next and done call OnClickAny just as a tap on the curtain
  // does; skip alone has a handler of its own.
  overlay->skipBtn = Button(row, atlas, "skip", "tut_btn_skip", 4.f, overlay, &TutorialOverlayHandler::OnClickSkip);
  overlay->nextBtn = Button(row, atlas, "next", "tut_btn_next", kNextButtonX, overlay, &TutorialOverlayHandler::OnClickAny);
  overlay->doneBtn = Button(row, atlas, "done", "tut_btn_done", 4.f, overlay, &TutorialOverlayHandler::OnClickAny);

  // The hand, in front of everything.
  GameObject* hand = Child(form, "hand", {0.f, 0.f, -4.f});
  overlay->hand = SizedSprite(hand, atlas, "tut_hand", 2.2f, kHandOrder);
  hand->SetActive(false);

  // Far enough for the content plane and the nearest layers in front of it.
  if (overlay->cam) overlay->cam->farClipPlane = kCameraDistance + 20.f;
  return member;
}

void Register() { ScreenCatalog::Add(ScreenCatalog::Root::UIOverlay, TutorialOverlayHandler::kOverlayName, &Build); }

// Wraps at full scale first and shrinks afterwards, so the scale drops only when wrapping was not
// enough. A null mesh is ignored.
void FitMessage(rt::tk::TextMesh* msg, std::string_view text) {
  if (!msg) return;
  // Undoes the shrink a previous message may have left; otherwise this one would be measured at
  // the wrong scale.
  msg->SetScale({kMessageScale, kMessageScale, 1.f});
  auto width = [msg](std::string_view line) { return msg->GetMeshDimensionsForString(line).x; };
  // Greedy wrapping of each line at its blanks.
  std::string out;
  size_t start = 0;
  // The comparison includes the end so that an empty text, or the empty line after a final
  // newline, still gets its pass; the break below ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    std::string current;
    size_t at = 0;
    while (at <= line.size()) {
      size_t blank = line.find(' ', at);
      if (blank == std::string_view::npos) blank = line.size();
      std::string_view word = line.substr(at, blank - at);
      // Repeated blanks inside a line survive, since the empty word between them is joined too;
      // blanks at the start are dropped because current is still empty.
      std::string tried = current.empty() ? std::string(word) : current + " " + std::string(word);
      // A word that is first on its line is taken whatever its width, so no word is split and no
      // empty line is added. If current measures 11 and the next word would make it 13.2, the line
      // closes at 11 and the word opens the next.
      if (!current.empty() && width(tried) > kBalloonTextWidth) {
        out += current + "\n";
        current = std::string(word);
      } else {
        current = std::move(tried);
      }
      at = blank + 1;
    }
    out += current;
    if (end == text.size()) break;
    out += "\n";
    start = end + 1;
  }
  const rt::Vector2 size = msg->GetMeshDimensionsForString(out);
  // The tighter of the two limits wins, and 1 caps it so that text never grows. A block 16 wide
  // and 3 high gives 0.8 and 1.3, so the scale becomes 1.75 × 0.8 = 1.4. The zero checks cover
  // text without extent.
  const float shrink = std::min({1.f, size.x > 0.f ? kBalloonTextWidth / size.x : 1.f,
                                 size.y > 0.f ? kBalloonTextHeight / size.y : 1.f});
  if (shrink < 1.f) msg->SetScale({kMessageScale * shrink, kMessageScale * shrink, 1.f});
  msg->SetText(out);
}

}  // namespace TutorialOverlayPrefab
