#pragma once
// A headless drawing world: a small screen, an orthographic main camera and helpers for solid
// sprites and reading the screen back.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "RuntimeFixture.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/ScreenCapture.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/draw/Texture.h"

class DrawTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    rt::Graphics::Init(rt::GraphicsBackend::Software);
    rt::Screen::SetSize(64, 64);
    dir_ = std::filesystem::temp_directory_path() /
           ("nib-draw-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    rt::Screen::SetSize(640, 960);
    RuntimeTest::TearDown();
  }
  // Sees world x and y in [-size·aspect, size·aspect] × [-size, size].
  rt::Camera* MakeCamera(float size = 1.f, rt::Color background = rt::Color::black()) {
    auto* go = rt::GameObject::Create("cam");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -10});
    auto* cam = go->AddComponent<rt::Camera>();
    cam->orthographicSize = size;
    cam->backgroundColor = background;
    return cam;
  }
  // A solid square sprite of `units` world units (100 pixels per unit).
  rt::SpriteRenderer* MakeSquare(const std::string& name, rt::Color c, rt::Vector3 pos, float units = 1.f, rt::Transform* parent = nullptr) {
    auto* go = rt::GameObject::Create(name, parent);
    go->transform()->SetPosition(pos);
    auto* sr = go->AddComponent<rt::SpriteRenderer>();
    int px = static_cast<int>(units * 100.f);
    sr->SetSprite(rt::Sprite::Create(rt::Texture2D::CreateSolid(px, px, c), rt::Rect(0, 0, static_cast<float>(px), static_cast<float>(px))));
    return sr;
  }
  // Runs a frame with a screenshot and decodes the file (rows from the bottom).
  std::shared_ptr<rt::Texture2D> Screenshot() {
    std::string path = (dir_ / "shot.png").string();
    std::filesystem::remove(path);
    rt::ScreenCapture::CaptureScreenshot(path);
    Frame();
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto t = std::make_shared<rt::Texture2D>(1, 1);
    EXPECT_TRUE(t->LoadImage(bytes)) << "no screenshot at " << path;
    return t;
  }
  static bool Near(rt::Color32 a, rt::Color32 b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol && std::abs(a.a - b.a) <= tol;
  }
  std::filesystem::path dir_;
};
