#pragma once
// Utility operations the rest of the game calls without creating anything: display units, the game's
// seeded random numbers, a random-order index visit, a device-stable index and packed colours.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/util/QVToolOutline.h"
#include "runtime/Math.h"
#include "runtime/android/Java.h"

namespace rt {
class Camera;
class GUITexture;
class Mesh;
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
  // A screen-overlay texture on a new object kept across scenes: screenScaleHeight of the screen's height,
  // the texture's aspect kept, its lower-left corner at the screen's. None (logged) without a texture.
  static rt::GUITexture* MakeGUITexture(const std::shared_ptr<rt::Texture2D>& tex, float screenScaleHeight);
  // Fills the target's xCount x yCount cells row by row from the top, each texture scaled to its cell by
  // the nearest pixel; the target starts fully transparent.
  static void MergeTexture2D(rt::Texture2D* _this, const std::vector<const rt::Texture2D*>& textures, int xCount,
                             int yCount);
  // Every pixel's alpha to 255.
  static void ConvertToNonTransparent(rt::Texture2D* _this);

  // ---- Packed colours 0xAARRGGBB ----
  static rt::Color32 UIntToColor(uint32_t color);
  static uint32_t ColorToUInt(rt::Color32 color);

  // ---- Outline meshes (QVToolOutline.cpp) ----
  // A ribbon along the path: two vertices per point, U running with the distance (a whole number of
  // repeats for a whole uvScale), V 0 and 1 across (swapped with flipY).
  static std::shared_ptr<rt::Mesh> CreateLineMesh(const std::vector<rt::Vector3>& pos, float lineWidth, float uvScale,
                                                  bool flipY, bool closed, LineOffset Loffset);
  // A rounded rectangle outline, walked up the left edge first.
  static std::shared_ptr<rt::Mesh> CreateBoundMeshFromRect(const rt::Rect& rc, float lineWidth, float radius,
                                                           float uvScale, LineOffset Loffset);
  // One mesh outlining every 8-connected group of cells and every 4-connected hole they enclose.
  static std::shared_ptr<rt::Mesh> CreateBoundMeshFromBlocks(const std::vector<Point>& blks, float blockSize,
                                                             float border, float round, float lineWidth,
                                                             float lineUVScale, LineOffset outsideLineOffset,
                                                             LineOffset insideLineOffset);
  // Rounds every right-angle corner of a closed path (last point = first) into three points.
  static std::vector<rt::Vector3> MakeRound(const std::vector<rt::Vector3>& vec, float radius);
  static ByteGrid CreateBitMapFromBlocks(const std::vector<Point>& blks, std::uint8_t posVal, std::uint8_t negVal,
                                         int xmax, int ymax);
  // Labels the groups of non-zero cells into `labels` (all zero on entry); the largest label in use.
  static int ConnectedComponentLabeling(const ByteGrid& data, ByteGrid& labels, int xmax, int ymax, bool use8Way);
  // The distinct non-zero labels of the earlier-visited neighbours, ascending.
  static std::vector<std::uint8_t> Get5Neighbors(const ByteGrid& grid, Point cur);
  static std::vector<std::uint8_t> Get3Neighbors(const ByteGrid& grid, Point cur);
  static std::uint8_t Grid(const ByteGrid& grid, Point p) { return Grid(grid, p.X, p.Y); }
  static std::uint8_t Grid(const ByteGrid& grid, int x, int y) { return grid.Inside(x, y) ? grid.at(x, y) : 0; }
  static int MarchingSquareVal(const ByteGrid& data, int x, int y, std::uint8_t v);
  static Point FindFirstOccurance(const ByteGrid& grid, std::uint8_t val);
  // The contour of a label on the corner lattice, ending with its first point; empty when none.
  static std::vector<Point> CreateEdgePointsForLabel(const ByteGrid& labels, int labelIndex);
  static void Print(const ByteGrid& board);

  // The engine's unseeded generator: an integer in [min, max).
  static int EngineRandomRange(int min, int max);

 private:
  inline static int32_t seed_ = 0;
  inline static bool useSeed_ = false;
  static const bool kReset;
};

}  // namespace QVCommon
