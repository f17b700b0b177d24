/*
 * Converts between pixels, millimetres and world lengths, draws random numbers, and builds or
 * edits textures and packed colours. The length conversions rest on GetScreenDPI, which on Android
 * prefers the display metrics fetched once and kept until the reset. Random numbers come from two
 * separate sources: the engine generator, and a small seeded one whose state is seed_ and which
 * Rand uses only while useSeed_ is set. The texture operations edit a pixel array, write it back
 * and then call Apply.
 */
#include "framework/util/QVTool.h"

#include <random>
#include <vector>

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Profile.h"
#include "framework/util/SceneObjectTweenExt.h"
#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/data/Encoding.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/GUITexture.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/Texture.h"
#include "runtime/tk/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/Reset.h"

namespace QVCommon {

using Pallomir::Diagnostics::Debugger;
using namespace rt::android;

// ---- Display units ------------------------------------------------------------------------------

namespace {
// Holder of the cached metrics; empty until DisplayMetrics fills it and again after a reset.
JavaObject& Metrics() {
  static JavaObject metrics;
  return metrics;
}
}  // namespace

// Unseeded again; the display metrics object belongs to the host that made it.
const bool QVTool::kReset = rt::RegisterReset(rt::Layer::Framework, "QVTool", [] {
  seed_ = 0;
  useSeed_ = false;
  Metrics() = {};
});

JavaObject QVTool::DisplayMetrics() {
  JavaObject& metrics = Metrics();
  if (metrics) return metrics;
  JavaObject created = JavaClass("android.util.DisplayMetrics").New().AsObject();
  // A failed creation is not cached, so the next call tries again.
  if (!created) return {};
  JavaObject activity = JavaClass("org.nibbleton.runtime.Player").GetStatic(JavaType::Object, "currentActivity").AsObject();
  JavaObject windowManager = activity.Call(JavaType::Object, "getWindowManager").AsObject();
  JavaObject display = windowManager.Call(JavaType::Object, "getDefaultDisplay").AsObject();
  // getMetrics writes into the object passed to it, so the object is cached only after this call.
  display.Call(JavaType::Void, "getMetrics", created);
  metrics = created;
  return metrics;
}

float QVTool::GetScreenDPI() {
  float d = rt::Screen::dpi();
  // 0 stands for an unknown density. The replacement keeps the millimetre conversions from
  // dividing by zero.
  if (d == 0.f) {
    rt::Log::Info("This device is not supported. Default DPI Return.");
    d = 160.f;
  }
  if (IsAndroid()) {
    float ydpi = DisplayMetrics().Get(JavaType::Float, "ydpi").AsFloat();
    // A device that reports no vertical density keeps the engine's, so lengths never divide by zero.
    if (ydpi > 0.f) return ydpi;
  }
  return d;
}

namespace {
// Only a missing camera stops the caller. A camera that is not orthographic fails the assertion
// but still answers true, and the conversion goes on.
bool CheckCamera(const rt::Camera* camera) {
  Debugger::Assert(camera != nullptr, "Camera is null");
  if (!camera) return false;
  Debugger::Assert(camera->orthographic, "Camera is not orthographic");
  return true;
}
}  // namespace

float QVTool::ConvertPixelToWorldLength(const rt::Camera* camera, float pixel) {
  if (!CheckCamera(camera)) return -1.f;
  // The toolkit camera, when the camera carries one, knows the height it really shows.
  const rt::tk::Camera* toolkit = rt::tk::Camera::CameraForHost(camera);
  // orthographicSize is half the visible height, hence the doubling. With size 5 and 1000 pixels
  // of height, a pixel is 10 / 1000 = 0.01 units, so 50 pixels give 0.5.
  float h = toolkit ? toolkit->ScreenExtents().height : 2.f * camera->orthographicSize;
  int pixelHeight = camera->pixelHeight();
  if (pixelHeight <= 0) {
    rt::Log::Error("QVTool.ConvertPixelToWorldLength : the camera has no pixel height");
    return 0.f;
  }
  return h / static_cast<float>(pixelHeight) * pixel;
}

float QVTool::ConvertPixelToMillimeter(const rt::Camera* camera, float pixel) {
  if (!CheckCamera(camera)) return -1.f;
  // An inch is 25.4 mm, so DPI / 25.4 is pixels per millimetre: at 160 DPI, 320 pixels are 50.8
  // mm.
  return pixel / (GetScreenDPI() / 25.4f);
}

float QVTool::ConvertMillimeterToWorldLength(const rt::Camera* camera, float millimeter) {
  if (!CheckCamera(camera)) return -1.f;
  // World units per pixel times pixels per millimetre times millimetres. A camera without pixel
  // height makes the first factor 0, and so the result.
  return ConvertPixelToWorldLength(camera, 1.f) * (GetScreenDPI() / 25.4f) * millimeter;
}

rt::Vector2 QVTool::GetScreenPixelSize() {
  return {static_cast<float>(rt::Screen::width()), static_cast<float>(rt::Screen::height())};
}

float QVTool::GetRateCanvasPixel(const rt::ui::CanvasScaler* scaler) {
  Debugger::Assert(scaler != nullptr);
  if (!scaler) return 0.f;
  Debugger::Assert(scaler->matchWidthOrHeight == 1.f);
  float w = static_cast<float>(rt::Screen::width()), h = static_cast<float>(rt::Screen::height());
  // A square screen counts as portrait. On 1080 x 1920 with a reference height of 1280 the answer
  // is 1920 / 1280 = 1.5.
  float reference = h >= w ? scaler->referenceResolution.y : scaler->referenceResolution.x;
  if (reference <= 0.f) {
    rt::Log::Error("QVTool.GetRateCanvasPixel : the scaler has no reference resolution");
    return 0.f;
  }
  return (h >= w ? h : w) / reference;
}

// ---- Random numbers ---------------------------------------------------------------------------

namespace {
// Seeded once, on first use, and untouched by SetSeed and by the reset.
std::mt19937& EngineGenerator() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}
}  // namespace

int QVTool::EngineRandomRange(int min, int max) {
  // An empty or inverted range answers min, since the distribution requires its lower bound not to
  // exceed its upper one. That upper bound is inclusive, hence max - 1 below.
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(EngineGenerator());
}

// The whole 32-bit state is kept in seed, while the answer is only bits 16 to 30. From seed 1 the
// state becomes 2745024 and the answer 41. Unsigned arithmetic makes the wrap well defined;
// changing a constant changes the sequences that stored seeds reproduce.
int QVTool::MS_Rand(int32_t& seed) {
  uint32_t next = static_cast<uint32_t>(seed) * 214013u + 2531011u;  // wraps modulo 2^32
  seed = static_cast<int32_t>(next);
  return static_cast<int>((next >> 16) & 0x7FFF);
}

int QVTool::Rand(int min, int max) {
  if (!useSeed_) return EngineRandomRange(min, max);
  Debugger::Assert(max >= min, "QVTool.Rand - Min can not be larger than the Max.");
  // Returns before the generator steps, so an empty range leaves seed_ unchanged and the remainder
  // below never divides by zero. For Rand(10, 15) from seed 1, the draw 41 leaves 41 % 5 = 1 and
  // the answer is 11.
  if (min == max) return max;
  int r = MS_Rand(seed_);
  // The remainder of truncating division: r's sign, whatever the divisor's.
  int64_t range = static_cast<int64_t>(max) - min;
  return static_cast<int>(min + r % range);
}

// Lists the indices, then draws one at a time and removes it, so none is offered twice. Both ends
// are included: 3 to 5 offers three. The draws use the engine generator even when a seed is set,
// so a visit does not advance seed_.
void QVTool::ExecuteForEachRandomIndex(int beginIndex, int endIndex, const std::function<bool(int)>& action) {
  Debugger::Assert(beginIndex >= 0 && endIndex >= beginIndex,
                   "ExecuteOfEachRandomIndex - Index bigger than zero. Begin index bigger than end index.");
  if (!action) {
    rt::Log::Error("QVTool.ExecuteForEachRandomIndex : action is null");
    return;
  }
  std::vector<int> indices;
  // An inverted range leaves the list empty, and the action is not called.
  if (endIndex >= beginIndex) {
    indices.reserve(static_cast<size_t>(endIndex - beginIndex) + 1);
    for (int i = beginIndex; i <= endIndex; ++i) indices.push_back(i);
  }
  bool goOn = true;
  while (!indices.empty() && goOn) {
    int k = EngineRandomRange(0, static_cast<int>(indices.size()));
    goOn = action(indices[static_cast<size_t>(k)]);
    indices.erase(indices.begin() + k);
  }
}

int QVTool::GetUniqueIndex(int max) {
  if (max <= 0) {
    rt::Log::Error("QVTool.GetUniqueIndex : max must be above 0, was " + std::to_string(max));
    return 0;
  }
  int32_t sum = 0;
  // Units outside ASCII count as 63, the code of '?'. For "AB" the sum is 65 + 66 = 131, which
  // with max 10 gives 1.
  for (char16_t unit : rt::data::Utf8ToUtf16(Pallomir::Profile::ADID())) sum += unit < 128 ? unit : 63;
  return sum % max;
}

// ---- Textures -------------------------------------------------------------------------------------

std::shared_ptr<rt::Texture2D> QVTool::CreateDummyTexture(int width, int height, rt::Color color) {
  auto texture = std::make_shared<rt::Texture2D>(width, height);
  texture->Fill(rt::Color32(color));
  texture->Apply();
  return texture;
}

rt::GUITexture* QVTool::MakeGUITexture(const std::shared_ptr<rt::Texture2D>& tex, float screenScaleHeight) {
  if (!tex) {
    rt::Log::Error("QVTool.MakeGUITexture : no texture");
    return nullptr;
  }
  auto* gui = Pallomir::SceneObjectExt::CreateTemporaryObjectWithComponent<rt::GUITexture>();
  // screenScaleHeight of the screen's height, the texture's own aspect kept; its lower-left at the corner.
  const float screenAspect = static_cast<float>(rt::Screen::height()) / static_cast<float>(rt::Screen::width());
  const float textureAspect = static_cast<float>(tex->width()) / static_cast<float>(tex->height());
  // Multiplying by height / width turns a fraction of the screen's height into one of its width.
  // On a 1000 x 500 screen, a 2:1 texture at 0.5 gets 0.5 * 2 * 0.5 = 0.5 across, which is 500 x
  // 250 pixels.
  const rt::Vector3 scale(screenAspect * textureAspect * screenScaleHeight, screenScaleHeight, 1.f);
  gui->transform()->SetLocalScale(scale);
  gui->transform()->SetPosition(scale / 2.f);
  gui->texture = tex;
  return gui;
}

void QVTool::MergeTexture2D(rt::Texture2D* _this, const std::vector<const rt::Texture2D*>& textures, int xCount,
                            int yCount) {
  Debugger::Assert(_this != nullptr);
  if (!_this) return;
  if (xCount <= 0 || yCount <= 0) {
    rt::Log::Error("QVTool.MergeTexture2D : the cell counts must be above 0");
    return;
  }
  // Whole pixels per cell; the remainder at the right and top edges stays transparent. A target
  // 100 wide with 3 columns has cells of 33, leaving one pixel column over.
  const int cw = _this->width() / xCount, ch = _this->height() / yCount;
  std::vector<rt::Color32> pixels(static_cast<size_t>(_this->width()) * _this->height(), rt::Color32(0, 0, 0, 0));
  int cell = 0;
  for (const rt::Texture2D* source : textures) {
    if (cell >= xCount * yCount) break;  // more textures than cells: the rest has no place
    const int c = cell % xCount, row = cell / xCount;
    ++cell;
    // A null texture still uses up its cell, which stays transparent, because cell has already
    // moved on. Cells of zero size are skipped, as the scaling below divides by cw and ch.
    if (!source || cw == 0 || ch == 0) continue;
    // Pixel rows run from the bottom up while cells are filled from the top, so the row is
    // mirrored: with 2 rows of 32 pixels, row 0 starts at 32.
    const int left = c * cw, bottom = (yCount - row - 1) * ch;
    const auto& src = source->GetPixels32();
    for (int i = 0; i < ch; ++i)
      for (int j = 0; j < cw; ++j) {
        // Multiplying before dividing keeps the fraction until the end, and j < cw keeps sx below
        // the source's width. From 64 pixels to a cell of 32, j = 5 reads column 10.
        int sx = j * source->width() / cw, sy = i * source->height() / ch;
        pixels[static_cast<size_t>(bottom + i) * _this->width() + left + j] =
            src[static_cast<size_t>(sy) * source->width() + sx];
      }
  }
  _this->SetPixels32(pixels);
  _this->Apply();
}

void QVTool::ConvertToNonTransparent(rt::Texture2D* _this) {
  Debugger::Assert(_this != nullptr);
  if (!_this) return;
  // Works on a copy of the pixels, so the change reaches the texture only through SetPixels32.
  std::vector<rt::Color32> pixels = _this->GetPixels32();
  for (auto& p : pixels) p.a = 255;
  _this->SetPixels32(pixels);
  _this->Apply();
}

// ---- Colours ----------------------------------------------------------------------------------------

rt::Color32 QVTool::UIntToColor(uint32_t color) {
  // The casts keep the low eight bits of each shift: 0x80FF4000 gives alpha 0x80, red 0xFF, green
  // 0x40 and blue 0.
  return {static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8), static_cast<uint8_t>(color),
          static_cast<uint8_t>(color >> 24)};
}

uint32_t QVTool::ColorToUInt(rt::Color32 color) {
  // Inverse of UIntToColor. The channels are widened to unsigned first, because a uint8_t would be
  // promoted to signed int and an alpha of 128 or more would shift into its sign bit.
  return (static_cast<uint32_t>(color.a) << 24) | (static_cast<uint32_t>(color.r) << 16) |
         (static_cast<uint32_t>(color.g) << 8) | color.b;
}

}  // namespace QVCommon
