/*
 * Carries out a test driver's requests to change popups, screens and engine scenes. Names that
 * select a popup or engine scene are looked up in the game's registries before anything is
 * touched. OpenPopup and ClosePopup act at once and reply with the top popup's name as read
 * afterwards. ChangeScene only starts a routine and replies before that has finished, so what goes
 * wrong inside the routine shows up in the log and not in the reply.
 */
#include "testserver/commands/SceneCommands.h"

#include "framework/tasks/TaskManager.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/SceneManager.h"
#include "screens/scene/Scene.h"

namespace QXH::Requests {
namespace {

// The size test has to come first: for "Pop" against "Popup" the unsigned 3 - 5 would wrap around
// and compare() would throw.
bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string TopPopupName() {
  rt::GameObject* top = Scene::CurrentPopup();
  return top ? top->name() : std::string();
}

// "param" as the screen gets it: a text as a text, any other JSON value as it is, nothing when missing.
rt::Any ParamOf(const JobRequest& request) {
  const auto& data = request.Data();
  auto it = data.find("param");
  if (it == data.end() || it->is_null()) return {};
  if (it->is_string()) return rt::Any(it->get<std::string>());
  return rt::Any(*it);
}

}  // namespace

// The parameters are taken by value because the routine outlives the call that starts it: Process
// returns, and its locals go, while this is still waiting between closes.
rt::Routine ChangeScene::CoCloseAllPopupThenChangeScene(std::string scene, std::string engineScene, rt::Any param) {
  for (int tries = 0; Scene::IsPopupOpen(); ++tries) {
    // Tested before each close, so a popup that refuses gets 100 attempts, 0.3 s apart, and the
    // routine gives up after about 30 seconds without opening anything.
    if (tries >= kMaxCloseTries) {
      rt::Log::Error("ChangeScene: the popups would not close; " + scene + " is not opened");
      co_return;
    }
    // The top popup is looked up afresh on each pass, so a stack comes down one by one and a
    // refused close is repeated by the next pass.
    if (rt::GameObject* top = Scene::CurrentPopup()) Scene::ClosePopup(top->name());
    co_yield rt::WaitForSecondsRealtime{kCloseInterval};
  }
  if (engineScene.empty()) {
    if (EndsWith(scene, "Popup"))
      Scene::ShowPopup(scene, param);
    else
      Scene::ChangeTo(scene, param);
  } else {
    Scene::ChangeEngineScene(engineScene, scene, param, "Loading");
  }
}

JobRequest::Outcome ChangeScene::Process() {
  const std::string scene = Text("scene").value_or(std::string());
  const std::string engineScene = Text("engineScene").value_or(std::string());
  if (!engineScene.empty()) {
    if (!rt::SceneManager::IsRegistered(engineScene)) return Failure("ChangeScene: the game has no engine scene " + engineScene);
  } else if (EndsWith(scene, "Popup") ? !Scene::IsRegisteredPopup(scene) : !Scene::IsRegisteredScene(scene)) {
    return Failure("ChangeScene: the game has no screen or popup " + scene);
  }
  Pallomir::TaskManager::StartRoutine(CoCloseAllPopupThenChangeScene(scene, engineScene, ParamOf(*this)));
  return Answer(Responses::StringResponse());
}

JobRequest::Outcome ClosePopup::Process() {
  if (Scene::IsPopupOpen())
    if (rt::GameObject* top = Scene::CurrentPopup()) Scene::ClosePopup(top->name());
  return Answer(Responses::StringResponse(TopPopupName()));
}

JobRequest::Outcome OpenPopup::Process() {
  const std::string popup = Text("popup").value_or(std::string());
  if (!Scene::IsRegisteredPopup(popup)) return Failure("OpenPopup: the game has no popup " + popup);
  // A popup that is already up is refused, so a success tells the driver that this command showed
  // it.
  if (Scene::IsPopupOpen(popup)) return Failure("OpenPopup: " + popup + " is open already");
  if (!Scene::ShowPopup(popup)) return Failure("OpenPopup: the screen manager did not show " + popup);
  return Answer(Responses::StringResponse(TopPopupName()));
}

JobRequest::Outcome LoadLevel::Process() {
  std::string name = Text("name").value_or(std::string());
  // A missing "name" and an empty one both fall back to "index", which is then looked up as a
  // scene name and not as a position.
  if (name.empty()) name = Text("index").value_or(std::string());
  if (!rt::SceneManager::IsRegistered(name)) return Failure("LoadLevel: the game has no engine scene " + name);
  if (!rt::SceneManager::LoadScene(name)) return Failure("LoadLevel: " + name + " could not be loaded");
  return Answer(Responses::StringResponse());
}

}  // namespace QXH::Requests
