#pragma once
// The frame loop and the application-wide state: platform, folders, target frame rate, pause, focus
// and quit events to every behaviour.
#include <memory>
#include <string>

#include "runtime/Time.h"

namespace rt {

enum class RuntimePlatform { Desktop, Android, IPhonePlayer };
enum class SystemLanguage { English, Danish, German, Norwegian, Swedish, Korean, Japanese, Other };

class Application {
 public:
  // One frame, in this order: input; fixed steps (FixedUpdate, fixed-step routines); pointer events;
  // Start of new behaviours; Update; routines (frame, seconds, conditions) in start order; Invoke
  // calls due; tweens; LateUpdate; render; OnGUI and the GUI pass; end-of-frame routines; deferred
  // destroys; scene loads.
  static void RunFrame();
  // With the manual clock (the default until SetClock): advances real time by dt and runs one frame.
  static void Step(double dt);
  // Runs `frames` frames of dt each.
  static void StepFrames(int frames, double dt = 1.0 / 60.0);
  static void SetClock(std::unique_ptr<Clock> clock);
  static Clock& clock();
  static bool inFrame();

  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static int sleepTimeout();  // -1: never sleep
  static void SetSleepTimeout(int value);

  static void Quit();
  static bool quitRequested();
  // Sends OnApplicationQuit, saves the preference store, destroys every object; the frame loop is over.
  static void Shutdown();
  // The runtime's own part of rt::ResetAll (tests call that): destroys every scene, object, routine and
  // pending call; the world, time, clock and application state start afresh.
  static void ResetForTests();

  static void Pause(bool paused);   // OnApplicationPause(paused) to every behaviour
  static void Focus(bool focused);  // OnApplicationFocus(focused)
  static bool isPaused();
  static bool isFocused();
  static bool isPlaying();

  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform p);
  static bool isMobilePlatform();
  static bool isEditor() { return false; }
  static std::string persistentDataPath();
  static void SetPersistentDataPath(std::string path);
  static std::string dataPath();
  static void SetDataPath(std::string path);
  static std::string temporaryCachePath();
  static SystemLanguage systemLanguage();
  static void SetSystemLanguage(SystemLanguage l);
  static std::string deviceModel();
  static std::string deviceUniqueIdentifier();
  static int systemMemorySize();  // MB
  static std::string version();
  static void SetVersion(std::string v);
  static std::string identifier();
  static void SetIdentifier(std::string id);
  static std::string companyName();
  static std::string productName();
  static bool IsMainThread();
};

}  // namespace rt
