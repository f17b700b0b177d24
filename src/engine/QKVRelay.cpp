#include "engine/QKVRelay.h"

#include <array>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GamePiece.h"
#include "engine/GameManager.h"
#include "engine/PanelDefinition.h"
#include "engine/PieceDefinition.h"
#include "engine/QKVUtils.h"
#include "leveldata/LevelTree.h"
#include "runtime/Reset.h"

#define QKV_DEFINE_EVENT(Name, Sig) QKVEvent<Sig> QKVRelay::Name;
QKV_RELAY_EVENTS(QKV_DEFINE_EVENT)
#undef QKV_DEFINE_EVENT

void QKVRelay::Clear() {
#define QKV_CLEAR_EVENT(Name, Sig) Name.Clear();
  QKV_RELAY_EVENTS(QKV_CLEAR_EVENT)
#undef QKV_CLEAR_EVENT
}

static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "QKVRelay", &QKVRelay::Clear);

GameManager* QKVRelay::GM() { return QKVUtils::GM; }

void QKVRelay::FireOnClickPiece(Point pt) {
  // Taps come only from views of existing cells; a point off the board still reports the tap.
  if (GameManager* gm = GM()) {
    if (Board* bd = gm->Item(pt)) {
      if (bd->IsFilled()) bd->PD()->FireOnPieceClick(bd->Piece());
      if (bd->Panel()) FireOnClickPanel(pt);
    }
  }
  OnClickPiece.Invoke(pt);
}

void QKVRelay::FireOnClickPanel(Point pt) {
  if (GameManager* gm = GM()) {
    if (Board* bd = gm->Item(pt); bd && bd->Panel() && bd->Panel()->PND) bd->Panel()->PND->FireOnPanelClick(bd->Panel());
  }
  OnClickPanel.Invoke(pt);
}

void QKVRelay::FireOnChangeScore(std::int64_t score) {
  OnChangeScore.Invoke(score);
  if (!OnAchieveStar.HasHandlers()) return;
  GameManager* gm = GM();
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  if (!level) return;
  // The thresholds the grade uses: a level whose raw ones do not increase must not show stars its grade
  // does not give.
  const std::array<int, 3> thresholds = GameManager::CheckedStarScores(*level);
  for (int star = 3; star >= 1; --star) {
    const size_t i = static_cast<size_t>(star - 1);
    if (score >= thresholds[i]) {
      OnAchieveStar.Invoke(star);
      return;
    }
  }
}

