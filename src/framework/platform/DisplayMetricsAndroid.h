#pragma once
// The display metrics of the Android host, read once on first use (later changes of the display are not
// seen). Off Android, or when the host gives no metrics, every value is 0.
namespace Pallomir {

class DisplayMetricsAndroid {
 public:
  static float Density();
  static int DensityDPI();
  static int HeightPixels();
  static int WidthPixels();
  static float ScaledDensity();
  static float XDPI();
  static float YDPI();
};

}  // namespace Pallomir
