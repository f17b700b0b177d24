/*
 * Keeps texture pixels in memory as rows from the bottom, while images decode and encode as rows
 * from the top, so loading and saving flip them. A deferred image leaves pixels_ empty and holds
 * its bytes in deferred_ until Realized decodes them; code that replaces the whole image drops
 * those bytes undecoded. Pixel setters change memory only, and Touch, reached through Apply,
 * Resize or a load, raises the version that tells the backend its copy is old. Render textures
 * share one active pointer and a list that keeps temporaries alive.
 */
#include "runtime/draw/Texture.h"

#include <algorithm>
#include <atomic>

#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/RenderTexture.h"
#include "runtime/draw/backend/Backend.h"

namespace rt {
namespace {
// Atomic, so textures created on different threads still get different ids.
std::atomic<int> g_nextUid{1};
}

Texture::Texture() : uid_(g_nextUid++) {}
Texture::~Texture() { detail::ForgetTexture(uid_); }

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain) : format_(format), mipChain_(mipChain) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  // The cast makes the product a size_t: 50000 by 50000 is 2.5 billion, more than a 32-bit int
  // holds.
  pixels_.assign(static_cast<size_t>(width_) * height_, Color32{0, 0, 0, 0});
}

// Const because reading may trigger the decode, which fills the mutable members. The version stays
// as it is, since LoadImageDeferred already raised it for this image.
std::vector<Color32>& Texture2D::Realized() const {
  if (deferred_.empty()) return pixels_;
  std::vector<std::uint8_t> bytes;
  // Emptying deferred_ first marks the image as decoded whatever follows, so a damaged one is
  // logged once and not tried again.
  bytes.swap(deferred_);
  int w = 0, h = 0;
  std::vector<Color32> topDown;
  // The size was already given out when the load was deferred, and sprites may have derived their
  // texture coordinates from it, so a different decoded size counts as a failure.
  if (!DecodeImage(bytes.data(), bytes.size(), w, h, topDown) || w != width_ || h != height_) {
    Log::Error("Texture2D: the image of \"" + name + "\" could not be decoded; it shows magenta");
    pixels_.assign(static_cast<size_t>(width_) * height_, Color32{255, 0, 255, 255});
    return pixels_;
  }
  pixels_.resize(topDown.size());
  // Flips the rows: with h = 3, bottom row 0 comes from decoded row 2.
  for (int y = 0; y < h; ++y)
    std::copy_n(&topDown[static_cast<size_t>(h - 1 - y) * w], w, &pixels_[static_cast<size_t>(y) * w]);
  return pixels_;
}

void Texture2D::DropDeferred() {
  if (deferred_.empty()) return;
  std::vector<std::uint8_t>().swap(deferred_);
  // Brings pixels_ back to width times height entries, the count the setters compare with and
  // write into.
  pixels_.assign(static_cast<size_t>(width_) * height_, Color32{0, 0, 0, 0});
}

Color Texture2D::GetPixel(int x, int y) const {
  // An empty texture has no edge to clamp to, and std::clamp needs its upper bound not below the
  // lower one.
  if (width_ <= 0 || height_ <= 0) return Color::clear();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return Realized()[static_cast<size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // The other pixels must survive, so a deferred image is decoded here and not dropped.
  Realized()[static_cast<size_t>(y) * width_ + x] = c;
}

std::vector<Color> Texture2D::GetPixels() const {
  const auto& pixels = Realized();
  std::vector<Color> out;
  out.reserve(pixels.size());
  for (auto p : pixels) out.push_back(p);
  return out;
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
  // Comes before the count check because pixels_ is empty while an image is deferred.
  DropDeferred();
  if (pixels.size() != pixels_.size()) {
    Log::Error("Texture2D.SetPixels32: " + std::to_string(pixels.size()) + " pixels for a " + std::to_string(width_) + "x" +
               std::to_string(height_) + " texture");
    return;
  }
  pixels_ = pixels;
}

void Texture2D::SetPixels(const std::vector<Color>& pixels) {
  DropDeferred();
  if (pixels.size() != pixels_.size()) {
    Log::Error("Texture2D.SetPixels: " + std::to_string(pixels.size()) + " pixels for a " + std::to_string(width_) + "x" +
               std::to_string(height_) + " texture");
    return;
  }
  for (size_t i = 0; i < pixels.size(); ++i) pixels_[i] = pixels[i];
}

void Texture2D::Fill(const Color32& c) {
  DropDeferred();
  std::fill(pixels_.begin(), pixels_.end(), c);
}

void Texture2D::Apply(bool, bool) { Touch(); }

bool Texture2D::Resize(int width, int height) {
  if (width < 0 || height < 0) return false;
  // Freed directly, because DropDeferred would first fill pixels at the old size.
  std::vector<std::uint8_t>().swap(deferred_);
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width_) * height_, Color32{0, 0, 0, 0});
  Touch();
  return true;
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY, bool) {
  RectInt r{Mathf::RoundToInt(source.x), Mathf::RoundToInt(source.y), Mathf::RoundToInt(source.width), Mathf::RoundToInt(source.height)};
  if (r.width <= 0 || r.height <= 0) return;
  std::vector<Color32> read;
  if (!detail::ReadTargetPixels(RenderTexture::active(), r, read)) {
    Log::Error("Texture2D.ReadPixels: nothing to read from (no drawing backend)");
    return;
  }
  // Taken only after the read succeeded, so a failed read does not force a decode.
  std::vector<Color32>& pixels = Realized();
  for (int y = 0; y < r.height; ++y) {
    int ty = destY + y;
    // Clips to this texture: destY = -2 skips the first two rows read and puts the third in row 0.
    if (ty < 0 || ty >= height_) continue;
    for (int x = 0; x < r.width; ++x) {
      int tx = destX + x;
      if (tx < 0 || tx >= width_) continue;
      pixels[static_cast<size_t>(ty) * width_ + tx] = read[static_cast<size_t>(y) * r.width + x];
    }
  }
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  const auto& pixels = Realized();
  std::vector<Color32> topDown(pixels.size());
  for (int y = 0; y < height_; ++y)
    std::copy_n(&pixels[static_cast<size_t>(height_ - 1 - y) * width_], width_, &topDown[static_cast<size_t>(y) * width_]);
  return EncodePng(width_, height_, topDown);
}

bool Texture2D::LoadImage(const std::vector<std::uint8_t>& bytes, bool) { return LoadImage(bytes.data(), bytes.size()); }

bool Texture2D::LoadImage(const std::uint8_t* data, std::size_t size) {
  int w = 0, h = 0;
  // Decoding goes into locals, so a failure returns with the texture untouched.
  std::vector<Color32> topDown;
  if (!DecodeImage(data, size, w, h, topDown)) {
    Log::Error("Texture2D.LoadImage: the bytes are not an image");
    return false;
  }
  std::vector<std::uint8_t>().swap(deferred_);
  width_ = w;
  height_ = h;
  pixels_.resize(topDown.size());
  for (int y = 0; y < h; ++y)
    std::copy_n(&topDown[static_cast<size_t>(h - 1 - y) * w], w, &pixels_[static_cast<size_t>(y) * w]);
  Touch();
  return true;
}

bool Texture2D::LoadImageDeferred(std::vector<std::uint8_t> bytes) {
  // Larger images decode at once, so a damaged one is never filled at a size the game cannot hold.
  constexpr int kMaxDeferredSide = 4096;
  int w = 0, h = 0;
  if (!IsPng(bytes.data(), bytes.size())) return LoadImage(bytes.data(), bytes.size());
  if (!CheckPngFrame(bytes.data(), bytes.size(), w, h)) {
    Log::Error("Texture2D.LoadImage: the bytes are not an image");
    return false;
  }
  // A side of exactly 4096 is still deferred; 4097 decodes now.
  if (w > kMaxDeferredSide || h > kMaxDeferredSide) return LoadImage(bytes.data(), bytes.size());
  width_ = w;
  height_ = h;
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  std::vector<Color32>().swap(pixels_);
  deferred_ = std::move(bytes);
  Touch();
  return true;
}

std::shared_ptr<Texture2D> Texture2D::CreateSolid(int width, int height, const Color& c) {
  auto t = std::make_shared<Texture2D>(width, height);
  t->Fill(c);
  t->Apply();
  return t;
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
  // Built at the first call and shared from then on, so a write to it shows for every user.
  static auto t = [] {
    auto s = CreateSolid(4, 4, Color::white());
    s->name = "white";
    return s;
  }();
  return t;
}
const std::shared_ptr<Texture2D>& Texture2D::blackTexture() {
  static auto t = [] {
    auto s = CreateSolid(4, 4, Color::black());
    s->name = "black";
    return s;
  }();
  return t;
}
const std::shared_ptr<Texture2D>& Texture2D::magentaTexture() {
  static auto t = [] {
    auto s = CreateSolid(16, 16, Color::magenta());
    s->name = "missing";
    s->filterMode = FilterMode::Point;
    return s;
  }();
  return t;
}

// ---- RenderTexture --------------------------------------------------------------------------------

namespace {
// Not owning. The destructor, ReleaseTemporary and the reset clear it so that it does not outlive
// its target.
RenderTexture* g_active = nullptr;
// A function-local static, so the list exists whenever it is first needed, whatever the order of
// static initialisation.
std::vector<std::shared_ptr<RenderTexture>>& Temporaries() {
  static std::vector<std::shared_ptr<RenderTexture>> t;
  return t;
}
const bool kRenderTextureReset = RegisterReset(Layer::Runtime, "RenderTexture", [] {
  g_active = nullptr;
  Temporaries().clear();
});
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits) : depth_(depthBits) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
}

RenderTexture::~RenderTexture() {
  if (g_active == this) g_active = nullptr;
}

bool RenderTexture::Create() {
  created_ = width_ > 0 && height_ > 0;
  return created_;
}

void RenderTexture::Release() {
  created_ = false;
  // The size and uid stay, so a later Create can mark the same object as usable again.
  detail::ForgetTexture(uid());
}

RenderTexture* RenderTexture::active() { return g_active; }
void RenderTexture::SetActive(RenderTexture* rt) { g_active = rt; }

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits) {
  auto rt = std::make_shared<RenderTexture>(width, height, depthBits);
  rt->Create();
  // The list holds a reference, so a temporary lives until ReleaseTemporary or a reset even if the
  // caller lets go of it.
  Temporaries().push_back(rt);
  return rt;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt) {
  if (!rt) return;
  // The caller may still hold a reference, in which case the destructor does not run now to clear
  // the pointer.
  if (g_active == rt.get()) g_active = nullptr;
  std::erase(Temporaries(), rt);
}

}  // namespace rt

// ---- Textures by name -----------------------------------------------------------------------------

#include "runtime/Resources.h"

namespace rt {
namespace {
// PNG files of the resource folder by name; a missing or unreadable one logs an error and gives the
// magenta texture, never null.
const bool g_textureLoader = [] {
  Resources::RegisterLoader<Texture2D>([](std::string_view name) -> std::shared_ptr<Texture2D> {
    auto bytes = Resources::LoadBytes(name);
    // The 1 by 1 size is a starting value; a successful load replaces it with the image's own.
    auto t = std::make_shared<Texture2D>(1, 1);
    if (!bytes || !t->LoadImageDeferred(std::move(*bytes))) {
      Log::Error("Texture \"" + std::string(name) + "\" is missing or not an image");
      return Texture2D::magentaTexture();
    }
    t->name = std::string(name);
    return t;
  });
  return true;
}();
}  // namespace
}  // namespace rt
