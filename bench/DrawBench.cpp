// Drawing 5,000 atlas sprites into a 640 × 960 software surface: our whole path (draw list, sort,
// batches, SDL_RenderGeometry), the draw list alone, and a plain loop of one SDL_RenderGeometry call
// per quad on the same quads and texture. BM_DrawPathOverPlainLoop reports the ratio in one run.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Resources.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/SpriteAtlas.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/draw/Texture.h"
#include "runtime/Reset.h"

namespace {

constexpr int kSprites = 5000;
constexpr int kW = 640, kH = 960;

struct Scene {
  rt::Camera* camera = nullptr;
  std::shared_ptr<rt::SpriteAtlas> atlas;
};

// The static initializer runs once, on the first call, and later calls return the same scene.
// Benchmarks here call it before their timing loop, so loading the atlas and creating 5,000
// objects stay out of the measured time.
Scene& World() {
  static Scene s = [] {
    Scene w;
    rt::ResetAll();
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    rt::Graphics::Init(rt::GraphicsBackend::Software);
    rt::Screen::SetSize(kW, kH);
    auto* cam = rt::GameObject::Create("cam");
    cam->transform()->SetPosition({0, 0, -10});
    w.camera = cam->AddComponent<rt::Camera>();
    // A half-height of 4.8 units makes the view 9.6 units tall over 960 pixels, or 100 pixels per
    // unit, and 6.4 units wide. The position ranges below, ±3.2 and ±4.8, therefore spread sprite
    // centres over just the visible area.
    w.camera->orthographicSize = 4.8f;
    w.atlas = rt::Resources::Load<rt::SpriteAtlas>("common");
    auto names = w.atlas->spriteNames();
    // A fixed seed repeats the same layout in each run, so timings stay comparable. The braces
    // below also fix the order of the draws: x is taken before y.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-3.2f, 3.2f), y(-4.8f, 4.8f), s(0.2f, 0.6f);
    for (int i = 0; i < kSprites; ++i) {
      auto* go = rt::GameObject::Create("s");
      go->transform()->SetPosition({x(rng), y(rng), static_cast<float>(i % 7)});
      float k = s(rng);
      go->transform()->SetLocalScale({k, k, 1});
      auto* sr = go->AddComponent<rt::SpriteRenderer>();
      // Names are reused in a cycle, so the atlas must hold at least one: the modulo divides by
      // their count.
      sr->SetSprite(w.atlas->GetSprite(names[static_cast<size_t>(i) % names.size()]));
      // This cycles through 3 values while the depth cycles through 7, so neighbours in creation
      // order differ in both. Sprite 8, for example, gets depth 1 and order 2.
      sr->sortingOrder = i % 3;
    }
    return w;
  }();
  return s;
}

// The plain loop: the same quads, already in pixels, one SDL_RenderGeometry call each.
struct Plain {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::vector<SDL_Vertex> quads;  // 4 per sprite, in draw order
};

// Takes its vertices from one draw list built for the shared scene, so both paths draw the same
// geometry and differ in how they submit it.
Plain& PlainLoop() {
  static Plain p = [] {
    Plain q;
    Scene& w = World();
    q.surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    q.renderer = SDL_CreateSoftwareRenderer(q.surface);
    const auto& tex = *w.atlas->texture();
    q.texture = SDL_CreateTexture(q.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tex.width(), tex.height());
    std::vector<rt::Color32> flipped(tex.GetPixels32().size());
    // Reverses the row order: in a texture 4 rows high, row 0 of the copy comes from row 3 of the
    // source. SDL expects the top row first.
    for (int y = 0; y < tex.height(); ++y)
      std::copy_n(&tex.GetPixels32()[static_cast<size_t>(tex.height() - 1 - y) * tex.width()], tex.width(),
                  &flipped[static_cast<size_t>(y) * tex.width()]);
    SDL_UpdateTexture(q.texture, nullptr, flipped.data(), tex.width() * 4);
    SDL_SetTextureBlendMode(q.texture, SDL_BLENDMODE_BLEND);
    rt::DrawList list;
    rt::Graphics::BuildDrawList(*w.camera, kW, kH, list);
    const auto& v = list.batchVertices();
    q.quads.resize(v.size());
    // A raw byte copy, which relies on the list's vertices having exactly the layout of
    // SDL_Vertex. The quads must own their data because the list is destroyed when this
    // initializer returns.
    std::memcpy(q.quads.data(), v.data(), v.size() * sizeof(SDL_Vertex));
    return q;
  }();
  return p;
}

void DrawPlain(Plain& p) {
  // Two triangles sharing the diagonal from corner 0 to corner 3, so corners 1 and 2 lie on
  // opposite sides of it.
  static const int kQuad[6] = {0, 1, 3, 0, 3, 2};
  SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
  SDL_RenderClear(p.renderer);
  // Testing i + 3 rather than subtracting from the size keeps an empty vector from wrapping
  // around, and stops before an incomplete quad.
  for (size_t i = 0; i + 3 < p.quads.size(); i += 4) SDL_RenderGeometry(p.renderer, p.texture, &p.quads[i], 4, kQuad, 6);
}

void BM_DrawSprites5000SoftwareBackend(benchmark::State& state) {
  Scene& w = World();
  for (auto _ : state) w.camera->Render();
  state.counters["sprites"] = kSprites;
}
BENCHMARK(BM_DrawSprites5000SoftwareBackend)->Unit(benchmark::kMillisecond);

void BM_BuildDrawList5000Renderers(benchmark::State& state) {
  Scene& w = World();
  rt::DrawList list;
  for (auto _ : state) {
    rt::Graphics::BuildDrawList(*w.camera, kW, kH, list);
    benchmark::DoNotOptimize(list.batches().size());
  }
  state.counters["batches"] = static_cast<double>(list.batches().size());
}
BENCHMARK(BM_BuildDrawList5000Renderers)->Unit(benchmark::kMillisecond);

void BM_PlainRenderGeometryLoop5000(benchmark::State& state) {
  Plain& p = PlainLoop();
  for (auto _ : state) DrawPlain(p);
}
BENCHMARK(BM_PlainRenderGeometryLoop5000)->Unit(benchmark::kMillisecond);

// Both paths alternately in the same iterations; "ratio" is ours ÷ plain (the target is at most 1.5).
void BM_DrawPathOverPlainLoop(benchmark::State& state) {
  // Both scenes are set up before the loop. Alternating the two paths lets changes in machine
  // speed or load fall on both, and sharing t1 leaves no gap between the two intervals.
  Scene& w = World();
  Plain& p = PlainLoop();
  using clock = std::chrono::steady_clock;
  double ours = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = clock::now();
    w.camera->Render();
    auto t1 = clock::now();
    DrawPlain(p);
    auto t2 = clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  // The sum is in seconds, and kAvgIterations divides it by the iteration count: 0.5 s over 100
  // iterations reports 5 ms.
  state.counters["ours_ms"] = benchmark::Counter(ours * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["plain_ms"] = benchmark::Counter(plain * 1e3, benchmark::Counter::kAvgIterations);
  // A ratio of the summed times, not a mean of per-iteration ratios, so one odd frame weighs
  // little. It is 0 if the plain time is zero.
  state.counters["ratio"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_DrawPathOverPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
