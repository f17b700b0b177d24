// The rainbow's pairs: the conversions with their chain destroy, the ring clear of two rainbows and
// the colour clear with a plain piece.
#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GamePiece.h"
#include "engine/GameManager.h"
#include "framework/pool/QVPool.h"
#include "framework/util/QVTool.h"
#include "pieces/specials/BombPiece.h"
#include "pieces/specials/LineSpecials.h"
#include "pieces/effects/ParticlePlayer.h"
#include "pieces/specials/SpecialFive.h"
#include "pieces/specials/XPiece.h"

using Data::PieceCode;
using Data::SjCombineType;

bool SpecialFive::IsCombinable(GamePiece*, GamePiece* other) {
  // The second rainbow needs its own test because the rainbow's constructor does not make it
  // matchable.
  return other && other->PD() && (other->IsMatchable() || other->PD()->Is(PieceCode::SpecialFive));
}

float SpecialFive::PerformCombinationPower(Board* from, Board* to, GamePiece* gp, GamePiece* other) {
  if (!from || !to || !other || !other->PD()) return startDelay;
  // Puts the rainbow on from and the partner on to. The conversion routines depend on it: they
  // note the partner through to->Piece() and look for the rainbow on from.
  auto seat = [&] {
    from->SetPiece(gp);
    to->SetPiece(other);
  };
  // The special kinds are tested before the general matchable case. A line special is matchable
  // too, so in the last branch it would only clear its colour instead of converting pieces.
  if (IsLineSpecial(other)) {
    seat();
    StartCoroutine(CoPerformRainbowHVPower(from, to, gp, other));
  } else if (IsKind(other, PieceCode::BombPiece)) {
    seat();
    StartCoroutine(CoPerformRainbowBombPower(from, to, gp, other));
  } else if (IsKind(other, PieceCode::XPiece)) {
    seat();
    StartCoroutine(CoPerformRainbowXPower(from, to, gp, other));
  } else if (IsKind(other, PieceCode::SpecialFive)) {
    // Neither this pair nor the plain one is seated; they work from the partner's owner, its
    // colour and the two cells.
    StartCoroutine(CoPerformRainbowRainbowPower(from, to, gp, other));
  } else if (other->IsMatchable()) {
    StartCoroutine(CoPerformRainbowPower(from, to, gp, other));
  }
  return startDelay;
}

// ---- Conversions ----

void SpecialFive::PerformRainbowHV(GamePiece* gp, int colorIndex) { Convert(gp, colorIndex, Family::Line); }
void SpecialFive::PerformRainbowBomb(GamePiece* gp, int colorIndex) { Convert(gp, colorIndex, Family::Bomb); }
void SpecialFive::PerformRainbowX(GamePiece* gp, int colorIndex) { Convert(gp, colorIndex, Family::X); }

void SpecialFive::Convert(GamePiece* gp, int colorIndex, Family family) {
  GameManager* gm = GM();
  if (!gm) return;
  // The partner is noted first, so it is also the first the chain destroy looks at.
  std::vector<DeathNote> deathNote{NotedPiece::Of(gp)};
  for (Board* cell : gm->Boards()) {
    // Only normal pieces are converted; specials of the same colour keep their kind and are not
    // noted here.
    if (!cell->IsFilled() || !cell->PD()->Is(PieceCode::NormalPiece) || cell->ColorIndex() != colorIndex) continue;
    PieceDefinition* kind = nullptr;
    switch (family) {
      case Family::Line:
        // A fresh draw for every cell.
        kind = QVCommon::QVTool::Rand(0, 2) == 1 ? static_cast<PieceDefinition*>(gm->GetPieceType<VerticalPiece>())
                                                   : gm->GetPieceType<HorizontalPiece>();
        break;
      case Family::Bomb: kind = gm->GetPieceType<BombPiece>(); break;
      case Family::X: kind = gm->GetPieceType<XPiece>(); break;
    }
    if (!kind) continue;
    // The new special keeps the colour of the piece it replaces.
    cell->ResetPiece(kind, cell->ColorIndex(), -1);
    if (auto* player = QVPool::GetItem<ParticlePlayer>("ConvertToSpecial", gm->transform())) {
      player->transform()->SetLocalPosition(cell->LocalPosition());
      player->Play(false);
    }
    // The note must be taken after the reset: it records kind and view, and one taken earlier
    // would no longer count as current.
    deathNote.push_back(NotedPiece::Of(cell->Piece()));
  }
  // The routine outlives this call, so it takes the list over by value.
  StartCoroutine(CoChainDestroy(std::move(deathNote)));
  // Line conversions are counted at once, also when started through PerformRainbowHV alone; the
  // jewels of the other families are counted by the pair's routine after its wait.
  if (family == Family::Line) {
    CollectSpecialJewel(SjCombineType::L);
    CollectSpecialJewel(SjCombineType::R);
    CollectSpecialJewel(SjCombineType::LR);
  }
}

rt::Routine SpecialFive::CoPerformRainbowHVPower(Board* from, Board* to, GamePiece*, GamePiece* other) {
  return CoPerformConversion(from, to, other, Family::Line);
}
rt::Routine SpecialFive::CoPerformRainbowBombPower(Board* from, Board* to, GamePiece*, GamePiece* other) {
  return CoPerformConversion(from, to, other, Family::Bomb);
}
rt::Routine SpecialFive::CoPerformRainbowXPower(Board* from, Board* to, GamePiece*, GamePiece* other) {
  return CoPerformConversion(from, to, other, Family::X);
}

rt::Routine SpecialFive::CoPerformConversion(Board* from, Board* to, GamePiece* other, Family family) {
  // Partner score and colour are taken before the wait, as the partner may be gone afterwards. A
  // line special brings 60, to which shadedScore is added if the cell to still has shade to lose.
  const int score = DestroyScoreOf(other);
  const int otherColor = other ? other->ColorIndex : 0;
  Convert(to->Piece(), otherColor, family);
  co_yield rt::WaitForSeconds{PERFORM_RAINBOW_POWER_SEC};
  // The cells are looked at again after 1.2 s. If from still holds the rainbow, it takes the hit
  // and to is just emptied; otherwise the roles are exchanged and to is hit without a further
  // test.
  if (from->IsFilled() && from->PD()->Is(PieceCode::SpecialFive)) {
    from->Hit();
    to->RemovePiece();
  } else {
    from->RemovePiece();
    to->Hit();
  }
  const int total = score + LowerShaded(to);
  if (GameManager* gm = GM()) gm->IncreaseScore(total, to->PT, otherColor);
  switch (family) {
    case Family::Bomb:
      CollectSpecialJewel(SjCombineType::B);
      CollectSpecialJewel(SjCombineType::R);
      CollectSpecialJewel(SjCombineType::BR);
      break;
    case Family::X:
      // The goal names no X event: the rainbow's part counts, as in the other pairs.
      CollectSpecialJewel(SjCombineType::R);
      break;
    case Family::Line: break;  // counted by the conversion
  }
}

// ---- Chain destroy ----

rt::Routine SpecialFive::CoChainDestroy(std::vector<DeathNote> deathNote) {
  co_yield rt::WaitForSeconds{PERFORM_RAINBOW_POWER_SEC};
  while (!GM() || !GM()->IsStable()) co_yield nullptr;
  for (const DeathNote& note : deathNote) {
    // Checked just before each destruction rather than once for the whole list, since the wait or
    // an earlier entry may have removed or replaced the piece.
    if (!note.Current()) continue;
    GamePiece* gp = note.piece;
    Board* cell = gp->Owner();
    BoardPanel* panel = cell ? cell->Panel() : nullptr;
    // Without a cell or a panel the piece is destroyed directly; a panel that shields its piece
    // takes the attack instead, and the piece stays.
    if (!panel || panel->IsDestroyablePiece())
      gp->Destroy(false, true, 0, false, false, {});
    else
      panel->Destroy(false, false, true, -1, {});
  }
}

// ---- Two rainbows ----

rt::Routine SpecialFive::CoPerformRainbowRainbowPower(Board* from, Board* to, GamePiece*, GamePiece* other) {
  const int score = DestroyScoreOf(other);
  const int otherColor = other ? other->ColorIndex : 0;
  // The centre is read while the partner still has its cell; to serves only when there is no
  // partner.
  Board* centre = other ? other->Owner() : to;
  from->RemovePiece(startDelay);
  to->RemovePiece(startDelay);
  // The rings start now, while the two rainbows leave after startDelay (0.5 s); the score waits
  // the full 1.2 s.
  PerformRainbowRainbowPower(centre);
  co_yield rt::WaitForSeconds{PERFORM_RAINBOW_POWER_SEC};
  const int total = score + LowerShaded(to);
  if (GameManager* gm = GM()) gm->IncreaseScore(total, to->PT, otherColor);
  // One R for each of the two rainbows, then the pair itself.
  CollectSpecialJewel(SjCombineType::R);
  CollectSpecialJewel(SjCombineType::R);
  CollectSpecialJewel(SjCombineType::RR);
}

void SpecialFive::PerformRainbowRainbowPower(Board* bd) {
  if (!bd) return;
  // Distance 0 is left out: the centre is not hit here. With a sequenceDelay of 0.05, ring 1 is
  // hit at once, ring 3 after 0.1 s and ring 8, the last one asked for, after 0.35 s.
  for (int d = 1; d <= 8; ++d) {
    const std::vector<Board*> ring = bd->GetBoardsFromDistance(d);
    if (ring.empty()) return;
    for (Board* cell : ring) cell->Hit(sequenceDelay * static_cast<float>(d - 1));
  }
}

// ---- A plain partner ----

rt::Routine SpecialFive::CoPerformRainbowPower(Board* from, Board* to, GamePiece* gp, GamePiece* other) {
  // Here the score is the rainbow's own 100, whereas the other pairs take their partner's.
  const int score = DestroyScoreOf(gp);
  const int otherColor = other ? other->ColorIndex : 0;
  PerformRainbowPower(to, otherColor);
  // The same 1.2 s the colour's hits are delayed by, so the pair leaves at about the time its
  // colour is cleared.
  co_yield rt::WaitForSeconds{PERFORM_RAINBOW_POWER_SEC};
  from->RemovePiece();
  to->RemovePiece();
  const int total = score + LowerShaded(to);
  if (GameManager* gm = GM()) gm->IncreaseScore(total, to->PT, otherColor);
  CollectSpecialJewel(SjCombineType::R);
}
