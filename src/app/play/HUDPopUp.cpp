/*
 * Fits the label to one board cell in Awake, using a sample text, then shows and hides it only by
 * switching the transform between showSize and hideSize. Awake has to run before display, because
 * CoShow applies the scale worked out there.
 */
#include "app/play/HUDPopUp.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "runtime/GameObject.h"
#include "runtime/tk/TextMesh.h"

void HUDPopUp::Awake() {
  if (!myLabel) myLabel = GetComponent<rt::tk::TextMesh>();
  if (myLabel) {
    myLabel->SetText("123456");
    myLabel->Commit();
  }
  const rt::Bounds b = QKVUtils::findObjectBounds(gameObject());
  const float s = QKVUtils::GM ? QKVUtils::GM->Size() : QKVUtils::kDefaultSize;
  const rt::Vector3 size = b.size();
  // With a cell of 1.28, a sample 3.2 wide gives an x scale of 0.4.
  constexpr float kMin = 1e-7f, kMax = std::numeric_limits<float>::max();
  // A label that draws nothing measures 0; the clamps keep the scale finite.
  showSize = {std::clamp(s / std::max(size.x, kMin), kMin, kMax), s / std::clamp(size.y, kMin, kMax),
              s / std::clamp(size.z, kMin, kMax)};
  transform()->SetLocalScale(hideSize);
}

void HUDPopUp::display(int score) {
  if (myLabel) {
    char text[16];
    const int n = std::snprintf(text, sizeof text, "+%d", score);
    myLabel->SetText(std::string_view(text, n > 0 ? static_cast<size_t>(n) : 0));
    myLabel->Commit();
  }
  // Otherwise the earlier routine would hide the new score when its own wait ended.
  if (running_.IsRunning()) StopCoroutine(running_);
  running_ = StartCoroutine(CoShow());
}

rt::Routine HUDPopUp::CoShow() {
  transform()->SetLocalScale(showSize);
  co_yield rt::WaitForSeconds{kShowSeconds};
  transform()->SetLocalScale(hideSize);
}
