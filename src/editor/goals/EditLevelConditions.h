#pragma once
// The load and save panel beside the editor's board: the level number the editor works on, and the load
// and save requests it raises for the screen to carry out (a request nobody listens to does nothing).
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/ui/UIEvent.h"

class EditLevelConditions : public rt::Behaviour {
  RT_COMPONENT(EditLevelConditions, rt::Behaviour, "EditLevelConditions")

 public:
  int levelIndex = 0;
  int levelLength = 0;
  std::string author;
  rt::ui::Event<int> OnLevelLoad, OnQuestLevelLoad, OnSaveLevel, OnSaveQuestLevel;
  rt::ui::Event<> WantRepaint;

  void LoadLevel(int index) { Raise(OnLevelLoad, index); }
  void LoadQuestLevel(int index) { Raise(OnQuestLevelLoad, index); }
  void SaveLevel(int index) { Raise(OnSaveLevel, index); }
  void SaveQuestLevel(int index) { Raise(OnSaveQuestLevel, index); }
  void Repaint() {
    if (WantRepaint.listenerCount() > 0) WantRepaint.Invoke();
  }

 private:
  static void Raise(rt::ui::Event<int>& event, int index) {
    if (event.listenerCount() > 0) event.Invoke(index);
  }
};
