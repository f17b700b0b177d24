#pragma once
// A clean world with the services layer registered, the resource folder of the build, the desktop host
// answering a chosen country, a recording log, and helpers that click retained-UI controls where they
// are on screen and take headless screenshots into the build folder.
#include <filesystem>
#include <memory>
#include <string>

#include "framework/FrameworkFixture.h"
#include "runtime/Log.h"
#include "runtime/Math.h"
#include "runtime/draw/Texture.h"

namespace rt {
class GameObject;
}

class ServicesTest : public FrameworkTest {
 public:
  void SetUp() override;
  void TearDown() override;

  // The screen centre of a UI object's rectangle (overlay canvases: world units are screen pixels).
  static rt::Vector2 ScreenCentre(rt::GameObject* uiObject);
  // A press and a release at the point, a frame each.
  static void Click(rt::Vector2 point);
  // Clicks the centre of the object.
  static void ClickOn(rt::GameObject* uiObject);
  // Presses and releases a key, a frame each.
  static void PressKey(int keyCode);
  // Draws the next frame headless, writes it to <build>/screenshots/services/<name>.png and reads it back.
  std::shared_ptr<rt::Texture2D> Screenshot(const std::string& name);
  static std::filesystem::path ScreenshotFolder();
  // Every information line reaches the engine log from now on (the logger's start, which reads the
  // stored user level, has run first).
  static void EnableLocalLog();
  // The number of distinct colours (to 1/16 per channel) in the image.
  static int DistinctColours(const rt::Texture2D& image);

  std::unique_ptr<rt::LogCapture> log;
};
