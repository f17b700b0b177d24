#pragma once
// A controller whose nine spawnable codes hold a test kind on the spawn base (the later pieces issues
// bring the real kinds), each with a counting view template, so the spawn rule runs through the real
// refill and the real view counts.
#include <algorithm>
#include <cctype>
#include <string>

#include "engine/ControllerFixture.h"
#include "engine/PuzzlePrefabs.h"
#include "pieces/belts/SpawnRule.h"
#include "pieces/belts/SpawnedBlock.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/draw/SpriteRenderer.h"

namespace puzzletest {

class SpawnTestKind : public SpawningPiece {
  RT_COMPONENT(SpawnTestKind, SpawningPiece, "Tests.SpawnTestKind")

 public:
  SpawnTestKind() {
    isFallable = true;
    isMatchable = true;
    isDestroyable = true;
  }
  bool allows = true;
  bool KindAllows() override { return allows; }
};

class SpawnTest : public ControllerTest {
 protected:
  static std::string ViewName(std::string_view className) { return "Spawned" + std::string(className); }

  void SetUp() override {
    ControllerTest::SetUp();
    rt::DestroyImmediate(gm->gameObject());
    for (int code = 0; code < Data::kPieceKindCount; ++code) {
      const auto pc = static_cast<Data::PieceCode>(code);
      if (!SpawnTable::IsSpawnable(pc)) continue;
      std::string key = ViewName(Data::kPieceClassNames[static_cast<size_t>(code)]);
      std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      rt::Prefabs::Register(key, [pc](rt::GameObject& root) {
        root.AddComponent<rt::SpriteRenderer>()->SetSprite("board", "unknown_piece");
        root.AddComponent<SpawnedBlock>()->countAs = pc;
      });
    }
    rt::Prefabs::Register("SpawnTestGameManager", [](rt::GameObject& root) {
      PuzzlePrefabs::BuildController(root, [](rt::GameObject& manager, std::string_view name) -> PieceDefinition* {
        if (!SpawnTable::IsSpawnable(static_cast<Data::PieceCode>(Data::PieceCodeOf(name)))) return nullptr;
        auto* kind = manager.AddComponent<SpawnTestKind>();
        kind->RegisterAs(name);
        kind->skin.assign(6, ViewName(name));  // one look for every colour
        return kind;
      });
    });
    rt::GameObject* go = rt::Instantiate("SpawnTestGameManager");
    ASSERT_NE(go, nullptr);
    gm = go->GetComponent<GameManager>();
    gm->SetCurrentLevel(level.get());
  }

  SpawnTestKind* Kind(Data::PieceCode code) const { return dynamic_cast<SpawnTestKind*>(gm->PieceTypeAt(static_cast<int>(code))); }
  static int OnBoard(Data::PieceCode code) { return SpawnedBlock::TotalCount(code); }
  // A laid board that the turn loop leaves alone: the test runs the refill and the relay itself.
  void LayStill() {
    Lay();
    gm->SetState(QKV_GAMESTATE::PAUSE);
  }
  static void Moves(int n) {
    for (int i = 0; i < n; ++i) QKVRelay::FireOnPlayerMove();
  }
  // Lets the falls under way land.
  void Land() {
    for (int i = 0; i < 120 && !gm->IsAllBoardStable(); ++i) Frame();
    ASSERT_TRUE(gm->IsAllBoardStable());
  }
  // Empties the cell and lets the refill fill it once (from the cell above, a creator there included).
  PieceDefinition* RefillFromAbove(Board* cell) {
    cell->RemovePiece();
    cell->StealPiece();
    for (Board* b : gm->Boards()) b->IsStealed = false;
    return cell->IsFilled() ? cell->PD() : nullptr;
  }
};

}  // namespace puzzletest
