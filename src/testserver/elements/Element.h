#pragma once
// What the commands ask of an element (a component; the transform stands for its object): its path, its
// rectangle on the screen, whether it is displayed, enabled and selected, its class names, and the
// members the inspection tables of the type registry let the server read or call by name. Nothing is
// read or called that a table does not list.
#include <string>

#include "runtime/Math.h"
#include "runtime/data/Result.h"

namespace rt {
class Component;
class Camera;
}  // namespace rt

namespace QXH {

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
};

struct Element {
  // "/Root/Parent/Name", then ":" and the class short name for a component other than the transform
  // (only the colon when that name is the object's).
  static std::string ConstructXPath(const rt::Component* element);
  // In screen pixels, origin at the top-left: a UI rectangle from its top-left to its bottom-right
  // corner; a renderer from its bounds' lower to upper corner (so its height is negative); anything else
  // a point at its position.
  static ScreenRect ConstructScreenRect(const rt::Component* element);
  // The camera an element is seen through: a UI rectangle's canvas camera (screen-space-camera and
  // world-space canvases), otherwise the camera of the screen that holds the object, else the topmost
  // camera that draws the object's layer and has it in view (the board's), else the main camera;
  // none for an overlay canvas, whose corners are already in pixels.
  static rt::Camera* CameraFor(const rt::Component* element);
  static std::string GetName(const rt::Component* element);
  static std::string GetClassName(const rt::Component* element);
  static bool DetermineDisplayed(const rt::Component* element);
  static bool GetEnabled(const rt::Component* element);
  static bool GetSelected(const rt::Component* element);
  static rt::data::Result<std::string> ReflectProperty(const rt::Component* element, const std::string& name);
  static rt::data::Result<std::string> ReflectMethod0(rt::Component* element, const std::string& name);
};

}  // namespace QXH
