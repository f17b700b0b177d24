#pragma once
// An empty popup handler under the name of the ready popup: it does nothing on data exchange, entering or
// leaving, and nothing shows it (the ready popup a player sees is "PlayReadyPopup").
#include "screens/scene/IPopupWnd.h"

class ReadyPopupHandler : public IPopupWnd {
  RT_COMPONENT(ReadyPopupHandler, IPopupWnd, "ReadyPopupHandler")

 public:
  ReadyPopupHandler() = default;
  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any&) override {}
  void OnLeavePopup() override {}
};
