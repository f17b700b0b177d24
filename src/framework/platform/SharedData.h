#pragma once
// A key-value store meant to be shared between the maker's applications on one device. Its Android side
// answers every access with a neutral value and stores nothing.
#include <string>

#include "runtime/android/Java.h"

namespace QVCommon {

class SharedDataAndroid {
 public:
  // The host's shared-data object, made and initialised on first use.
  static rt::android::JavaObject Instance();
  static const std::string& PubId() { return pubId; }

  static int GetInt(const std::string&) { return 0; }
  static std::string GetString(const std::string&) { return {}; }
  static float GetFloat(const std::string&) { return 0.f; }
  static bool HasKey(const std::string&) { return false; }
  static void SetInt(const std::string&, int) {}
  static void SetString(const std::string&, const std::string&) {}
  static void SetFloat(const std::string&, float) {}
  static void Save() {}
  static void Sync() {}
  static void DeleteKey(const std::string&) {}
  static void DeleteAll() {}

 private:
  inline static rt::android::JavaObject sharedObject;
  inline static std::string pubId;
  static const bool kReset;
};

}  // namespace QVCommon

class SharedData {
 public:
  static int GetInt(const std::string& key) { return QVCommon::SharedDataAndroid::GetInt(key); }
  static std::string GetString(const std::string& key) { return QVCommon::SharedDataAndroid::GetString(key); }
  static float GetFloat(const std::string& key) { return QVCommon::SharedDataAndroid::GetFloat(key); }
  static bool HasKey(const std::string& key) { return QVCommon::SharedDataAndroid::HasKey(key); }
  static void SetInt(const std::string& key, int v) { QVCommon::SharedDataAndroid::SetInt(key, v); }
  static void SetString(const std::string& key, const std::string& v) { QVCommon::SharedDataAndroid::SetString(key, v); }
  static void SetFloat(const std::string& key, float v) { QVCommon::SharedDataAndroid::SetFloat(key, v); }
  static void Save() { QVCommon::SharedDataAndroid::Save(); }
  static void Sync() { QVCommon::SharedDataAndroid::Sync(); }
  static void DeleteKey(const std::string& key) { QVCommon::SharedDataAndroid::DeleteKey(key); }
  static void DeleteAll() { QVCommon::SharedDataAndroid::DeleteAll(); }
};
