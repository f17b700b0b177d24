/*
 * Turns a pointer's entry into GameManager::CancelSelect, but only while input is down or
 * dragging.
 */
#include "app/play/CancelArea.h"

#include "engine/GameManager.h"
#include "engine/QKVUtils.h"

void CancelArea::OnPointerEntered() {
  GameManager* gm = QKVUtils::GM;
  if (!gm) return;
  if (gm->mouseState == GameManager::INPUT_STATE::DOWN || gm->mouseState == GameManager::INPUT_STATE::DRAG) gm->CancelSelect();
}
