// Glyph bitmaps from TrueType files through SDL_ttf.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>

#include "runtime/draw/backend/Backend.h"

namespace rt {

// Opens TrueType fonts with SDL_ttf and turns single characters into cropped RGBA bitmaps with
// their metrics. The font travels as an opaque pointer: OpenRasterFont makes it, the metric and
// glyph functions cast it back without a null check, and CloseRasterFont ends its life. The
// library is started on the first open, and a size of zero or less becomes 16.
void* OpenRasterFont(const std::string& path, int pixelSize, std::string& error) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = TTF_GetError();
    return nullptr;
  }
  TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize > 0 ? pixelSize : 16);
  if (!f) error = TTF_GetError();
  return f;
}

void CloseRasterFont(void* font) {
  // A font must not be closed once SDL_ttf has shut down, so a late call then does nothing.
  if (font && TTF_WasInit()) TTF_CloseFont(static_cast<TTF_Font*>(font));
}

void RasterFontMetrics(void* font, int& ascent, int& descent, int& lineSkip) {
  auto* f = static_cast<TTF_Font*>(font);
  ascent = TTF_FontAscent(f);
  descent = TTF_FontDescent(f);
  lineSkip = TTF_FontLineSkip(f);
}

bool RasterGlyph(void* font, char32_t cp, int& width, int& height, int& minX, int& maxY, int& advance, std::vector<Color32>& out) {
  auto* f = static_cast<TTF_Font*>(font);
  // False means there is no bitmap to use; a blank glyph returns true with zero size and a valid
  // advance.
  if (!TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp))) return false;
  int maxX = 0, minY = 0;
  if (TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minX, &maxX, &minY, &maxY, &advance) != 0) return false;
  width = height = 0;
  out.clear();
  if (maxX <= minX || maxY <= minY) return true;  // a blank glyph (space)
  SDL_Surface* s = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
  if (!s) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return false;
  // The rendered surface spans the font's whole line height; crop it to the glyph's box.
  int ascent = TTF_FontAscent(f);
  // With ascent 20, maxY 15 and minY -4, the copy starts at row 5 and takes 19 rows. A negative
  // minX starts at column 0.
  int x0 = std::max(0, minX), y0 = std::max(0, ascent - maxY);
  width = std::min(maxX - minX, rgba->w - x0);
  height = std::min(maxY - minY, rgba->h - y0);
  if (width <= 0 || height <= 0) {
    width = height = 0;
    SDL_FreeSurface(rgba);
    return true;
  }
  out.resize(static_cast<size_t>(width) * height);
  SDL_LockSurface(rgba);
  for (int y = 0; y < height; ++y)
    std::memcpy(&out[static_cast<size_t>(y) * width],
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y0 + y) * rgba->pitch + static_cast<size_t>(x0) * 4,
                static_cast<size_t>(width) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace rt
