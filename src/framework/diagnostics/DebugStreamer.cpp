/*
 * Polls a shared message each frame and shows its recent values in a text component on an object
 * of its own. Awake creates that object, Update rebuilds the text when the message changes, and
 * OnDisable destroys it, after which Update does nothing.
 */
#include "framework/diagnostics/DebugStreamer.h"

#include "runtime/GameObject.h"
#include "runtime/draw/Screen.h"
#include "runtime/Reset.h"

namespace Pallomir {

std::string DebugStreamer::message;
namespace {
const bool kReset = rt::RegisterReset(rt::Layer::Framework, "DebugStreamer", [] { DebugStreamer::message.clear(); });
}  // namespace

void DebugStreamerText::OnGUI() {
  if (!text.empty()) rt::GUI::Label(area, text, style);
}

void DebugStreamer::Awake() {
  auto* go = rt::GameObject::Create("Debug Streamer");
  text_ = go->AddComponent<DebugStreamerText>();
  Place();
}

void DebugStreamer::Place() {
  if (!text_) return;
  lastAnchor_ = anchorAt;
  lastOffset_ = pixelOffset;
  // The screen inset by the offset on every side: the alignment puts the text at the anchor's corner,
  // edge middle or centre, `pixelOffset` pixels toward the inside.
  float w = static_cast<float>(rt::Screen::width()), h = static_cast<float>(rt::Screen::height());
  float off = static_cast<float>(pixelOffset);
  // With a 1080 x 1920 screen and an offset of 5, the area is (5, 5, 1070, 1910).
  text_->area = rt::Rect(off, off, w - 2 * off, h - 2 * off);
  text_->style.alignment = anchorAt;
}

void DebugStreamer::Update() {
  if (!text_) return;
  if (anchorAt != lastAnchor_ || pixelOffset != lastOffset_) Place();
  // Setting the same text twice in a row adds one line. lastMessage_ starts without a value, so
  // the first update records even an empty message.
  if (message == lastMessage_) return;
  lastMessage_ = message;
  std::string entry = message;
  if (showLineMovement) {
    entry.push_back('\t');
    entry.append(pattern_[patternIndex_]);
  }
  patternIndex_ = (patternIndex_ + 1) % 4;
  messageHistory_.insert(messageHistory_.begin(), std::move(entry));
  // A negative numberOfLines means no limit, and 0 keeps nothing. With 2, the messages a, b, c
  // leave c, b here, shown as b above c.
  if (numberOfLines >= 0 && messageHistory_.size() > static_cast<size_t>(numberOfLines))
    messageHistory_.resize(static_cast<size_t>(numberOfLines));
  displayText_.clear();
  for (auto it = messageHistory_.rbegin(); it != messageHistory_.rend(); ++it) {
    if (!displayText_.empty()) displayText_ += "\n";
    displayText_ += *it;
  }
  text_->text = displayText_;
}

void DebugStreamer::OnDisable() {
  if (DebugStreamerText* t = text_.get()) rt::Destroy(t->gameObject());
  text_ = nullptr;
}

}  // namespace Pallomir
