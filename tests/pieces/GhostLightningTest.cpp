// The ghost (its picture in play, its power of bolts and bombs, its pair) and the lightning bolt's
// strip and noise.
#include <set>
#include <string>
#include <vector>

#include "SpecialsFixture.h"
#include "pieces/specials/Lightning.h"
#include "pieces/specials/LightningNoise.h"
#include "runtime/draw/Mesh.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/draw/SpriteRenderer.h"

namespace puzzletest {
namespace {

using Data::PanelCode;
using Data::PieceCode;

class GhostTest : public SpecialsTest {
 protected:
  GhostPiece* Ghost() const { return Kind<GhostPiece>(); }
  PanelDefinition* PanelKind(const char* name) const { return dynamic_cast<PanelDefinition*>(gm->FindType(name)); }
  PieceDefinition* PieceKind(const char* name) const { return dynamic_cast<PieceDefinition*>(gm->FindType(name)); }
  // Holes everywhere but `open` basic cells, each holding a normal piece; the ghost at (4, 4).
  Board* LayOpenCells(int open) {
    for (Board* b : gm->Boards()) b->ResetPanel(PanelKind("EmptyPanel"), -1, {});
    for (int i = 0; i < open; ++i) {
      Board* b = gm->Item(i < 40 ? i : i + 1);  // (4, 4) is index 40
      b->ResetPanel(Basic(), -1, {});
      b->ResetPiece(Normal(), 1, -1);
    }
    Board* ghost = Cell(4, 4);
    ghost->ResetPanel(Basic(), -1, {});
    return Lay(Ghost(), 4, 4);
  }
};

std::vector<Board*> BombCells(const GameManager* gm) {
  std::vector<Board*> out;
  for (Board* b : gm->Boards())
    if (b->IsFilled() && b->PD()->Is(PieceCode::BombPiece)) out.push_back(b);
  return out;
}

TEST_F(GhostTest, APowerTurnsAtMostFourDistinctCandidatesIntoBombsAndDestroysThemOnceSettled) {
  for (int open : {10, 2, 0}) {
    SCOPED_TRACE(open);
    Board* ghost = LayOpenCells(open);
    Start();
    Ghost()->PerformPower(ghost->Piece());
    RunFine(0.49);
    EXPECT_TRUE(BombCells(gm).empty());
    RunFine(0.02);
    const size_t expected = static_cast<size_t>(std::min(open, GhostPiece::CONVERT_COUNT));
    const std::vector<Board*> bombs = BombCells(gm);
    EXPECT_EQ(bombs.size(), expected);
    EXPECT_EQ(std::set<Board*>(bombs.begin(), bombs.end()).size(), expected);
    EXPECT_EQ(InUse("Lightning"), static_cast<int>(expected));
    RunFine(1.1);
    EXPECT_EQ(InUse("Lightning"), 0);  // each bolt lasts a second
    EXPECT_EQ(BombCells(gm).size(), expected);
    RunFine(0.5);  // 1.5 s after the bolts, on a settled board
    EXPECT_TRUE(BombCells(gm).empty());
    for (Board* b : bombs) EXPECT_NEAR(destroyedAt[b], 2.0f, 2 * kTolerance) << b->ToString();
    EXPECT_EQ(destroyedAt.size(), expected);
    EXPECT_TRUE(ghost->IsFilled());  // the power does not take the ghost itself
    Run(1.0);
  }
}

TEST_F(GhostTest, OnlyCellsThatCanTakeABombAreCandidates) {
  for (Board* b : gm->Boards()) b->ResetPanel(PanelKind("EmptyPanel"), -1, {});
  auto lay = [&](int x, int y, const char* panel, PieceDefinition* piece, int durability = -1) {
    Board* b = Cell(x, y);
    b->ResetPanel(PanelKind(panel), durability, {});
    if (piece) b->ResetPiece(piece, 0, -1);
    return b;
  };
  Board* ghost = lay(4, 4, "BasicPanel", Ghost());
  lay(0, 0, "BasicPanel", Ghost());                  // another ghost
  lay(1, 0, "BasicPanel", PieceKind("StonePiece"));  // not destroyable
  lay(2, 0, "EmptyPanel", Normal());                 // neither basic, destroyable nor fillable
  Board* empty = lay(3, 0, "BasicPanel", nullptr);
  Board* caged = lay(4, 0, "CagePanel", Normal(), 1);
  Board* normal = lay(5, 0, "BasicPanel", Normal());
  EXPECT_EQ(Ghost()->Candidates(ghost), (std::vector<Board*>{empty, caged, normal}));

  Ghost()->PerformPower(ghost->Piece());
  RunFine(0.55);
  for (Board* b : {empty, caged, normal}) EXPECT_TRUE(b->PD()->Is(PieceCode::BombPiece)) << b->ToString();
  EXPECT_TRUE(caged->PND()->Is(PanelCode::BasicPanel));  // the cage went first
  EXPECT_EQ(caged->Panel()->Durability(), 0);
}

TEST_F(GhostTest, ADestroyedGhostShowsItsPictureForTwoSecondsAndGivesItBack) {
  Board* b = Lay(Ghost(), 3, 3);
  rt::GameObject* view = b->Piece()->GO();
  b->Hit();
  RunFine(0.02);
  EXPECT_FALSE(QVPool::IsOccupied(view));  // the piece's view goes at once
  ASSERT_EQ(InUse("GhostEffect"), 1);
  rt::GameObject* picture = QVPool::GetUsingItems("GhostEffect").front();
  auto* effect = picture->GetComponent<GhostEffect>();
  EXPECT_NEAR(picture->transform()->position().x, b->Position().x, 1e-4f);
  RunFine(0.6);
  EXPECT_NEAR(picture->transform()->localScale().x, 2.f, 1e-3f);
  EXPECT_NEAR(effect->sprite->color.a, 1.f, 1e-3f);
  RunFine(1.5);  // 2.12 s
  EXPECT_EQ(InUse("GhostEffect"), 1);
  RunFine(0.1);
  EXPECT_EQ(InUse("GhostEffect"), 0);
  for (Board* cell : gm->Boards()) EXPECT_FALSE(cell->IsFilled() && cell->PD()->Is(PieceCode::BombPiece));
}

TEST_F(GhostTest, APairedGhostIsDestroyedAndItsPartnerRemoved) {
  Board* ghost = Lay(Ghost(), 2, 2);
  Board* partner = LayNormal(2, 3, 0);
  Start();
  EXPECT_FLOAT_EQ(Ghost()->PerformCombinationPower(ghost, partner, ghost->Piece(), partner->Piece()), 2.f);
  EXPECT_NEAR(DestroyedAt(2, 2), 0.f, kTolerance);
  EXPECT_LT(DestroyedAt(2, 3), 0.f);
  EXPECT_FALSE(partner->IsFilled());
  Run(2.5);
  EXPECT_TRUE(BombCells(gm).empty());
}

TEST_F(GhostTest, ANewLevelStopsWhatTheOldOnesPowersStillWaitFor) {
  // The ghost's bombs and a rainbow's chain destroy both wait for a settled board; the level is set up
  // again before it settles.
  FillBoard(0);
  Board* ghost = Lay(Ghost(), 4, 4);
  Ghost()->PerformPower(ghost->Piece());
  Board* from = Lay(Kind<SpecialFive>(), 0, 8);
  Board* to = Lay(Kind<BombPiece>(), 1, 8, 2);
  LayNormal(6, 6, 2);
  gm->SetIsStable(false);
  Kind<SpecialFive>()->PerformCombinationPower(from, to, from->Piece(), to->Piece());
  RunFine(0.6);
  const std::vector<Board*> old = BombCells(gm);
  ASSERT_GE(old.size(), 4u);  // four from the ghost, one converted (unless a bolt took it)
  gm->Reset(level.get());
  // The next level has bombs of its own in those cells, and a settled board.
  for (Board* b : old) b->ResetPiece(Kind<BombPiece>(), 3, -1);
  gm->SetIsStable(true);
  destroyedAt.clear();
  Run(4.0);
  EXPECT_TRUE(destroyedAt.empty());
  EXPECT_EQ(BombCells(gm).size(), old.size());
}

// ---- The bolt ----

class LightningTest : public SpecialsTest {};

TEST_F(LightningTest, ABoltsSegmentsFollowItsLengthWithAFloorOfFour) {
  struct Case {
    float length;
    int segments, vertices, indices;
  };
  for (const Case& c : {Case{2.5f, 7, 12, 30}, Case{1.2f, 4, 6, 12}, Case{10.f, 30, 58, 168}}) {
    auto* bolt = QVPool::GetItem<Lightning>("Lightning");
    ASSERT_NE(bolt, nullptr);
    bolt->EmitLightning({1.f, 1.f, 0.f}, {1.f, 1.f + c.length, 0.f}, 0.5f);
    EXPECT_EQ(bolt->segments, c.segments) << c.length;
    ASSERT_NE(bolt->mf, nullptr);
    const rt::Mesh* mesh = bolt->mf->sharedMesh().get();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount(), c.vertices);
    EXPECT_EQ(static_cast<int>(mesh->triangles.size()), c.indices);
    EXPECT_TRUE(mesh->IndicesValid());
    // Laid along the bolt: x from the start to the end, stretched to its length.
    EXPECT_NEAR(bolt->transform()->localScale().x, c.length, 1e-4f);
    const rt::Vector3 end = bolt->transform()->localToWorldMatrix().MultiplyPoint3x4(mesh->vertices.back());
    EXPECT_NEAR(end.y, 1.f + c.length, 1e-3f);
    EXPECT_NEAR(end.x, 1.f, 1e-3f);
    Run(0.6);
    EXPECT_FALSE(QVPool::IsOccupied(bolt->gameObject()));
    Run(0.05);
  }
}

TEST_F(LightningTest, TheStripsTextureRunsAlongItAndItsLastPairSitsOneStepOn) {
  const int n = 5;
  std::vector<rt::Vector3> v(static_cast<size_t>(Lightning::VertexCount(n)));
  auto mesh = Lightning::BaseMesh(n, v);
  const std::vector<rt::Vector2> uv = {{0, 0.5f}, {0.2f, 1}, {0.2f, 0}, {0.4f, 1}, {0.4f, 0}, {0.8f, 1}, {0.8f, 0}, {1, 0.5f}};
  ASSERT_EQ(mesh->uv.size(), uv.size());
  for (size_t i = 0; i < uv.size(); ++i) {
    EXPECT_NEAR(mesh->uv[i].x, uv[i].x, 1e-6f) << i;
    EXPECT_NEAR(mesh->uv[i].y, uv[i].y, 1e-6f) << i;
  }
  EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4, 4, 5, 6, 5, 7, 6}));
}

TEST_F(LightningTest, EachFrameBendsTheBoltAnewOnTheOtherMesh) {
  auto* bolt = QVPool::GetItem<Lightning>("Lightning");
  bolt->EmitLightning({0, 0, 0}, {3, 0, 0}, 1.f);
  std::set<const rt::Mesh*> shown;
  std::vector<float> middle;
  for (int i = 0; i < 4; ++i) {
    Frame();
    const rt::Mesh* mesh = bolt->mf->sharedMesh().get();
    shown.insert(mesh);
    middle.push_back(mesh->vertices[5].y);
    EXPECT_EQ(mesh->vertices.front(), rt::Vector3::zero());
    EXPECT_EQ(mesh->vertices.back(), (rt::Vector3{1, 0, 0}));
    // The upper and lower point of a station share their x and lie either side of the bend.
    EXPECT_FLOAT_EQ(mesh->vertices[5].x, mesh->vertices[6].x);
  }
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_NE(middle[0], middle[1]);
  // Taken again from the pool, a bolt counts its segments per unit once more.
  Run(1.1);
  auto* again = QVPool::GetItem<Lightning>("Lightning");
  EXPECT_EQ(again->segments, 3);
}

TEST_F(LightningTest, TheNoiseIsSmoothBoundedAndTheSameForTheSameSeed) {
  LightningNoise::SetSeed(42);
  std::vector<float> first;
  for (int i = 0; i < 200; ++i) {
    const float x = 0.37f * static_cast<float>(i), y = 0.11f * static_cast<float>(i % 17);
    const float v = LightningNoise::Perlin(x, y);
    EXPECT_GE(v, 0.f);
    EXPECT_LE(v, 1.f);
    EXPECT_LT(std::fabs(LightningNoise::Perlin(x + 0.001f, y) - v), 0.01f);  // smooth
    first.push_back(v);
  }
  EXPECT_FLOAT_EQ(LightningNoise::Perlin(3.f, 7.f), 0.5f);  // on the lattice
  EXPECT_FLOAT_EQ(LightningNoise::Perlin(std::nanf(""), 1.f), 0.5f);
  const float draw = LightningNoise::Uniform01();
  LightningNoise::SetSeed(42);
  for (int i = 0; i < 200; ++i)
    EXPECT_FLOAT_EQ(LightningNoise::Perlin(0.37f * static_cast<float>(i), 0.11f * static_cast<float>(i % 17)), first[i]);
  EXPECT_FLOAT_EQ(LightningNoise::Uniform01(), draw);
  LightningNoise::SetSeed(43);
  int differ = 0;
  for (int i = 0; i < 200; ++i)
    differ += LightningNoise::Perlin(0.37f * static_cast<float>(i), 0.11f * static_cast<float>(i % 17)) != first[i];
  EXPECT_GT(differ, 150);
}

}  // namespace
}  // namespace puzzletest
