#include "screens/scene/IHandlerBase.h"

#include "screens/scene/IGameScene.h"
#include "screens/scene/IPopupWnd.h"
#include "screens/scene/IUIOverlay.h"

// The destructors are defined here so that every handler pulls this file in, and with it the message
// tables of the protocol.
IHandlerBase::~IHandlerBase() = default;
IGameScene::~IGameScene() = default;
IUIOverlay::~IUIOverlay() = default;
IPopupWnd::~IPopupWnd() = default;

RT_MESSAGES(IHandlerBase, {"DoDataExchange", &IHandlerBase::DoDataExchange});
RT_MESSAGES(IGameScene, {"OnEnterScene", &IGameScene::OnEnterScene}, {"OnLeaveScene", &IGameScene::OnLeaveScene});
RT_MESSAGES(IUIOverlay, {"OnEnterUIOveray", &IUIOverlay::OnEnterUIOveray},
            {"OnLeaveUIOveray", &IUIOverlay::OnLeaveUIOveray});
RT_MESSAGES(IPopupWnd, {"OnEnterPopup", &IPopupWnd::OnEnterPopup}, {"OnLeavePopup", &IPopupWnd::OnLeavePopup});
