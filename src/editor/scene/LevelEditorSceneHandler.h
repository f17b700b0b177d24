#pragma once
// The level editor's screen "LevelEditorScene": the 9 × 9 grid of editor cells, the palettes of tools,
// the goals and spawn rules beside the board (EditWinningConditions) and the load and save panel
// (EditLevelConditions), whose requests this handler carries out against a level folder (LevelFiles).
// The cells reach the palettes through the handler's one instance. Its content is built the first time
// the screen is shown, so a game that never opens the editor pays nothing for it.
#include <memory>
#include <string>
#include <vector>

#include "editor/files/LevelFiles.h"
#include "framework/util/Point.h"
#include "runtime/Object.h"
#include "screens/scene/IGameScene.h"

namespace Data {
class Level;
}
namespace rt {
class Camera;
}
namespace rt::ui {
class Text;
class Toggle;
class InputField;
}  // namespace rt::ui
class EditLevelConditions;
class EditWinningConditions;
class GoalsPanel;
class LECell;
class LEItem;

class LevelEditorSceneHandler : public IGameScene {
  RT_COMPONENT(LevelEditorSceneHandler, IGameScene, "LevelEditorSceneHandler")

 public:
  static constexpr const char* kSceneName = "LevelEditorScene";

  // The one handler of the scene, or null.
  static LevelEditorSceneHandler* Instance();

  rt::Ref<rt::Camera> cam;
  rt::Ref<rt::GameObject> curtain;
  Point boardSize{9, 9};
  float CELL_GAP_DISTANCE = 4.f;
  float KEYBOARD_INPUT_DELAY = 0.2f;
  rt::Ref<rt::Transform> cellContainer;
  rt::Ref<LECell> cellMold;
  std::vector<rt::Ref<rt::ui::Toggle>> defaultSpawnToggles, blockerSpawnToggles, treasureSpawnToggles;
  // Palettes by code; an entry may serve several codes (the creators, the cake's quarters).
  std::vector<rt::Ref<LEItem>> pieces, panels, puzzles;
  rt::Ref<LEItem> shade, blockerH, blockerV, etc;
  std::vector<rt::Ref<LEItem>> portal;  // [0] the entry arrow, [1] the exit arrow
  // The turning plates' entries ("Panel_Plate_Clockwise", "Panel_Plate_Counterclockwise"); their images
  // are the plate's pieces by direction.
  rt::Ref<LEItem> plateClockwise, plateCounterclockwise;
  rt::Ref<EditLevelConditions> conditions;
  rt::Ref<EditWinningConditions> winningConditions;
  rt::Ref<rt::ui::Text> levelInfoLabel, modifedLabel;
  // The goals panel's view, the message line and the load and save panel's fields.
  rt::Ref<GoalsPanel> goals;
  rt::Ref<rt::ui::Text> messageLabel;
  rt::Ref<rt::ui::InputField> folderField, setField, levelField;
  std::vector<rt::Ref<LECell>> cells;
  std::vector<rt::Ref<LEItem>> tools;
  bool needContinuousKey = false;
  float inputHoldSec = 0.f;

  int LevelIdx() const { return levelIdx_; }
  void LevelIdx(int value);

  void Awake() override;
  void DoDataExchange() override;
  void OnEnterScene(const rt::Any& param) override;
  void OnLeaveScene() override;
  void OnEscape();
  void LateUpdate() override;
  // The load and save panel's buttons: the level number in its field.
  void OnLoadButton();
  void OnSaveButton();

  // ---- Loading and saving (the designers' requests of the load and save panel) ----------------------
  // The level folder (holding "<set>/Data.Root.txt") and the data set the panel works on.
  const std::string& Folder() const;
  void SetFolder(std::string folder);
  const std::string& DataSet() const;
  void SetDataSet(std::string set);
  // Loads the set's level of that global number into the cells and the goals; false, with the reason
  // shown, when the level cannot be read (the grid is left as it was).
  bool LoadLevel(int globalNumber);
  // Saves the cells and the goals as the level of that global number; false, with the reason shown,
  // when the build would refuse the level or the file cannot be written (the grid is left as it was).
  bool SaveLevel(int globalNumber);
  // The level as it stands in the editor (cells and goals), as it would be saved.
  std::unique_ptr<Data::Level> CurrentLevel() const;
  // The cells and the goals as they stand, before the merge with the level as read: every per-cell array
  // whole, every array the goals inspector fills in filled in.
  std::unique_ptr<Data::Level> Edited() const;
  // A fresh board: every cell reset, the goals at their defaults, no level loaded.
  void NewLevel();
  // Plays the level as it stands on the play screen; coming back with the play screen's edit command
  // finds the editor as it was left.
  bool PlayLevel();
  // Whether the cells or goals changed since the last load or save.
  bool IsModified() const { return modified_; }
  void MarkModified();
  // Shows a line on the message line (and in the engine's log).
  void ShowMessage(const std::string& text, bool error);
  // The last message shown to the designer (errors and outcomes of the panel's requests).
  const std::string& Message() const { return message_; }
  // The level being played from the editor, while one is.
  const Data::Level* PlayedLevel() const { return played_.get(); }
  // The key of the level being edited (its place in the set's tree), for messages.
  std::string LevelKey() const;
  // Where the level being edited was read from (empty for a new one), and its global number (0 for none).
  const LevelFiles::Place& LoadedPlace() const { return place_; }
  int LevelNumber() const { return levelNumber_; }

  // Builds the content when it is not yet built (the screen does so when it is first shown).
  void EnsureBuilt();
  bool IsBuilt() const { return built_; }

  void OnDestroy() override;

 private:
  void UpdateInfoLabel();
  // Puts a level into the cells and the goals; it becomes the level a save compares with.
  void Show(std::unique_ptr<Data::Level> level);
  void ReadPanelFields();
  int NumberInField();
  void EnsureBuiltOnce();

  int levelIdx_ = 0;
  bool built_ = false;
  bool modified_ = false;
  std::string message_;
  std::string folder_;
  std::string dataSet_ = "MASTER";
  // The level as it was read (the goals editor fills in what a level leaves out; a save writes back the
  // original wherever the designer changed nothing), and what the editor made of it before any edit.
  std::unique_ptr<Data::Level> loaded_;
  std::unique_ptr<Data::Level> baseline_;
  std::unique_ptr<Data::Level> working_;
  std::unique_ptr<Data::Level> played_;
  LevelFiles files_;
  LevelFiles::Place place_;
  int levelNumber_ = 0;
};
