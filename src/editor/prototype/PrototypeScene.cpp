/*
 * Sets up the prototype scene entirely in code. RegisterTemplates names the builders for cells and
 * blocks, and Register adds the scene itself, whose callback makes the camera, the ZVXSetting
 * object and the ZVXBoard object. FitBoard sits on the camera and works out its size again in each
 * LateUpdate, so the view follows the window's shape and the board's size.
 */
#include "editor/prototype/PrototypeScene.h"

#include <algorithm>

#include "editor/prototype/ZVXBlock.h"
#include "editor/prototype/ZVXBoard.h"
#include "editor/prototype/ZVXCell.h"
#include "editor/prototype/ZVXSetting.h"
#include "framework/pool/QVRecycler.h"
#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/SceneManager.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/physics/Collider.h"

namespace PrototypeScene {
namespace {

// Keeps the whole board in view, with half a cell around it, in a tall window as in a wide one.
class FitBoard : public rt::Behaviour {
  RT_COMPONENT(FitBoard, rt::Behaviour, "ZVXFitBoard")

 public:
  void LateUpdate() override {
    rt::Camera* cam = gameObject()->GetComponent<rt::Camera>();
    if (!cam || !ZVXSetting::Instance()) return;
    const float pitch = ZVXCFG::CellSize() + ZVXCFG::CellPadding();
    // One cell more than the board has, halved: 9 columns at a pitch of 1 give 5, which is 4.5 for
    // the board and 0.5 around it.
    const float halfW = 0.5f * pitch * static_cast<float>(ZVXCFG::Width() + 1);
    const float halfH = 0.5f * pitch * static_cast<float>(ZVXCFG::Height() + 1);
    const float aspect = cam->aspect() > 0.f ? cam->aspect() : 1.f;
    // The orthographic size is half the view's height, so the half width is divided by the aspect:
    // with both halves 5 and an aspect of 0.5, the size is 10.
    cam->orthographicSize = std::max(halfH, halfW / aspect);
  }
};

void BuildCell(rt::GameObject& root) {
  root.AddComponent<QVRecycler>();
  root.AddComponent<rt::BoxCollider>();
  rt::GameObject* bg = rt::GameObject::Create("background", root.transform());
  auto* sprite = bg->AddComponent<rt::SpriteRenderer>();
  sprite->SetSprite("editor", "editor_prototype_cell");
  auto* cell = root.AddComponent<ZVXCell>();
  cell->background = sprite;
}

void BuildBlock(rt::GameObject& root) {
  root.AddComponent<QVRecycler>();
  rt::GameObject* view = rt::GameObject::Create("view", root.transform());
  auto* sprite = view->AddComponent<rt::SpriteRenderer>();
  // Has to come before the scale below, which is worked out from the sprite: 200 pixels at 100 a
  // unit are 2 units wide, and 100 / 200 * 0.9 = 0.45 brings them to 0.9.
  sprite->SetSprite("editor", "editor_prototype_block");
  sprite->sortingOrder = 1;
  // 0.9 of a unit cell, whatever the sprite's pixels.
  if (const auto& s = sprite->sprite())
    view->transform()->SetLocalScale({s->pixelsPerUnit() / s->rect().width * 0.9f, s->pixelsPerUnit() / s->rect().height * 0.9f, 1.f});
  root.AddComponent<ZVXBlock>();
}

void BuildScene() {
  rt::GameObject* camObject = rt::GameObject::Create("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform()->SetLocalPosition({0.f, 0.f, -10.f});
  auto* cam = camObject->AddComponent<rt::Camera>();
  cam->orthographic = true;
  // Only a starting value; FitBoard replaces it once ZVXSetting has an instance.
  cam->orthographicSize = 5.5f;
  camObject->AddComponent<FitBoard>();
  cam->backgroundColor = rt::Color(0.08f, 0.1f, 0.16f, 1.f);
  rt::GameObject::Create("ZVXSetting")->AddComponent<ZVXSetting>();
  rt::GameObject::Create("ZVXBoard")->AddComponent<ZVXBoard>();
}

}  // namespace

void RegisterTemplates() {
  // The pool finds templates by their lower-cased names.
  rt::Prefabs::Register("zvxcell", &BuildCell);
  rt::Prefabs::Register("zvxblock", &BuildBlock);
}

void Register() {
  RegisterTemplates();
  rt::SceneManager::Register(kName, [](rt::Scene) { BuildScene(); });
}

}  // namespace PrototypeScene
