#pragma once
// The drawing backends behind one small interface: SDL's renderer in a window, SDL's software
// renderer on a surface for headless runs, and a null backend that draws nothing. Only the files of
// this folder include SDL.
#include <memory>
#include <string>
#include <vector>

#include "runtime/Math.h"
#include "runtime/draw/DrawList.h"

namespace rt {

class Texture;
class RenderTexture;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  // False for the null backend: nothing needs to be built.
  virtual bool canDraw() const = 0;
  // The screen's size for this frame; a headless surface follows it.
  virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
  // null: the screen. False when the target cannot be drawn to (zero size, no backend copy).
  virtual bool SetTarget(RenderTexture* target) = 0;
  // Pixels from the top-left of the current target.
  virtual void SetViewport(const RectInt& rect) = 0;
  virtual void Clear(const Color& c) = 0;
  virtual void Draw(const DrawBatch& batch, const DrawVertex* vertices, const int* indices) = 0;
  // Reads a rectangle (top-left origin) of the target (null: the screen) as rows from the top.
  virtual bool ReadPixels(RenderTexture* target, const RectInt& rect, std::vector<Color32>& out) = 0;
  virtual void Present() = 0;
  // The texture is gone; drop its copy.
  virtual void Forget(int textureUid) = 0;
  virtual int screenWidth() const = 0;
  virtual int screenHeight() const = 0;
};

std::unique_ptr<Backend> CreateWindowBackend(void* sdlWindow, std::string& error);
std::unique_ptr<Backend> CreateSoftwareBackend(std::string& error);
std::unique_ptr<Backend> CreateNullBackend();

// Image files through SDL_image (PNG in, PNG out). Rows from the top.
bool DecodeImage(const std::uint8_t* data, std::size_t size, int& width, int& height, std::vector<Color32>& topDown);
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<Color32>& topDown);
bool IsPng(const std::uint8_t* data, std::size_t size);
// The frame of PNG bytes, checked without inflating them: the signature, one header first, every chunk
// whole, every critical chunk's checksum, image data and the end chunk. Gives the image's size; false
// for anything else.
bool CheckPngFrame(const std::uint8_t* data, std::size_t size, int& width, int& height);

// TrueType glyphs through SDL_ttf. The handle is the backend's own.
void* OpenRasterFont(const std::string& path, int pixelSize, std::string& error);
void CloseRasterFont(void* font);
void RasterFontMetrics(void* font, int& ascent, int& descent, int& lineSkip);
// A white glyph with its coverage in alpha, rows from the top; false when the font lacks it.
bool RasterGlyph(void* font, char32_t cp, int& width, int& height, int& minX, int& maxY, int& advance,
                 std::vector<Color32>& topDown);

}  // namespace rt
