// PNG in and out through SDL_image, in memory.
#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cstring>

#include "runtime/draw/backend/Backend.h"

namespace rt {

// Converts between PNG bytes and Color32 pixels in memory, and checks a PNG's structure without
// decompressing it. DecodeImage takes what SDL_image can load and hands back tightly packed rows,
// top row first. CheckPngFrame walks the chunks from the signature to IEND and reads the size on
// its way. EncodePng gives SDL_image a small write stream whose callbacks append to a vector.
bool DecodeImage(const std::uint8_t* data, std::size_t size, int& width, int& height, std::vector<Color32>& out) {
  if (!data || size == 0) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) return false;
  // The 1 makes SDL_image close the stream, also when loading fails, so there is nothing to free
  // on the early return.
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  if (!loaded) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return false;
  width = rgba->w;
  height = rgba->h;
  out.resize(static_cast<size_t>(width) * height);
  SDL_LockSurface(rgba);
  // Rows are copied one by one because the surface's pitch may be larger than width * 4.
  for (int y = 0; y < height; ++y)
    std::memcpy(&out[static_cast<size_t>(y) * width], static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(width) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

}  // namespace

bool IsPng(const std::uint8_t* data, std::size_t size) {
  return data && size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

// Width and height are written as soon as IHDR is read, so they may be set even when a later chunk
// makes the result false.
bool CheckPngFrame(const std::uint8_t* data, std::size_t size, int& width, int& height) {
  if (!IsPng(data, size)) return false;
  std::size_t at = sizeof kPngSignature;
  bool header = false, imageData = false;
  while (at + 12 <= size) {
    const std::uint32_t length = BigEndian32(data + at);
    // The loop condition guarantees 12 bytes from here, so size - at - 12 cannot wrap below zero.
    if (length > 0x7fffffffu || length > size - at - 12) return false;  // a chunk cut off or claiming too much
    const std::uint8_t* type = data + at + 4;
    const std::uint8_t* body = type + 4;
    // The checksum covers the type and the body. As the decoder does, only a critical chunk (its type
    // in capitals) must match: a damaged ancillary one is left out of the image.
    const bool critical = (type[0] & 0x20) == 0;
    if (critical && crc32(crc32(0L, Z_NULL, 0), type, length + 4) != BigEndian32(body + length)) return false;
    const bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
    if (isHeader != !header) return false;  // IHDR first, and only once
    if (isHeader) {
      if (length != 13) return false;
      const std::uint32_t w = BigEndian32(body), h = BigEndian32(body + 4);
      if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
      width = static_cast<int>(w);
      height = static_cast<int>(h);
      header = true;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      imageData = true;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      // The walk stops at IEND; bytes behind it are not looked at.
      return imageData && length == 0;
    }
    // The 12 is length, type and checksum at 4 bytes each. After the signature, a 13-byte IHDR
    // moves the position from 8 to 33.
    at += 12 + length;
  }
  return false;  // no end chunk
}

namespace {
size_t WriteToVector(SDL_RWops* ctx, const void* ptr, size_t size, size_t num) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1);
  const auto* p = static_cast<const std::uint8_t*>(ptr);
  out->insert(out->end(), p, p + size * num);
  return num;
}
Sint64 SizeOfVector(SDL_RWops* ctx) { return static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1)->size()); }
// Writes only append, so the position is the end whatever offset is asked for.
Sint64 SeekVector(SDL_RWops* ctx, Sint64, int) { return SizeOfVector(ctx); }
int CloseVector(SDL_RWops* ctx) {
  SDL_FreeRW(ctx);
  return 0;
}
}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<Color32>& pixels) {
  std::vector<std::uint8_t> out;
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) return out;
  // The surface borrows the caller's pixels without copying, so it must not outlive this call.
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
  // Closes the stream through CloseVector in either case; on failure the bytes written so far are
  // dropped, so empty means no image.
  if (IMG_SavePNG_RW(s, rw, 1) != 0) out.clear();
  SDL_FreeSurface(s);
  return out;
}

}  // namespace rt
