// SDL2's renderer: a window's renderer, or the software renderer on a surface for headless runs.
// Batches go out as SDL_RenderGeometry calls; textures are uploaded when their version changes.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "runtime/Log.h"
#include "runtime/draw/RenderTexture.h"
#include "runtime/draw/Texture.h"
#include "runtime/draw/backend/Backend.h"

namespace rt {
namespace {

// Turns batches of vertices and indices into SDL_RenderGeometry calls, on a window's renderer or
// on a software renderer that draws into its own surface. BeginFrame settles the size, SetTarget
// picks the screen or a render texture, SetViewport then limits the area, and Clear and Draw work
// inside it. Draw finds the SDL texture by uid, creating or refreshing it for a plain texture, and
// sends the geometry through FitUvs and SplitLargeTriangles when it cannot go out as it is. SDL
// textures belong to one renderer, so they are all dropped with it.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex));
// Draw casts DrawVertex arrays straight to SDL_Vertex, so a changed field order or size has to
// stop the build here.
static_assert(offsetof(DrawVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));

// Alpha, and a value outside the enum, end up as ordinary alpha blending.
SDL_BlendMode ToSdl(BlendMode b) {
  switch (b) {
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
    case BlendMode::Opaque: return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha: break;
  }
  return SDL_BLENDMODE_BLEND;
}


// SDL refuses a whole geometry call when any texture coordinate lies outside 0..1. Triangles that
// do are cut along whole-number coordinates and shifted back into range for a repeating texture, or
// clamped for a clamping one, so one stray sprite cannot blank its batch.
struct PolyVertex {
  float x, y, r, g, b, a, u, v;
};

PolyVertex ToPoly(const DrawVertex& d) {
  return {d.x, d.y, static_cast<float>(d.color.r), static_cast<float>(d.color.g), static_cast<float>(d.color.b),
          static_cast<float>(d.color.a), d.u, d.v};
}

// Goes back to bytes by rounding: the midpoint of 0 and 255 is 127.5 and becomes 128. The clamp on
// u and v also removes tiny overshoots left by cutting, which SDL would refuse.
DrawVertex FromPoly(const PolyVertex& p) {
  auto c8 = [](float f) { return static_cast<std::uint8_t>(std::clamp(f + 0.5f, 0.f, 255.f)); };
  return {p.x, p.y, Color32(c8(p.r), c8(p.g), c8(p.b), c8(p.a)), std::clamp(p.u, 0.f, 1.f), std::clamp(p.v, 0.f, 1.f)};
}

PolyVertex Lerp(const PolyVertex& a, const PolyVertex& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t,
          a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

// Keeps the part of a convex polygon where sign · (coordinate − k) ≥ 0.
std::vector<PolyVertex> Clip(const std::vector<PolyVertex>& in, bool useU, float k, float sign) {
  // Walks the edges in order, keeping corners on the inner side and adding a point where an edge
  // crosses the line, so the result stays convex and keeps its winding. An empty polygon stays
  // empty.
  std::vector<PolyVertex> out;
  size_t n = in.size();
  for (size_t i = 0; i < n; ++i) {
    const PolyVertex& a = in[i];
    const PolyVertex& b = in[(i + 1) % n];
    float da = sign * ((useU ? a.u : a.v) - k), db = sign * ((useU ? b.u : b.v) - k);
    if (da >= 0) out.push_back(a);
    // For an edge from u 0.5 to 1.5 with k 1 and sign -1, da is 0.5 and db is -0.5, so t is 0.5
    // and the new point has u 1. The signs differ, so the divisor is never zero.
    if ((da >= 0) != (db >= 0)) out.push_back(Lerp(a, b, da / (da - db)));
  }
  return out;
}

// The small tolerance keeps a triangle that overshoots by rounding in one piece; it is clamped
// instead of being cut into slivers.
bool InRange(float f) { return f >= -1e-4f && f <= 1.f + 1e-4f; }

// SDL's software renderer (2.26) overflows its fixed-point sums on a large textured triangle of a large
// texture: a screen-sized card from a big atlas draws sheared and reads beyond its texture. Triangles
// larger than this on screen are cut into four at their edge midpoints until each is small enough.
constexpr float kSoftwareMaxDoubledArea = 262144.f;  // 2^18: half the failing size

// Twice the triangle's area, whatever its winding; leaving out the halving is why the limit is a
// doubled area too.
float DoubledArea(const PolyVertex& a, const PolyVertex& b, const PolyVertex& c) {
  return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// Each cut gives four triangles of a quarter of the area, with the same winding. Half of a
// 1920x1080 card has a doubled area of 2073600, then 518400, then 129600, which is under the
// limit, so it ends as 16 triangles. Every piece gets three vertices of its own. Depth bounds the
// recursion if the area never gets small enough.
void SplitTriangle(const PolyVertex& a, const PolyVertex& b, const PolyVertex& c, int depth, std::vector<DrawVertex>& outV,
                   std::vector<int>& outI) {
  if (depth == 0 || DoubledArea(a, b, c) <= kSoftwareMaxDoubledArea) {
    int base = static_cast<int>(outV.size());
    outV.push_back(FromPoly(a));
    outV.push_back(FromPoly(b));
    outV.push_back(FromPoly(c));
    outI.insert(outI.end(), {base, base + 1, base + 2});
    return;
  }
  PolyVertex ab = Lerp(a, b, 0.5f), bc = Lerp(b, c, 0.5f), ca = Lerp(c, a, 0.5f);
  SplitTriangle(a, ab, ca, depth - 1, outV, outI);
  SplitTriangle(ab, b, bc, depth - 1, outV, outI);
  SplitTriangle(ca, bc, c, depth - 1, outV, outI);
  SplitTriangle(ab, bc, ca, depth - 1, outV, outI);
}

// True (and the cut geometry in outV, outI) when some triangle was too large.
bool SplitLargeTriangles(const DrawVertex* v, const int* idx, int indexCount, std::vector<DrawVertex>& outV,
                         std::vector<int>& outI) {
  bool large = false;
  // The first pass only looks, and stops at the first large triangle, so a batch of small ones is
  // not copied.
  for (int t = 0; t + 2 < indexCount && !large; t += 3)
    large = DoubledArea(ToPoly(v[idx[t]]), ToPoly(v[idx[t + 1]]), ToPoly(v[idx[t + 2]])) > kSoftwareMaxDoubledArea;
  if (!large) return false;
  outV.clear();
  outI.clear();
  // Once one triangle is too large, the whole batch is written out again, small triangles
  // unchanged, because the output replaces the input. Eight levels shrink an area by up to 65536.
  for (int t = 0; t + 2 < indexCount; t += 3)
    SplitTriangle(ToPoly(v[idx[t]]), ToPoly(v[idx[t + 1]]), ToPoly(v[idx[t + 2]]), 8, outV, outI);
  return true;
}

// Rebuilds a batch so that its texture coordinates lie within 0..1. Triangles already in range are
// copied, others are clamped or cut into one polygon per texture repeat. The output must not be
// the arrays being read, since it is cleared first.
void FitUvs(const DrawVertex* v, const int* idx, std::uint32_t indexCount, bool repeat, std::vector<DrawVertex>& outV,
            std::vector<int>& outI) {
  outV.clear();
  outI.clear();
  for (std::uint32_t t = 0; t + 2 < indexCount; t += 3) {
    const DrawVertex* tri[3] = {&v[idx[t]], &v[idx[t + 1]], &v[idx[t + 2]]};
    bool ok = true;
    float umin = 1e30f, umax = -1e30f, vmin = 1e30f, vmax = -1e30f;
    for (auto* d : tri) {
      ok = ok && InRange(d->u) && InRange(d->v);
      umin = std::min(umin, d->u);
      umax = std::max(umax, d->u);
      vmin = std::min(vmin, d->v);
      vmax = std::max(vmax, d->v);
    }
    bool finite = std::isfinite(umin) && std::isfinite(umax) && std::isfinite(vmin) && std::isfinite(vmax);
    // Counts the repeats the triangle's bounds touch: u from 0 to 2.5 and v from 0 to 1 make 3
    // cells. An infinite coordinate gets a huge count and so takes the clamping path.
    float cells = finite ? (std::ceil(umax) - std::floor(umin)) * (std::ceil(vmax) - std::floor(vmin)) : 1e9f;
    // The limit of 256 cells bounds the work and the vertices one triangle can cause; 20 by 20
    // repeats are 400 cells and are clamped.
    if (ok || !repeat || cells > 256.f) {
      int base = static_cast<int>(outV.size());
      for (auto* d : tri) outV.push_back(FromPoly(ToPoly(*d)));  // clamps
      for (int k = 0; k < 3; ++k) outI.push_back(base + k);
      continue;
    }
    std::vector<PolyVertex> poly{ToPoly(*tri[0]), ToPoly(*tri[1]), ToPoly(*tri[2])};
    // Cuts into columns along u first, then each column along v, so a column the triangle misses
    // costs no inner loop.
    for (float ku = std::floor(umin); ku < umax; ku += 1.f) {
      auto column = Clip(Clip(poly, true, ku, 1.f), true, ku + 1.f, -1.f);
      if (column.size() < 3) continue;
      for (float kv = std::floor(vmin); kv < vmax; kv += 1.f) {
        auto cell = Clip(Clip(column, false, kv, 1.f), false, kv + 1.f, -1.f);
        if (cell.size() < 3) continue;
        int base = static_cast<int>(outV.size());
        for (auto p : cell) {
          // Moves the cell back to the first repeat: in the column from 2 to 3, u 2.25 becomes
          // 0.25. The repeating texture shows the same texels there.
          p.u -= ku;
          p.v -= kv;
          outV.push_back(FromPoly(p));
        }
        // A convex cell can be drawn as a fan from its first corner; five corners give three
        // triangles.
        for (size_t k = 1; k + 1 < cell.size(); ++k) {
          outI.push_back(base);
          outI.push_back(base + static_cast<int>(k));
          outI.push_back(base + static_cast<int>(k) + 1);
        }
      }
    }
  }
}

class SdlBackend final : public Backend {
 public:
  SdlBackend(SDL_Window* window, bool headless) : window_(window), headless_(headless) {}
  ~SdlBackend() override { DestroyRenderer(); }

  bool Init(std::string& error) {
    if (window_) {
      // Tries the accelerated renderer first and falls back to SDL's software one; error is set
      // only when both fail.
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      if (!renderer_) {
        error = SDL_GetError();
        return false;
      }
      SDL_GetRendererOutputSize(renderer_, &width_, &height_);
      return true;
    }
    // Without a window the real size comes with the first BeginFrame; until then a 1x1 surface
    // keeps the renderer usable.
    return Recreate(1, 1, error);
  }

  const char* name() const override { return window_ ? "sdl-window" : "sdl-software"; }
  bool canDraw() const override { return renderer_ != nullptr; }
  int screenWidth() const override { return width_; }
  int screenHeight() const override { return height_; }

  // A window decides its own size, so the arguments count only for the headless surface. There a
  // new size replaces the renderer, and with it the cached textures, the contents of render
  // textures and the current target.
  void BeginFrame(int w, int h) override {
    if (window_) {
      if (renderer_) SDL_GetRendererOutputSize(renderer_, &width_, &height_);
      return;
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w != width_ || h != height_) {
      std::string error;
      if (!Recreate(w, h, error)) Log::Error("Drawing surface " + std::to_string(w) + "x" + std::to_string(h) + " failed: " + error);
    }
  }

  // A null target means the screen. target_ changes only after SDL has accepted the switch, so a
  // failure leaves the earlier target in place. The clip rectangle is removed, so SetViewport has
  // to come after this call.
  bool SetTarget(RenderTexture* target) override {
    if (!renderer_) return false;
    SDL_Texture* t = nullptr;
    if (target) {
      if (target->width() <= 0 || target->height() <= 0) return false;
      t = TargetTexture(*target);
      if (!t) return false;
    }
    if (SDL_SetRenderTarget(renderer_, t) != 0) return false;
    target_ = target;
    SDL_RenderSetClipRect(renderer_, nullptr);
    return true;
  }

  void SetViewport(const RectInt& r) override {
    if (!renderer_) return;
    viewport_ = {r.x, r.y, r.width, r.height};
    int tw = target_ ? target_->width() : width_, th = target_ ? target_->height() : height_;
    // The rectangle is compared with the current target, not always the screen: on 800x600, a
    // width of 800 and height of 600 at 0, 0 is full, and a width of 400 is not.
    fullViewport_ = r.x <= 0 && r.y <= 0 && r.x + r.width >= tw && r.y + r.height >= th;
    // The area is only a clip rectangle, so vertex positions keep counting from the target's
    // corner and are not moved by it.
    if (fullViewport_) SDL_RenderSetClipRect(renderer_, nullptr);
    else SDL_RenderSetClipRect(renderer_, &viewport_);
  }

  void Clear(const Color& c) override {
    if (!renderer_) return;
    Color32 k = c;
    SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, k.a);
    if (fullViewport_) {
      SDL_RenderClear(renderer_);
    } else {
      // SDL_RenderClear ignores the clip rectangle, so a partial area is filled instead. Blending
      // is off so that a transparent clear colour replaces the pixels.
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(renderer_, &viewport_);
    }
    if (target_) target_->Touch();
  }

  // Indices count from the batch's own firstVertex, not from the start of the shared array. A
  // batch without a texture is drawn in its vertex colours alone.
  void Draw(const DrawBatch& b, const DrawVertex* vertices, const int* indices) override {
    if (!renderer_ || b.vertexCount == 0 || b.indexCount == 0) return;
    SDL_Texture* tex = b.texture ? TextureFor(*b.texture) : nullptr;
    if (tex) {
      SDL_SetTextureBlendMode(tex, ToSdl(b.blend));
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, ToSdl(b.blend));
    }
    const DrawVertex* v = vertices + b.firstVertex;
    const int* idx = indices + b.firstIndex;
    int nv = static_cast<int>(b.vertexCount), ni = static_cast<int>(b.indexCount);
    if (tex) {
      bool fits = true;
      // This test is exact, unlike InRange, because SDL refuses the call for the slightest
      // overshoot.
      for (int i = 0; i < nv && fits; ++i) fits = v[i].u >= 0.f && v[i].u <= 1.f && v[i].v >= 0.f && v[i].v <= 1.f;
      if (!fits) {
        FitUvs(v, idx, b.indexCount, b.texture->wrapMode == TextureWrapMode::Repeat, fitV_, fitI_);
        v = fitV_.data();
        idx = fitI_.data();
        nv = static_cast<int>(fitV_.size());
        ni = static_cast<int>(fitI_.size());
      }
    }
    // Runs after FitUvs, on its output, and needs separate buffers because it clears its own
    // before reading. surface_ is set only when drawing into memory.
    if (tex && surface_ && SplitLargeTriangles(v, idx, ni, splitV_, splitI_)) {
      v = splitV_.data();
      idx = splitI_.data();
      nv = static_cast<int>(splitV_.size());
      ni = static_cast<int>(splitI_.size());
    }
    SDL_RenderGeometry(renderer_, tex, reinterpret_cast<const SDL_Vertex*>(v), nv, idx, ni);
    if (target_) target_->Touch();
  }

  bool ReadPixels(RenderTexture* target, const RectInt& r, std::vector<Color32>& out) override {
    if (!renderer_ || r.width <= 0 || r.height <= 0) return false;
    // Reading works on the current target, so it is switched for the read and put back even when
    // the read fails.
    RenderTexture* previous = target_;
    if (!SetTarget(target)) return false;
    SDL_Rect rect{r.x, r.y, r.width, r.height};
    // Sized before the read because SDL writes straight into it, with rows packed at width * 4
    // bytes.
    out.assign(static_cast<size_t>(r.width) * r.height, Color32{});
    int rc = SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_RGBA32, out.data(), r.width * 4);
    SetTarget(previous);
    return rc == 0;
  }

  void Present() override {
    // Without a window there is nothing to show; the image is fetched with ReadPixels.
    if (renderer_ && window_) SDL_RenderPresent(renderer_);
  }

  // Plain and render textures share the map, so one uid is enough; an unknown uid is ignored.
  void Forget(int uid) override {
    auto it = textures_.find(uid);
    if (it == textures_.end()) return;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
  }

 private:
  // The SDL side of one texture: the size it was created with and the version of the pixels last
  // uploaded. Render targets do not use the version.
  struct Entry {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int w = 0, h = 0;
    FilterMode filter = FilterMode::Bilinear;
  };

  // Order matters: textures go before the renderer that owns them, and the surface goes last
  // because the renderer draws into it. Pointers are cleared so that a second call does no harm.
  void DestroyRenderer() {
    for (auto& [uid, e] : textures_)
      if (e.texture) SDL_DestroyTexture(e.texture);
    textures_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    target_ = nullptr;
  }

  bool Recreate(int w, int h, std::string& error) {
    DestroyRenderer();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
      error = SDL_GetError();
      return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
      error = SDL_GetError();
      SDL_FreeSurface(surface_);
      surface_ = nullptr;
      return false;
    }
    width_ = w;
    height_ = h;
    return true;
  }

  static SDL_ScaleMode ScaleFor(FilterMode f) { return f == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear; }

  // Finds or creates the SDL texture behind a render target. A size change replaces it, and its
  // earlier contents are lost.
  SDL_Texture* TargetTexture(RenderTexture& rt) {
    Entry& e = textures_[rt.uid()];
    if (e.texture && (e.w != rt.width() || e.h != rt.height())) {
      SDL_DestroyTexture(e.texture);
      e.texture = nullptr;
    }
    if (!e.texture) {
      e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, rt.width(), rt.height());
      if (!e.texture) {
        Log::Error(std::string("Render texture could not be created: ") + SDL_GetError());
        // Removes the entry, so no uid is left with an empty texture; e is invalid from here on.
        textures_.erase(rt.uid());
        return nullptr;
      }
      e.w = rt.width();
      e.h = rt.height();
      SDL_SetTextureScaleMode(e.texture, ScaleFor(rt.filterMode));
    }
    return e.texture;
  }

  SDL_Texture* TextureFor(const Texture& t) {
    // A render texture is only looked up, since its pixels exist only once it has been a target.
    // Before that the result is null.
    if (auto* rt = dynamic_cast<const RenderTexture*>(&t)) {
      auto it = textures_.find(rt->uid());
      return it == textures_.end() ? nullptr : it->second.texture;
    }
    auto* t2 = dynamic_cast<const Texture2D*>(&t);
    if (!t2 || t2->width() <= 0 || t2->height() <= 0) return nullptr;
    Entry& e = textures_[t2->uid()];
    if (e.texture && (e.w != t2->width() || e.h != t2->height())) {
      SDL_DestroyTexture(e.texture);
      e.texture = nullptr;
    }
    if (!e.texture) {
      e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t2->width(), t2->height());
      if (!e.texture) {
        textures_.erase(t2->uid());
        return nullptr;
      }
      e.w = t2->width();
      e.h = t2->height();
      // A new SDL texture holds no image yet, so the version returns to 0, as in an entry that was
      // never uploaded.
      e.version = 0;
    }
    if (e.version != t2->version()) {
      // Our rows run from the bottom; SDL's from the top.
      const auto& px = t2->GetPixels32();
      int w = t2->width(), h = t2->height();
      // The buffer is a member, so its storage is reused from one upload to the next. With a
      // height of 4, row 0 goes to row 3.
      flip_.resize(px.size());
      for (int y = 0; y < h; ++y)
        std::memcpy(&flip_[static_cast<size_t>(h - 1 - y) * w], &px[static_cast<size_t>(y) * w], static_cast<size_t>(w) * 4);
      SDL_UpdateTexture(e.texture, nullptr, flip_.data(), w * 4);
      e.version = t2->version();
    }
    if (e.filter != t2->filterMode) {
      e.filter = t2->filterMode;
      SDL_SetTextureScaleMode(e.texture, ScaleFor(e.filter));
    }
    return e.texture;
  }

  SDL_Window* window_ = nullptr;
  bool headless_ = false;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  RenderTexture* target_ = nullptr;
  SDL_Rect viewport_{0, 0, 0, 0};
  bool fullViewport_ = true;
  int width_ = 0, height_ = 0;
  std::unordered_map<int, Entry> textures_;
  std::vector<Color32> flip_;
  std::vector<DrawVertex> fitV_;
  std::vector<int> fitI_;
  std::vector<DrawVertex> splitV_;
  std::vector<int> splitI_;
};

}  // namespace

// The window stays the caller's: the backend destroys its renderer but never the window, which
// must therefore outlive it. A null result comes with the reason in error.
std::unique_ptr<Backend> CreateWindowBackend(void* sdlWindow, std::string& error) {
  if (!sdlWindow) {
    error = "no window";
    return nullptr;
  }
  auto b = std::make_unique<SdlBackend>(static_cast<SDL_Window*>(sdlWindow), false);
  if (!b->Init(error)) return nullptr;
  return b;
}

std::unique_ptr<Backend> CreateSoftwareBackend(std::string& error) {
  auto b = std::make_unique<SdlBackend>(nullptr, true);
  if (!b->Init(error)) return nullptr;
  return b;
}

}  // namespace rt
