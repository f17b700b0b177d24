#pragma once
// A controller on a clean world per test, with the level-data fixture's level as the current level, on
// the manual clock. Cells are laid by hand: the tests are the model's, not the level set-up's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GamePiece.h"
#include "engine/GameManager.h"
#include "engine/PuzzlePrefabs.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "engine/Trackers.h"
#include "framework/util/QVTool.h"
#include "framework/FrameworkFixture.h"
#include "framework/pool/QVPool.h"
#include "leveldata/LevelFixtures.h"
#include "pieces/blockers/ConstantPanels.h"
#include "pieces/NormalPiece.h"
#include "runtime/Application.h"
#include "runtime/Resources.h"
#include "runtime/Time.h"
#include "runtime/audio/Audio.h"

namespace puzzletest {

// A piece kind that records what the engine asks of it. RegisterAs makes it answer "is exactly that
// kind" as the named kind would (a package, a doughnut ...).
class RecordingPiece : public PieceDefinition {
  RT_COMPONENT(RecordingPiece, PieceDefinition, "Tests.RecordingPiece")

 public:
  std::vector<std::string>* log = nullptr;
  int score = 0;
  float effect = 0.f;
  void OnHit(GamePiece*) override { Note("piece.OnHit"); }
  void OnPieceClick(GamePiece*) override { Note("piece.OnPieceClick"); }
  void OnPieceCreate(GamePiece*) override { Note("piece.OnPieceCreate"); }
  int OnPieceDestroy(GamePiece*, bool isByMatch, int) override {
    Note(isByMatch ? "piece.OnPieceDestroy(match)" : "piece.OnPieceDestroy");
    return score;
  }
  void OnPieceDestroyed(Board*, int prevColor) override { Note("piece.OnPieceDestroyed(" + std::to_string(prevColor) + ")"); }
  float ShowDestroyEffect(GamePiece*) override {
    Note("piece.ShowDestroyEffect");
    return effect;
  }

 private:
  void Note(std::string s) {
    if (log) log->push_back(std::move(s));
  }
};

// A panel kind with chosen answers that records its handlers.
class RecordingPanel : public ConstantPanel {
  RT_COMPONENT(RecordingPanel, ConstantPanel, "Tests.RecordingPanel")

 public:
  RecordingPanel() : ConstantPanel(Data::PanelCode::BasicPanel) {}
  std::vector<std::string>* log = nullptr;
  float effect = 0.f;
  void Answer(const PanelAnswers& a) { UseAnswers(a); }
  void OnPanelCreate(BoardPanel*) override { Note("panel.OnPanelCreate"); }
  void OnPanelDestroy(BoardPanel*) override { Note("panel.OnPanelDestroy"); }
  void OnPanelClicked(BoardPanel*) override { Note("panel.OnPanelClicked"); }
  void OnHit(BoardPanel*, bool special) override { Note(special ? "panel.OnHit(special)" : "panel.OnHit"); }
  float ShowHitEffect(BoardPanel*, int matchColor) override {
    Note("panel.ShowHitEffect(" + std::to_string(matchColor) + ")");
    return effect;
  }

 private:
  void Note(std::string s) {
    if (log) log->push_back(std::move(s));
  }
};

class PuzzleTest : public FrameworkTest {
 protected:
  static constexpr int kFixtureSeed = 3;
  void SetUp() override {
    FrameworkTest::SetUp();
    // The play screen seeds every level; a test that lays cells by hand gets a fixed seed too, or the
    // game's draws (rocket targets, bonus cells, token kinds) would come from the unseeded generator.
    QVCommon::QVTool::SetSeed(kFixtureSeed);
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    UseCountry("KR");  // assertions reach the log
    gm = PuzzlePrefabs::CreatePuzzleBoard();
    ASSERT_NE(gm, nullptr);
    level = nibtest::MakeLevel("test.level");
    gm->SetCurrentLevel(level.get());
  }

  Board* Cell(int x, int y) const { return gm->Item(x, y); }
  NormalPiece* Normal() const { return gm->GetPieceType<NormalPiece>(); }
  BasicPanel* Basic() const { return gm->GetPanelType<BasicPanel>(); }

  // Every cell an ordinary cell, empty.
  void LayBasicBoard() {
    for (Board* b : gm->Boards()) b->ResetPanel(Basic(), -1, {});
  }
  // An ordinary cell with a normal piece of that colour.
  Board* LayNormal(int x, int y, int color = 0) {
    Board* b = Cell(x, y);
    if (!b->Panel()) b->ResetPanel(Basic(), -1, {});
    b->ResetPiece(Normal(), color, -1);
    return b;
  }
  // A test kind on the piece manager, answering as `standsFor` when given.
  RecordingPiece* AddPieceKind(const char* standsFor = nullptr) {
    auto* k = gm->pieceManager->AddComponent<RecordingPiece>();
    if (standsFor) k->RegisterAs(standsFor);
    k->skin = {"Block_Red", "Block_Yellow", "Block_Green"};
    k->isDestroyable = true;
    k->isFallable = true;
    k->isMatchable = true;
    k->log = &log;
    return k;
  }
  RecordingPanel* AddPanelKind(const PanelAnswers& answers, const char* standsFor = nullptr) {
    auto* k = gm->panelManager->AddComponent<RecordingPanel>();
    if (standsFor) k->RegisterAs(standsFor);
    k->Answer(answers);
    k->hasNoSkin = true;
    k->log = &log;
    return k;
  }

  // Advances the manual clock by about `seconds` in 60 Hz frames.
  static void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    Frames(frames < 1 ? 1 : frames);
  }
  static bool Played(const std::string& clip) {
    for (const auto& v : rt::Audio::Voices())
      if (v.clip == clip) return true;
    return false;
  }
  // Pool objects of a template handed out now (not those given back and waiting for the pool's step).
  static int InUse(const char* name) {
    int n = 0;
    for (rt::GameObject* go : QVPool::GetUsingItems(name)) n += QVPool::IsOccupied(go) ? 1 : 0;
    return n;
  }

  GameManager* gm = nullptr;
  std::unique_ptr<Data::Level> level;
  std::vector<std::string> log;
};

// Records relay events as text while alive.
class RelayWatch {
 public:
  explicit RelayWatch(std::vector<std::string>& out) : out_(out) {}
  ~RelayWatch() {
    for (auto& undo : undo_) undo();
  }
  template <class R, class... Args>
  void Watch(QKVEvent<R(Args...)>& event, std::string name) {
    const int id = event.Add([this, name](Args... args) -> R {
      std::string line = name;
      ((line += " " + Text(args)), ...);
      out_.push_back(line);
      return R();
    });
    undo_.push_back([&event, id] { event.Remove(id); });
  }

 private:
  template <class T>
  static std::string Text(const T& v) {
    if constexpr (std::is_enum_v<T>) return std::to_string(static_cast<int>(v));
    else if constexpr (std::is_same_v<T, Point>) return v.ToString();
    else if constexpr (std::is_pointer_v<T>) return v ? "ptr" : "null";
    else return std::to_string(v);
  }
  std::vector<std::string>& out_;
  std::vector<std::function<void()>> undo_;
};

}  // namespace puzzletest
