/*
 * Owns the single SDL window and passes its events on. Open starts SDL's video and event
 * subsystems and creates the window, PumpEvents drains the queue once per call, and Close undoes
 * both steps. Focus, quit and size changes are applied to Application and Screen before the
 * listeners see the same event.
 */
#include "runtime/platform/Window.h"

#include <SDL.h>

#include <vector>

#include "runtime/Application.h"
#include "runtime/draw/Screen.h"

namespace rt {
namespace {

struct WindowState {
  SDL_Window* window = nullptr;
  std::vector<std::pair<int, std::function<void(const void*)>>> listeners;
  int nextId = 1;
};

WindowState& S() {
  static WindowState s;
  return s;
}

}  // namespace

bool Window::Open(const std::string& title, int width, int height, std::string& error) {
  auto& s = S();
  // A second Open succeeds without applying the new title or size.
  if (s.window) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return false;
  }
  s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!s.window) {
    error = SDL_GetError();
    // Balances the SDL_InitSubSystem above, as SDL counts initialisations per subsystem.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  Screen::FollowWindowShape(width, height);
  return true;
}

// Listeners stay registered across a close and hear the events of the next window.
void Window::Close() {
  auto& s = S();
  if (!s.window) return;
  SDL_DestroyWindow(s.window);
  s.window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::IsOpen() { return S().window != nullptr; }

// In SDL's window coordinates, which on a high-DPI display can be fewer than the drawable's
// pixels; 0 without a window.
int Window::width() {
  int w = 0, h = 0;
  if (S().window) SDL_GetWindowSize(S().window, &w, &h);
  return w;
}

int Window::height() {
  int w = 0, h = 0;
  if (S().window) SDL_GetWindowSize(S().window, &w, &h);
  return h;
}

float Window::dpi() {
  auto& s = S();
  if (!s.window) return 0.f;
  float ddpi = 0.f;
  int display = SDL_GetWindowDisplayIndex(s.window);
  if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0) return 0.f;
  return ddpi > 0.f ? ddpi : 0.f;
}

void Window::PumpEvents() {
  auto& s = S();
  if (!s.window) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) Application::Quit();
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Application::Focus(true);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Application::Focus(false);
      // A resized window is a screen of a new size, and perhaps of a new orientation.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        Screen::SetSize(e.window.data1, e.window.data2);
        Screen::FollowWindowShape(e.window.data1, e.window.data2);
      }
    }
    // Iterating over a copy lets a listener add or remove listeners. One removed during an event
    // still receives that event; one added starts with the next.
    auto listeners = s.listeners;
    for (auto& [id, l] : listeners) l(&e);
  }
}

int Window::AddEventListener(std::function<void(const void*)> listener) {
  auto& s = S();
  // Ids start at 1 and are not reused after removal, so an old id cannot remove a newer listener.
  int id = s.nextId++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

void Window::RemoveEventListener(int id) {
  std::erase_if(S().listeners, [id](auto& p) { return p.first == id; });
}

void* Window::NativeHandle() { return S().window; }

}  // namespace rt
