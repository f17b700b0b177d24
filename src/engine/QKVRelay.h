#pragma once
// The puzzle engine's static event hub. The controller, cells, phases and kinds announce what
// happened; the play screen, its display, the goal icons, the tutorial and some kinds listen. Nobody
// holds a reference to anybody else for these notifications.
//
// Goal counters come in pairs: a change event when the count changes on the board, and a display event
// when the item flying to its goal icon lands (so the icon counts down only on arrival).
//
// Listeners add themselves when they become active and remove themselves when they become inactive
// (QKVEvent::Add returns the handle; an owner object makes the removal automatic on destruction).
// Every firing operation does nothing when the event has no handler.
#include <cstdint>

#include "engine/PuzzleTypes.h"
#include "engine/QKVEvent.h"
#include "framework/util/Point.h"

namespace Data {
class Level;
}

// The event list once, for declaration, definition and Clear.
#define QKV_RELAY_EVENTS(X)                                            \
  X(OnShuffle, void())                                                 \
  X(OnGameReady, void())                                               \
  X(OnGameStart, void())                                               \
  X(OnPlayerMove, void())                                              \
  X(OnStartBonus, void())                                              \
  X(OnBoardStable, void())                                             \
  X(OnChangeRemainShade, void())                                       \
  X(OnCombo, void(int))                                                \
  X(OnFinishCombo, void(int))                                          \
  X(OnAchieveStar, void(int))                                          \
  X(OnChangeScore, void(std::int64_t))                                 \
  X(OnClickPanel, void(Point))                                         \
  X(OnClickPiece, void(Point))                                         \
  X(OnChangeRemainMove, void(int))                                     \
  X(OnChangeRemainShadeForDisplay, void(int))                          \
  X(OnChangeRemainTime, void(float))                                   \
  X(OnChangeRemainSnowman, void(int))                                  \
  X(OnChangeRemainDoughnut, void(int))                                 \
  X(OnChangeRemainPenguin, void(int))                                  \
  X(OnChangeRemainFairy, void(int))                                    \
  X(OnChangeRemainPenguinForDisplay, void(int))                        \
  X(OnChangeRemainFairyForDisplay, void(int))                          \
  X(OnClearedLevel, void(Data::Level*))                                \
  X(OnHitCoinBag, void(int))                                           \
  X(OnChangeBossHealth, void(int, int))                                \
  X(OnPieceDestroy, void(GamePiece*))                                  \
  X(OnRemovedPieceByConveyor, void(GamePiece*))                        \
  X(OnUseGameItem, void(GAME_ITEM))                                    \
  X(OnCollectSnow, void(int))                                          \
  X(OnCollectSnowForDisplay, void(int))                                \
  X(OnCollectDoughnut, void(int))                                      \
  X(OnCollectDoughnutForDisplay, void(int))                            \
  X(OnCollectCupcake, void(int))                                       \
  X(OnCollectCupcakeForDisplay, void(int))                             \
  X(OnCollectCandyJar, void(int))                                      \
  X(OnCollectCandyJarForDisplay, void(int))                            \
  X(OnCollectCage, void(int))                                          \
  X(OnCollectCageForDisplay, void(int))                                \
  X(OnCollectPackage, void(int))                                       \
  X(OnCollectPackageForDisplay, void(int))                             \
  X(OnCollectTimeBomb, void(int))                                      \
  X(OnCollectTimeBombForDisplay, void(int))                            \
  X(OnCollectPuzzle, void(int))                                        \
  X(OnCollectPuzzleForDisplay, void(int))                              \
  X(OnCollectCoin, void(int))                                          \
  X(OnCollectCoinForDisplay, void(int))                                \
  X(OnCollectJewel, void(int, int))                                    \
  X(OnCollectJewelForDisplay, void(int, int))                          \
  X(OnCollectBlocker, void(BLOCKER_TYPE, int))                         \
  X(OnCollectBlockerForDisplay, void(BLOCKER_TYPE, int))               \
  X(OnCollectSpecialJewel, void(SJ_COMBINE_TYPE, int))                 \
  X(OnCollectTreasure, void(TREASURE_TYPE, int))                       \
  X(OnCollectTreasureForDisplay, void(TREASURE_TYPE, int))             \
  X(OnGameOver, int(bool, int, std::int64_t))

class QKVRelay {
 public:
#define QKV_DECLARE_EVENT(Name, Sig) static QKVEvent<Sig> Name;
  QKV_RELAY_EVENTS(QKV_DECLARE_EVENT)
#undef QKV_DECLARE_EVENT

  // The controller of QKVUtils::GM.
  static GameManager* GM();

  // Forgets every handler of every event.
  static void Clear();

  // Tapped cell: the piece kind's click handler when filled, then the panel tap when it has a panel,
  // then OnClickPiece.
  static void FireOnClickPiece(Point pt);
  // The panel kind's click handler, then OnClickPanel.
  static void FireOnClickPanel(Point pt);
  // OnChangeScore, then (only when someone listens to OnAchieveStar) the stars the score reaches,
  // highest first, on every change and not only when a threshold is first crossed.
  static void FireOnChangeScore(std::int64_t score);
  // The score in full: a level's score is 64 bits wide wherever it is kept or reported.
  static void FireOnGameOver(bool isWin, int grade, std::int64_t score) { OnGameOver.Invoke(isWin, grade, score); }

  static void FireOnShuffle() { OnShuffle.Invoke(); }
  static void FireOnGameReady() { OnGameReady.Invoke(); }
  static void FireOnGameStart() { OnGameStart.Invoke(); }
  static void FireOnPlayerMove() { OnPlayerMove.Invoke(); }
  static void FireOnStartBonus() { OnStartBonus.Invoke(); }
  static void FireOnBoardStable() { OnBoardStable.Invoke(); }
  static void FireOnChangeRemainShade() { OnChangeRemainShade.Invoke(); }
  static void FireOnIncreaseCombo(int combo) { OnCombo.Invoke(combo); }
  static void FireOnFinishCombo(int combo) { OnFinishCombo.Invoke(combo); }
  static void FireOnAchieveStar(int stars) { OnAchieveStar.Invoke(stars); }
  static void FireOnChangeRemainMove(int remain) { OnChangeRemainMove.Invoke(remain); }
  static void FireOnChangeRemainShadeForDisplay(int remain) { OnChangeRemainShadeForDisplay.Invoke(remain); }
  static void FireOnChangeRemainTime(float remain) { OnChangeRemainTime.Invoke(remain); }
  static void onChangeRemainSnowman(int count) { OnChangeRemainSnowman.Invoke(count); }
  static void onChangeRemainDoughnut(int count) { OnChangeRemainDoughnut.Invoke(count); }
  static void FireOnChangeRemainPenguin(int remain) { OnChangeRemainPenguin.Invoke(remain); }
  static void FireOnChangeRemainFairy(int remain) { OnChangeRemainFairy.Invoke(remain); }
  static void FireOnChangeRemainPenguinForDisplay(int remain) { OnChangeRemainPenguinForDisplay.Invoke(remain); }
  static void FireOnChangeRemainFairyForDisplay(int remain) { OnChangeRemainFairyForDisplay.Invoke(remain); }
  static void FireOnClearedLevel(Data::Level* level) { OnClearedLevel.Invoke(level); }
  static void FireOnHitCoinBag(int coins) { OnHitCoinBag.Invoke(coins); }
  static void FireOnChangeBossHealth(int health, int damage) { OnChangeBossHealth.Invoke(health, damage); }
  static void FireOnPieceDestroy(GamePiece* gp) { OnPieceDestroy.Invoke(gp); }
  static void FireOnRemovedPieceByConveyor(GamePiece* gp) { OnRemovedPieceByConveyor.Invoke(gp); }
  static void FireOnUseGameItem(GAME_ITEM item) { OnUseGameItem.Invoke(item); }
  static void FireOnCollectSnow(int n) { OnCollectSnow.Invoke(n); }
  static void FireOnCollectSnowForDisplay(int n) { OnCollectSnowForDisplay.Invoke(n); }
  static void FireOnCollectDoughnut(int n) { OnCollectDoughnut.Invoke(n); }
  static void FireOnCollectDoughnutForDisplay(int n) { OnCollectDoughnutForDisplay.Invoke(n); }
  static void FireOnCollectCupcake(int n) { OnCollectCupcake.Invoke(n); }
  static void FireOnCollectCupcakeForDisplay(int n) { OnCollectCupcakeForDisplay.Invoke(n); }
  static void FireOnCollectCandyJar(int n) { OnCollectCandyJar.Invoke(n); }
  static void FireOnCollectCandyJarForDisplay(int n) { OnCollectCandyJarForDisplay.Invoke(n); }
  static void FireOnCollectCage(int n) { OnCollectCage.Invoke(n); }
  static void FireOnCollectCageForDisplay(int n) { OnCollectCageForDisplay.Invoke(n); }
  static void FireOnCollectPackage(int n) { OnCollectPackage.Invoke(n); }
  static void FireOnCollectPackageForDisplay(int n) { OnCollectPackageForDisplay.Invoke(n); }
  static void FireOnCollectTimeBomb(int n) { OnCollectTimeBomb.Invoke(n); }
  static void FireOnCollectTimeBombForDisplay(int n) { OnCollectTimeBombForDisplay.Invoke(n); }
  static void FireOnCollectPuzzle(int n) { OnCollectPuzzle.Invoke(n); }
  static void FireOnCollectPuzzleForDisplay(int n) { OnCollectPuzzleForDisplay.Invoke(n); }
  static void FireOnCollectCoin(int n) { OnCollectCoin.Invoke(n); }
  static void FireOnCollectCoinForDisplay(int n) { OnCollectCoinForDisplay.Invoke(n); }
  static void FireOnCollectJewel(int colorIndex, int remain) { OnCollectJewel.Invoke(colorIndex, remain); }
  static void FireOnCollectJewelForDisplay(int colorIndex, int remain) { OnCollectJewelForDisplay.Invoke(colorIndex, remain); }
  static void FireOnCollectBlocker(BLOCKER_TYPE type, int remain) { OnCollectBlocker.Invoke(type, remain); }
  static void FireOnCollectBlockerForDisplay(BLOCKER_TYPE type, int remain) { OnCollectBlockerForDisplay.Invoke(type, remain); }
  static void FireOnCollectSpecialJewel(SJ_COMBINE_TYPE type, int remain) { OnCollectSpecialJewel.Invoke(type, remain); }
  static void FireOnCollectTreasure(TREASURE_TYPE type, int remain) { OnCollectTreasure.Invoke(type, remain); }
  static void FireOnCollectTreasureForDisplay(TREASURE_TYPE type, int remain) { OnCollectTreasureForDisplay.Invoke(type, remain); }
};
