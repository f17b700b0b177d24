/*
 * Moves a level between the level files, the editor's cells and goals inspector, and the play
 * screen. Three copies drive it: loaded_ is the level as read, working_ is the clone given to the
 * goals inspector, and baseline_ is what the editor exports right after filling, before any edit.
 * CurrentLevel() exports again and merges the result with loaded_ and baseline_; saving and
 * playing both use that merge. Show() sets up the copies for a new board or a load, and
 * SaveLevel() renews them after a successful write.
 */
#include "editor/scene/LevelEditorSceneHandler.h"

#include <charconv>

#include "editor/cells/EditorCodes.h"
#include "editor/cells/LECell.h"
#include "editor/cells/LEHelper.h"
#include "editor/files/LevelCells.h"
#include "editor/goals/EditLevelConditions.h"
#include "editor/goals/EditWinningConditions.h"
#include "editor/goals/GoalsPanel.h"
#include "editor/palette/LEItem.h"
#include "editor/scene/EditorLayout.h"
#include "editor/scene/PlayReturn.h"
#include "leveldata/LevelTree.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/input/Input.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Text.h"
#include "screens/scene/Scene.h"

RT_MESSAGES(LevelEditorSceneHandler, {"OnEscape", &LevelEditorSceneHandler::OnEscape});

namespace {

// A function-local static is built on first use, so it does not depend on the order of static
// initialisation across files.
rt::Ref<LevelEditorSceneHandler>& TheInstance() {
  static rt::Ref<LevelEditorSceneHandler> instance;
  return instance;
}
const bool kReset = rt::RegisterReset(rt::Layer::Editor, "LevelEditorSceneHandler", [] { TheInstance().Reset(nullptr); });

constexpr const char* kPlayScene = "PlayScene";

}  // namespace

LevelEditorSceneHandler* LevelEditorSceneHandler::Instance() { return TheInstance().get(); }

// The first handler to wake claims the instance; a later one leaves it alone. The folder set here
// is a default that SetFolder() or the panel's field can replace.
void LevelEditorSceneHandler::Awake() {
  if (!TheInstance()) TheInstance().Reset(this);
  folder_ = rt::Resources::Root() + "/Data/text";
}

// The inspector is unbound because working_ dies with this handler. The instance is cleared only
// by its owner, so destroying a second handler does not unregister the first.
void LevelEditorSceneHandler::OnDestroy() {
  if (EditWinningConditions* w = winningConditions.get()) w->Unbind();
  if (TheInstance().get() == this) TheInstance().Reset(nullptr);
}

// NewLevel() zeroes levelNumber_ without calling this, so the two numbers can differ.
void LevelEditorSceneHandler::LevelIdx(int value) {
  levelIdx_ = value;
  if (EditLevelConditions* c = conditions.get()) c->levelIndex = value;
  rt::Log::Info("LevelIdx : " + std::to_string(value));
}

// The screen protocol leaves the editor as it is: coming back from a play finds the grid as it was left.
void LevelEditorSceneHandler::DoDataExchange() { EnsureBuilt(); }
void LevelEditorSceneHandler::OnEnterScene(const rt::Any&) { EnsureBuilt(); }
void LevelEditorSceneHandler::OnLeaveScene() {}

void LevelEditorSceneHandler::OnEscape() {
  // Escape closes an open panel of variants; it never leaves the editor, where unsaved work would stay behind.
  for (const auto& ref : tools)
    if (LEItem* item = ref.get()) item->SetVariantsActive(false);
}

void LevelEditorSceneHandler::EnsureBuilt() {
  if (built_) return;
  // Set before the work starts, because NewLevel() below calls back into this method and would
  // otherwise recurse without end.
  built_ = true;
  EditorLayout::Build(*this);
  std::vector<rt::Ref<LECell>> list(cells.begin(), cells.end());
  LEHelper::Cells(list);
  if (EditLevelConditions* c = conditions.get()) {
    // The listeners hold a Ref instead of a bare this, so a request that arrives after the handler
    // is destroyed finds null and does nothing.
    rt::Ref<LevelEditorSceneHandler> self(this);
    c->OnLevelLoad.AddListener([self](int n) {
      if (auto* h = self.get()) h->LoadLevel(n);
    });
    c->OnSaveLevel.AddListener([self](int n) {
      if (auto* h = self.get()) h->SaveLevel(n);
    });
  }
  // Needs the cells and panels from the layout. The hint that follows replaces the message this
  // call shows.
  NewLevel();
  ShowMessage("Choose a tool on the right, then paint the cells: left button paints, right button erases, "
              "the wheel changes a cell's counter.",
              false);
}

// ---- The level in the editor ------------------------------------------------------------------------

std::string LevelEditorSceneHandler::LevelKey() const { return loaded_ && !loaded_->key.empty() ? loaded_->key : "(editor)"; }

// Starts from a clone of working_, so whatever neither the goals inspector nor the cells write is
// carried along. Before the first Show() there is no working_ and an empty level is used.
std::unique_ptr<Data::Level> LevelEditorSceneHandler::Edited() const {
  auto level = working_ ? working_->CloneDefinition() : std::make_unique<Data::Level>();
  if (EditWinningConditions* w = winningConditions.get()) w->GetConditionsInspector(*level);
  LevelCells::Export(cells, *level);
  return level;
}

// A goal the file leaves out may be filled in by the inspector. It then appears alike in baseline_
// and the new export, so it counts as unchanged and the file's own form is kept.
std::unique_ptr<Data::Level> LevelEditorSceneHandler::CurrentLevel() const {
  auto edited = Edited();
  if (!loaded_ || !baseline_) return edited;
  return LevelCells::Merge(*loaded_, *baseline_, *edited);
}

void LevelEditorSceneHandler::Show(std::unique_ptr<Data::Level> level) {
  EditWinningConditions* w = winningConditions.get();
  // Must come before working_ is replaced below, since that assignment destroys the level the
  // inspector was given.
  if (w) w->Unbind();
  loaded_ = std::move(level);
  working_ = loaded_->CloneDefinition();
  working_->key = loaded_->key;
  if (w) w->SetConditionsInspector(*working_);
  LevelCells::Fill(*loaded_, cells);
  // Taken only after both the goals and the cells are filled; any earlier, untouched values would
  // look like edits in the next merge.
  baseline_ = Edited();
  // Cleared after the filling, so a mark set by the filling itself would not survive.
  modified_ = false;
  if (goals) goals->Refresh();
  UpdateInfoLabel();
}

void LevelEditorSceneHandler::NewLevel() {
  EnsureBuiltOnce();
  // A blank level with the inspector's own starting values and a reset board.
  auto blank = std::make_unique<Data::Level>();
  {
    // A throwaway inspector supplies the default goals, so the values left in the visible one do
    // not leak into the new level.
    rt::GameObject* scratch = rt::GameObject::Create("EditWinningConditions defaults");
    scratch->AddComponent<EditWinningConditions>()->GetConditionsInspector(*blank);
    rt::DestroyImmediate(scratch);
  }
  for (const auto& ref : cells)
    if (LECell* c = ref.get()) c->ResetAll();
  // Writes the reset cells into the blank level, so that loaded_ describes the same board the
  // cells already show.
  LevelCells::Export(cells, *blank);
  // Cleared before Show(), whose label update reads both: number 0 gives "New level".
  place_ = {};
  levelNumber_ = 0;
  Show(std::move(blank));
  ShowMessage("A new board: an 8 × 8 of normal cells.", false);
}

bool LevelEditorSceneHandler::LoadLevel(int globalNumber) {
  EnsureBuiltOnce();
  ReadPanelFields();
  files_.SetFolder(folder_);
  auto read = files_.Read(dataSet_, globalNumber);
  // A failed read returns before the cells, goals or level copies are touched, though the folder
  // and set taken from the panel stay.
  if (!read) {
    ShowMessage("Cannot load level " + std::to_string(globalNumber) + ": " + read.error(), true);
    return false;
  }
  place_ = read->place;
  levelNumber_ = globalNumber;
  const std::vector<std::string> problems = std::move(read.value().problems);
  Show(std::move(read.value().level));
  LevelIdx(globalNumber);
  if (EditLevelConditions* c = conditions.get()) c->author = loaded_->author;
  std::string loaded = "Loaded level " + std::to_string(globalNumber) + " of " + dataSet_ + " from " + place_.file;
  // Problems do not stop the load. With three of them, the message quotes the first and adds "(and
  // 2 more)".
  if (problems.empty()) {
    ShowMessage(loaded, false);
  } else {
    // The cells keep what the file says; the designer mends it here, and a save waits until the compiler agrees.
    ShowMessage(loaded + ", but the level compiler refuses it: " + problems[0] +
                    (problems.size() > 1 ? " (and " + std::to_string(problems.size() - 1) + " more)" : std::string()),
                true);
  }
  return true;
}

bool LevelEditorSceneHandler::SaveLevel(int globalNumber) {
  EnsureBuiltOnce();
  ReadPanelFields();
  files_.SetFolder(folder_);
  auto level = CurrentLevel();
  auto done = files_.Write(dataSet_, globalNumber, *level);
  // On failure the level copies and the modified mark stay as they were, so the designer can
  // correct the level and save again.
  if (!done) {
    ShowMessage("Not saved: " + done.error(), true);
    return false;
  }
  // The file now holds this level: it is what the next save compares with.
  if (auto place = files_.Locate(dataSet_, globalNumber)) place_ = *place;
  levelNumber_ = globalNumber;
  level->key = place_.key;
  // The same rebinding as in Show(), but without refilling the cells, which already show what was
  // saved.
  EditWinningConditions* w = winningConditions.get();
  if (w) w->Unbind();
  loaded_ = level->CloneDefinition();
  loaded_->key = place_.key;
  working_ = loaded_->CloneDefinition();
  working_->key = place_.key;
  if (w) w->SetConditionsInspector(*working_);
  baseline_ = Edited();
  modified_ = false;
  if (goals) goals->Refresh();
  LevelIdx(globalNumber);
  UpdateInfoLabel();
  ShowMessage(*done, false);
  return true;
}

bool LevelEditorSceneHandler::PlayLevel() {
  if (!Scene::IsRegisteredScene(kPlayScene)) {
    ShowMessage("The play screen is not part of this program; the level cannot be played from here.", true);
    return false;
  }
  // Kept in a member because the watcher and the scene parameter take only a raw pointer, so the
  // level must outlive this call.
  played_ = CurrentLevel();
  // The prefix sets the played copy's key apart from the file's; a new board plays as
  // "editor.(editor)".
  played_->key = "editor." + LevelKey();
  PlayReturn::Watch(played_.get());
  rt::Log::Info("LevelEditor : playing the edited level " + LevelKey());
  Scene::ChangeTo(kPlayScene, rt::Any(played_.get()));
  return true;
}

void LevelEditorSceneHandler::MarkModified() {
  // Only the first change since a load or save refreshes the label; further strokes cost nothing.
  if (modified_) return;
  modified_ = true;
  UpdateInfoLabel();
}

// ---- Messages and labels ----------------------------------------------------------------------------

void LevelEditorSceneHandler::ShowMessage(const std::string& text, bool error) {
  // Stored even when there is no label, so Message() still reports the outcome.
  message_ = text;
  if (error)
    rt::Log::Error("LevelEditor : " + text);
  else
    rt::Log::Info("LevelEditor : " + text);
  if (rt::ui::Text* label = messageLabel.get()) {
    label->SetText(text);
    label->SetColor(error ? rt::Color(1.f, 0.55f, 0.5f, 1.f) : rt::Color(0.8f, 0.9f, 1.f, 1.f));
  }
}

void LevelEditorSceneHandler::UpdateInfoLabel() {
  if (rt::ui::Text* label = levelInfoLabel.get()) {
    if (levelNumber_ > 0)
      label->SetText(dataSet_ + " · level " + std::to_string(levelNumber_) + " · " + place_.key);
    else
      label->SetText("New level");
  }
  if (rt::ui::Text* label = modifedLabel.get()) label->SetText(modified_ ? "modified, not saved" : "as saved");
}

const std::string& LevelEditorSceneHandler::Folder() const { return folder_; }
void LevelEditorSceneHandler::SetFolder(std::string folder) {
  folder_ = std::move(folder);
  if (rt::ui::InputField* f = folderField.get()) f->SetTextWithoutNotify(folder_);
}
const std::string& LevelEditorSceneHandler::DataSet() const { return dataSet_; }
void LevelEditorSceneHandler::SetDataSet(std::string set) {
  dataSet_ = std::move(set);
  if (rt::ui::InputField* f = setField.get()) f->SetTextWithoutNotify(dataSet_);
}

// An empty field keeps the current value instead of clearing it.
void LevelEditorSceneHandler::ReadPanelFields() {
  if (rt::ui::InputField* f = folderField.get(); f && !f->text().empty()) folder_ = f->text();
  if (rt::ui::InputField* f = setField.get(); f && !f->text().empty()) dataSet_ = f->text();
}

int LevelEditorSceneHandler::NumberInField() {
  rt::ui::InputField* f = levelField.get();
  const std::string text = f ? f->text() : std::string();
  int n = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be digits: "12a" stops early, "99999999999" overflows an int, and "0" or
  // "-3" falls below 1. Each returns 0, which callers treat as no number.
  if (text.empty() || fault != std::errc() || end != text.data() + text.size() || n < 1) {
    ShowMessage("The level number must be a whole number from 1 up, not \"" + text.substr(0, 16) + "\".", true);
    return 0;
  }
  return n;
}

void LevelEditorSceneHandler::OnLoadButton() {
  // Goes through the panel, whose load event is wired to this handler's LoadLevel() in
  // EnsureBuilt().
  if (int n = NumberInField(); n > 0 && conditions) conditions->LoadLevel(n);
}
void LevelEditorSceneHandler::OnSaveButton() {
  if (int n = NumberInField(); n > 0 && conditions) conditions->SaveLevel(n);
}

// ---- Every frame ------------------------------------------------------------------------------------

void LevelEditorSceneHandler::LateUpdate() {
  // A stroke ends when the button comes up anywhere (over a belt cell the cell ends it first), unless Alt
  // keeps it open to go on from its last cell.
  if (rt::Input::GetMouseButtonUp(0) && !rt::Input::GetKey(rt::KeyCode::LeftAlt) && !LEHelper::conveyorList().empty())
    LEHelper::EndConveyorDrawing();
  // Checked after the stroke ends, so a refusal raised by ending it shows in the same frame.
  // Clearing it keeps the message from repeating every frame.
  if (!LEHelper::LastRefusal().empty()) {
    ShowMessage(LEHelper::LastRefusal(), true);
    LEHelper::ClearRefusal();
  }
}

void LevelEditorSceneHandler::EnsureBuiltOnce() { EnsureBuilt(); }
