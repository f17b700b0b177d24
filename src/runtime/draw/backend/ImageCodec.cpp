// PNG in and out through SDL_image, in memory.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "runtime/draw/backend/Backend.h"

namespace rt {

bool DecodeImage(const std::uint8_t* data, std::size_t size, int& width, int& height, std::vector<Color32>& out) {
  if (!data || size == 0) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) return false;
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  if (!loaded) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return false;
  width = rgba->w;
  height = rgba->h;
  out.resize(static_cast<size_t>(width) * height);
  SDL_LockSurface(rgba);
  for (int y = 0; y < height; ++y)
    std::memcpy(&out[static_cast<size_t>(y) * width], static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(width) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

namespace {
size_t WriteToVector(SDL_RWops* ctx, const void* ptr, size_t size, size_t num) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1);
  const auto* p = static_cast<const std::uint8_t*>(ptr);
  out->insert(out->end(), p, p + size * num);
  return num;
}
Sint64 SizeOfVector(SDL_RWops* ctx) { return static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1)->size()); }
Sint64 SeekVector(SDL_RWops* ctx, Sint64, int) { return SizeOfVector(ctx); }
int CloseVector(SDL_RWops* ctx) {
  SDL_FreeRW(ctx);
  return 0;
}
}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<Color32>& pixels) {
  std::vector<std::uint8_t> out;
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) return out;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color32*>(pixels.data()), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return out;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    SDL_FreeSurface(s);
    return out;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->write = WriteToVector;
  rw->size = SizeOfVector;
  rw->seek = SeekVector;
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->close = CloseVector;
  if (IMG_SavePNG_RW(s, rw, 1) != 0) out.clear();
  SDL_FreeSurface(s);
  return out;
}

}  // namespace rt
