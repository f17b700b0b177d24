#pragma once
// The Java listener the native plugin answers through. One new object per request, carrying only the
// handlers of that request; the host may call it on a thread of its own.
#include <functional>
#include <memory>
#include <string>

#include "runtime/android/Java.h"

namespace Pallomir::Native {

class NativeInterfaceManager : public rt::android::JavaProxy {
 public:
  static constexpr const char* kInterface = "com.pallomir.pallomirext.NativeInterfaceListener";

  NativeInterfaceManager();
  static std::shared_ptr<NativeInterfaceManager> Create() { return std::make_shared<NativeInterfaceManager>(); }

  std::function<void(const std::string&)> onAlertButtonClicked;
  std::function<void()> onAlertButtonCanceled;
  std::function<void(bool)> onShareClosed;
  std::function<void(const std::string&)> onTakePhotoSucceeded;
  std::function<void()> onTakePhotoCanceled;
  std::function<void(const std::string&)> onSelectAlbumSucceeded;
  std::function<void()> onSelectAlbumCanceled;
  std::function<void(int)> onPermissionGranted;
};

}  // namespace Pallomir::Native
