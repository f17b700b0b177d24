#pragma once
// A stand-alone on-screen log: the last few values of `message`, newest last, at a corner, edge middle
// or the centre of the screen.
#include <optional>
#include <string>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/draw/Font.h"
#include "runtime/draw/GUI.h"

namespace Pallomir {

// The on-screen text the streamer places; drawn in the GUI pass.
class DebugStreamerText : public rt::Behaviour {
  RT_COMPONENT(DebugStreamerText, rt::Behaviour, "DebugStreamerText")

 public:
  std::string text;
  rt::GUIStyle style;
  rt::Rect area;  // pixels, top-left origin; the text sits at the side the alignment names
  void OnGUI() override;
};

class DebugStreamer : public rt::Behaviour {
  RT_COMPONENT(DebugStreamer, rt::Behaviour, "DebugStreamer")

 public:
  static std::string message;

  bool showLineMovement = false;
  rt::TextAnchor anchorAt = rt::TextAnchor::LowerLeft;
  int numberOfLines = 5;
  int pixelOffset = 5;

  const std::string& displayText() const { return displayText_; }
  DebugStreamerText* textObject() const { return text_.get(); }

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Place();

  rt::Ref<DebugStreamerText> text_;
  rt::TextAnchor lastAnchor_ = rt::TextAnchor::LowerLeft;
  int lastOffset_ = -1;
  std::optional<std::string> lastMessage_;
  std::vector<std::string> messageHistory_;  // newest first
  std::string displayText_;
  int patternIndex_ = 0;
  inline static const char* const pattern_[4] = {"-", "\\", "|", "/"};
};

}  // namespace Pallomir
