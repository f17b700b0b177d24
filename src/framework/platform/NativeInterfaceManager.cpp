/*
 * Connects the method names the Java side calls to the optional handlers of this object. The
 * constructor registers one lambda per name, which converts the first argument where there is one,
 * runs the handler if it is set and returns an empty JavaValue. The lambdas capture this, so they
 * are valid only while this very object lives.
 */
#include "framework/platform/NativeInterfaceManager.h"

namespace Pallomir::Native {

using rt::android::JavaArgs;
using rt::android::JavaValue;

namespace {
// A call without arguments gives an empty text instead of reading past the end.
std::string TextArg(const JavaArgs& args) { return args.empty() ? std::string() : args[0].AsString(); }
}  // namespace

NativeInterfaceManager::NativeInterfaceManager() : JavaProxy(kInterface) {
  // Handlers are read when the host calls, so a request may set them after construction.
  On("alertButtonClicked", [this](const JavaArgs& a) {
    if (onAlertButtonClicked) onAlertButtonClicked(TextArg(a));
    return JavaValue();
  });
  On("alertButtonCanceled", [this](const JavaArgs&) {
    if (onAlertButtonCanceled) onAlertButtonCanceled();
    return JavaValue();
  });
  On("showShareClosed", [this](const JavaArgs& a) {
    // A missing argument counts as false here, and as 0 for the permission result below.
    if (onShareClosed) onShareClosed(!a.empty() && a[0].AsBool());
    return JavaValue();
  });
  On("takePhotoCanceled", [this](const JavaArgs&) {
    if (onTakePhotoCanceled) onTakePhotoCanceled();
    return JavaValue();
  });
  On("takePhotoSucceeded", [this](const JavaArgs& a) {
    if (onTakePhotoSucceeded) onTakePhotoSucceeded(TextArg(a));
    return JavaValue();
  });
  On("selectAlbumCanceled", [this](const JavaArgs&) {
    if (onSelectAlbumCanceled) onSelectAlbumCanceled();
    return JavaValue();
  });
  On("selectAlbumSucceeded", [this](const JavaArgs& a) {
    if (onSelectAlbumSucceeded) onSelectAlbumSucceeded(TextArg(a));
    return JavaValue();
  });
  On("OnPermissionGranted", [this](const JavaArgs& a) {
    if (onPermissionGranted) onPermissionGranted(a.empty() ? 0 : a[0].AsInt());
    return JavaValue();
  });
}

}  // namespace Pallomir::Native
