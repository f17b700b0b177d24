/*
 * Serves the display figures from one cached snapshot shared by the whole process. Each getter
 * goes through Read, which fills the snapshot from the host's metrics object under a lock when
 * there is none and otherwise returns the stored one. The registered reset hook drops the
 * snapshot, so the next getter asks the host again.
 */
#include "framework/platform/DisplayMetricsAndroid.h"

#include <mutex>
#include <optional>

#include "framework/platform/NativeInterface.h"
#include "runtime/Reset.h"
#include "runtime/android/Java.h"

namespace Pallomir {
namespace {

struct Values {
  float density = 0, scaledDensity = 0, xdpi = 0, ydpi = 0;
  int densityDpi = 0, heightPixels = 0, widthPixels = 0;
};

struct State {
  std::mutex mutex;
  std::optional<Values> values;
};
State& S() {
  static State s;
  return s;
}

Values Read() {
  std::lock_guard lock(S().mutex);
  if (!S().values) {
    using rt::android::JavaType;
    Values v;
    if (rt::android::JavaObject metrics = NativeInterface::DisplayMetrics()) {
      v.density = metrics.Get(JavaType::Float, "density").AsFloat();
      v.densityDpi = metrics.Get(JavaType::Int, "densityDpi").AsInt();
      v.heightPixels = metrics.Get(JavaType::Int, "heightPixels").AsInt();
      v.widthPixels = metrics.Get(JavaType::Int, "widthPixels").AsInt();
      v.scaledDensity = metrics.Get(JavaType::Float, "scaledDensity").AsFloat();
      v.xdpi = metrics.Get(JavaType::Float, "xdpi").AsFloat();
      v.ydpi = metrics.Get(JavaType::Float, "ydpi").AsFloat();
    }
    // Stored even when the host gave no metrics object: the zeros then count as the answer, and
    // the host is not asked again until Forget runs.
    S().values = v;
  }
  // The copy is made while the lock is still held, so a Forget on another thread cannot clear the
  // values during it.
  return *S().values;
}

void Forget() {
  std::lock_guard lock(S().mutex);
  S().values.reset();
}
const bool kReset = rt::RegisterReset(rt::Layer::Framework, "DisplayMetricsAndroid", &Forget);

}  // namespace

float DisplayMetricsAndroid::Density() { return Read().density; }
int DisplayMetricsAndroid::DensityDPI() { return Read().densityDpi; }
int DisplayMetricsAndroid::HeightPixels() { return Read().heightPixels; }
int DisplayMetricsAndroid::WidthPixels() { return Read().widthPixels; }
float DisplayMetricsAndroid::ScaledDensity() { return Read().scaledDensity; }
float DisplayMetricsAndroid::XDPI() { return Read().xdpi; }
float DisplayMetricsAndroid::YDPI() { return Read().ydpi; }

}  // namespace Pallomir
