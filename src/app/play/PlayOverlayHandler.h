#pragma once
// The play overlay "PlayOverlay": the heads-up display over the play screen for a whole level, and the
// engine's play overlay (IPlayOverlay): the input gate of the piece trackers, the armed booster, the
// flights of collected items to their goal icons, the rocket flights, the more-moves hand and the
// package counters.
//
// It shows the level label, the goal bar, the counter and score bar, the three item buttons and the
// settings fan; it arms and runs the hammer, magic wand and honey brush (paid from the wallet) and the
// bomb the controller hands over; it covers the board with its mask while a booster is armed or a frog
// waits, leaving the playable cells open; and it shows the shuffle word and the frog's instruction.
//
// Files: PlayOverlayHandler.cpp (protocol, display, arming, item buttons), PlayOverlayBoosters.cpp (the
// booster routines and the honey brush), PlayOverlayGains.cpp (the engine's flights), PlayOverlayMask.cpp
// (board mask, cell windows, notices), PlayOverlayLayout.cpp (the overlay's layout and its templates).
#include <array>
#include <deque>
#include <map>
#include <random>
#include <vector>

#include "app/hud/HudWidgets.h"
#include "engine/IPlayOverlay.h"
#include "engine/PuzzleTypes.h"
#include "framework/util/Point.h"
#include "runtime/Math.h"
#include "runtime/Object.h"
#include "runtime/Routine.h"
#include "screens/scene/IUIOverlay.h"

class Board;
class BossProgress;
class GamePiece;
class ItemButton;
class LineBreaker;
class MissionManager;
class SettingButton;
class ToggleButton;
class UIMask;

namespace Pallomir {
class InventoryItem;
}

namespace rt {
namespace tw {
class Tween;
}
class Animator;
class Camera;
class GameObject;
class Transform;
namespace tk {
class TextMesh;
class UIItem;
}  // namespace tk
}  // namespace rt

class PlayOverlayHandler : public IUIOverlay, public IPlayOverlay {
  RT_COMPONENT(PlayOverlayHandler, IUIOverlay, "PlayOverlayHandler")

 public:
  PlayOverlayHandler() = default;

  // ---- Layout (set by the overlay's builder) ----
  rt::Camera* cam = nullptr;
  MissionManager* missionManager = nullptr;
  rt::Transform* effects = nullptr;
  rt::Transform* maskRoot = nullptr;
  rt::GameObject* boardMask = nullptr;
  rt::GameObject* useItemBtn = nullptr;
  ToggleButton* hammerItem = nullptr;
  ToggleButton* magicwandItem = nullptr;
  ToggleButton* honeybrushItem = nullptr;
  rt::tk::TextMesh* itemText = nullptr;
  std::array<ItemButton*, 3> itemButtons{};
  rt::tk::TextMesh* levelNumber = nullptr;
  SettingButton* settingButton = nullptr;
  rt::Animator* moreMoveHand = nullptr;
  BossProgress* bossProgress = nullptr;
  HudWidgets::TopPanel hud;

  // ---- State ----
  rt::Vector3 orgMaskPos;
  Board* targetBoard = nullptr;
  std::vector<UIMask*> masks;
  rt::Ref<rt::GameObject> currentBomb;

  // The input gate of the piece trackers: false while a booster's routine runs. Static, so it holds from
  // one level to the next; entering the overlay opens it again (a routine cut short by leaving cannot
  // keep the next level's input shut).
  static bool CanUseItem();
  static void SetCanUseItem(bool value);
  static void ResetStatics();

  // The armed booster (the Equipment property); the setter shows the mask and the instruction.
  GAME_ITEM Equipment() const { return equipment_; }
  void SetEquipment(GAME_ITEM value);

  // ---- Overlay protocol ----
  void Awake() override;
  void OnDestroy() override;
  void OnEnterUIOveray(const rt::Any& param) override;
  void OnLeaveUIOveray() override;
  void DoDataExchange() override {}

  // ---- Relay and wallet ----
  void OnGameReady();
  void OnClickPanel(Point pt);
  void OnShuffle();
  int OnGameOver(bool isWin, int grade, std::int64_t score);
  void OnStartBonus();
  void OnPlayerMove();
  void OnEnableFrogJump(bool enabled);
  void OnChangedItem(const Pallomir::InventoryItem& item, int change);

  // ---- Item buttons ----
  void UpdateItems();
  void ResetItems();

  // ---- Button handlers ----
  void OnClickHammer(ToggleButton* toggle);
  void OnClickMagicWand(ToggleButton* toggle);
  void OnClickHoneyBrush(ToggleButton* toggle);
  void OnClickUse(rt::tk::UIItem* item);
  void OnClickPause(rt::tk::UIItem* item);
  void OnClickCoin(rt::tk::UIItem* item);
  void OnClickEdit() {}

  // ---- Boosters (PlayOverlayBoosters.cpp) ----
  rt::Routine CoHammer(Board* bd);
  rt::Routine CoMagicWand(Board* bd);
  rt::Routine CoPlaceBomb(Board* bd);
  void UseHoneyBrush();
  void ExplodeBomb();
  void DestroyDirection(Board* bd, QKV_DIRECTION direction, float delayTime);
  void ResetToggleItem();

  // ---- Board mask, cell windows, notices (PlayOverlayMask.cpp) ----
  void ShowBoardMask(bool enable);
  void UpdateMaskPositionAndSize(rt::Vector3 camPos);
  UIMask* MakeMaskFor(Board* board);
  void UpdateMaskPosition(float height);

  // ---- IPlayOverlay (PlayOverlayGains.cpp for the flights) ----
  bool canUseItem() const override { return CanUseItem(); }
  GAME_ITEM equipment() const override { return equipment_; }
  void AllocateStartBombItem() override;
  void AnimateMoreMoveHand(int move) override;
  void StopMoreMoveHand() override;
  void AnimateGainMissionItem(const GainItem& item, Action onComplete) override;
  void AnimateGainMissionPackage(const GainItem& item, Action onComplete) override;
  void AnimateGainMissionPuzzle(const GainItem& item, Action onComplete) override;
  void AnimateGainMissionTreasure(const GainItem& item, Action onComplete) override;
  void AnimateGainMissionPenguin(const GainItem& item, Action onComplete) override;
  void AnimateGainMissionCupcake(const GainItem& item, Action onComplete) override;
  void AnimateGainPackageItem(rt::GameObject* go, Board* targetBoard, Action onComplete) override;
  void AnimateToIncrease(Board* bdA, Board* bdB, Action onComplete) override;
  void SetDurabilityCount(rt::GameObject* pieceView, int count) override;
  void AnimateFireRocket(rt::GameObject* go, Board* startBoard, Board* targetBoard, float startSec,
                         Action onComplete) override;
  void CurrentMissions(std::vector<MissionGoal>& out) const override;
  rt::Routine AbandonFairy(rt::Ref<rt::GameObject> go, rt::Ref<rt::Transform> fairy);

  // The rocket path's two control-point offsets for a flight between two cells (x offsets of the first
  // control point from the start and of the second from the target; both 5 units higher).
  static std::pair<float, float> RocketControlOffsets(int dx, int dy);

  // Flights in the air now (tests and benchmarks).
  int FlightsInAir() const { return flightsInAir_; }

 private:
  // One flight in the air: its completion (run once), the objects it gives back to the pool, and the
  // path it follows (a cubic Bezier curve sampled for an even speed). Flights live in reused slots, so a
  // flight's callbacks carry the overlay, the slot and the flight's serial only.
  struct Flight {
    Action onComplete;
    rt::Ref<rt::GameObject> flown;
    std::array<rt::Ref<rt::GameObject>, 2> extras;
    bool giveBack = true;
    bool live = false;
    unsigned serial = 0;
    rt::Ref<rt::Transform> mover;
    rt::Vector3 p0, c1, c2, p3, prev;
    std::array<float, 11> lengths{};
    float progress = 0.f;
    bool facesTravel = false;
    rt::Vector3 s0;
  };
  void Subscribe();
  void Unsubscribe();
  // Runs a flight's completion once and gives its objects back (also when the flight is cut short).
  void Land(int slot, unsigned serial);
  int NewFlight(Action onComplete, rt::GameObject* flown, bool giveBack);
  // The path of a flight from its mover's position through two control points to an end; the tween
  // that moves it along (its completion lands the flight when `lands`).
  rt::tw::Tween* PathTween(int slot, rt::Vector3 c1, rt::Vector3 c2, rt::Vector3 end, float duration);
  void Follow(int slot);
  rt::Vector3 HandOver(rt::GameObject* go, float z) const;
  GameManager* GM() const;

  GAME_ITEM equipment_ = GAME_ITEM::NONE;
  // The play screen's camera (Scene.SceneCamera), taken when a level is set up: flights read it often.
  rt::Ref<rt::Camera> boardCam_;
  int walletId_ = 0;
  bool subscribed_ = false;
  int flightsInAir_ = 0;
  std::vector<Flight> flights_;
  unsigned serial_ = 0;
  // The flights' random speeds: a generator of the overlay's own, so a run replays exactly.
  std::minstd_rand speeds_{0x51A7};
  float Between(float lo, float hi);
};
