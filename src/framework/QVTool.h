#pragma once
// Utility operations the rest of the game calls without creating anything: display units, the game's
// seeded random numbers, a random-order index visit, a device-stable index and packed colours.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/Math.h"
#include "runtime/android/Java.h"

namespace rt {
class Camera;
class Texture2D;
namespace ui {
class CanvasScaler;
}
}  // namespace rt

namespace QVCommon {

class QVTool {
 public:
  // ---- Display units ----
  // The Android display metrics, made and filled once; null off the device.
  static rt::android::JavaObject DisplayMetrics();
  static float GetScreenDPI();
  // All three answer -1 without a camera.
  static float ConvertPixelToMillimeter(const rt::Camera* camera, float pixel);
  static float ConvertMillimeterToWorldLength(const rt::Camera* camera, float millimeter);
  static float ConvertPixelToWorldLength(const rt::Camera* camera, float pixel);
  static rt::Vector2 GetScreenPixelSize();
  // Screen pixels per reference pixel of a scaler that matches the height (factor 1): by the height in
  // portrait, by the width in landscape.
  static float GetRateCanvasPixel(const rt::ui::CanvasScaler* scaler);

  // ---- Seeded random numbers ----
  static bool UseSeed() { return useSeed_; }
  static void SetUseSeed(bool value) { useSeed_ = value; }
  static int32_t Seed() { return seed_; }
  // Writing the seed also switches Rand to the seeded generator.
  static void SetSeed(int32_t value) {
    useSeed_ = true;
    seed_ = value;
  }
  // An integer in [min, max): seeded once a seed was written, from the engine's generator before.
  static int Rand(int min, int max);
  // One step of the seeded generator on the caller's state: 0 ... 32767.
  static int MS_Rand(int32_t& seed);

  // Offers every index of [beginIndex, endIndex] once, in random order, until the action answers false.
  static void ExecuteForEachRandomIndex(int beginIndex, int endIndex, const std::function<bool(int)>& action);
  // The sum of the advertising id's ASCII bytes modulo max: the same on every run of a device.
  static int GetUniqueIndex(int max);

  // ---- Textures ----
  // A new width x height texture of one colour, applied.
  static std::shared_ptr<rt::Texture2D> CreateDummyTexture(int width, int height, rt::Color color);
  // Fills the target's xCount x yCount cells row by row from the top, each texture scaled to its cell by
  // the nearest pixel; the target starts fully transparent.
  static void MergeTexture2D(rt::Texture2D* _this, const std::vector<const rt::Texture2D*>& textures, int xCount,
                             int yCount);
  // Every pixel's alpha to 255.
  static void ConvertToNonTransparent(rt::Texture2D* _this);

  // ---- Packed colours 0xAARRGGBB ----
  static rt::Color32 UIntToColor(uint32_t color);
  static uint32_t ColorToUInt(rt::Color32 color);

  // The engine's unseeded generator: an integer in [min, max).
  static int EngineRandomRange(int min, int max);

 private:
  inline static int32_t seed_ = 0;
  inline static bool useSeed_ = false;
};

}  // namespace QVCommon
