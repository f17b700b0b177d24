#pragma once
// The desktop window. Only files under runtime/platform and the drawing backends include SDL.
#include <functional>
#include <string>

namespace rt {

class Window {
 public:
  // Opens a window; false (with the reason) when there is no display.
  static bool Open(const std::string& title, int width, int height, std::string& error);
  static void Close();
  static bool IsOpen();
  static int width();
  static int height();
  // The display's dots per inch, or 0 when the system does not say.
  static float dpi();
  // Handles pending window events: close requests quit, focus changes reach every behaviour.
  static void PumpEvents();
  // Runtime modules (input, drawing) receive every raw event; the pointer is an SDL_Event.
  static int AddEventListener(std::function<void(const void* sdlEvent)> listener);
  static void RemoveEventListener(int id);
  // The SDL_Window*, for the drawing backend.
  static void* NativeHandle();
};

}  // namespace rt
