#pragma once
// The behaviour of one piece kind. Exactly one instance per kind: a component on the controller's
// piece-manager object, shared by every piece of that kind and holding no per-piece state; every
// operation is told the piece record or the cell it is about. A kind replaces only the virtual
// operations that differ for it; the defaults are the plain, inert behaviour.
//
// A kind's class name is its key in the controller's registry; its code (the position in the level
// data's list of piece kinds, leveldata/Kinds.h) answers the "is exactly that kind" questions, so a
// registered stand-in for a kind that is not built yet answers them as the kind would.
#include <string>
#include <string_view>
#include <vector>

#include "engine/KindIdentity.h"
#include "engine/PuzzleTypes.h"
#include "framework/util/Point.h"
#include "leveldata/Kinds.h"
#include "runtime/Behaviour.h"

class PieceDefinition : public rt::Behaviour {
  RT_COMPONENT(PieceDefinition, rt::Behaviour, "Puzzle.PieceDefinition")

 public:
  // ---- Settings (scene values of the kind's one instance) ----
  int createScore = 0;
  int destroyScore = 0;
  bool isFallable = false;
  bool isMatchable = false;
  bool ignoreShuffle = false;
  bool isDestroyable = false;
  bool isSlidableSide = false;
  bool isSplashHitable = false;
  // View templates (pool names): by colour index, by durability for blocker pieces.
  std::vector<std::string> skin;
  // The picture that flies to the goal icon.
  std::string missionSkin;
  float effectTime = 0.15f;
  float MERGE_SEC = 0.1f;

  // ---- Virtual operations, in slot order ----
  virtual void OnHit(GamePiece* gp);
  virtual void OnSplashHit(GamePiece* gp);
  virtual void OnPieceClick(GamePiece* gp);
  virtual void OnPieceCreate(GamePiece* gp);
  // The piece's score.
  virtual int OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex);
  virtual void OnPieceDestroyed(Board* bd, int prevColor);
  // A colour drawn by the level's weights, kept inside the skins.
  virtual int GetColorIndex();
  // Plays the kind's destroy effect; how long the view must stay.
  virtual float ShowDestroyEffect(GamePiece* gp);
  virtual bool IsChanceOfSpawn();
  virtual bool IsChanceOfSpawn(Point pt);
  // The kind a new piece of this kind turns into at that cell.
  virtual PieceDefinition* GetSpawnableDefinition(Point pt);
  virtual void PerformPower(GamePiece* gp);
  virtual bool IsCombinable(GamePiece* gp, GamePiece* other);
  virtual float PerformCombinationPower(Board* from, Board* to, GamePiece* gp, GamePiece* other);
  virtual bool Match(Board*& bd, std::vector<Board*>& linkX, std::vector<Board*>& linkY, int& score);
  virtual bool Link(GamePiece* gp, std::vector<Board*>& link);
  virtual bool IsSwitchableHorizontal(GamePiece* gp);
  virtual bool IsSwitchableVertical(GamePiece* gp);

  // ---- Identity ----
  // The registry key: the class's short name, or the name a stand-in was registered under.
  std::string_view ClassName() const { return identity_.Name(*this); }
  // Position in the level data's piece kinds, -1 for a kind the level data does not know.
  int KindCode() const { return identity_.Code(*this); }
  bool Is(Data::PieceCode code) const { return KindCode() == static_cast<int>(code); }
  // The doughnut and honey-bread blockers (skins by durability, one layer lost per destroy).
  bool IsBlockerPiece() const { return Is(Data::PieceCode::MagicBubblePiece) || Is(Data::PieceCode::HoneyBreadPiece); }
  bool IsTreasurePiece() const { return Is(Data::PieceCode::IcePopPiece) || Is(Data::PieceCode::IcecreamConePiece); }
  GameManager* GM() const;

  // ---- Forwarders ----
  void FireOnHit(GamePiece* gp) { OnHit(gp); }
  void FireOnSplashHit(GamePiece* gp) { OnSplashHit(gp); }
  void FireOnPieceClick(GamePiece* gp) { OnPieceClick(gp); }
  void FireOnPieceCreate(GamePiece* gp) { OnPieceCreate(gp); }
  // The handler's score; the relay's OnPieceDestroy follows the handler.
  int FireOnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex);
  void FireOnPieceDestroyed(Board* bd, int prevColor) { OnPieceDestroyed(bd, prevColor); }

  // skin[index]; an index outside the skins (bad level data) logs once and gives the first skin, and a
  // kind without skins gives an empty name (the pool then finds nothing).
  const std::string& GetMold(int index) const;
  const std::string& GetMissionMold() const { return missionSkin; }
  bool HasSkin(int index) const { return index >= 0 && index < static_cast<int>(skin.size()); }

  // ---- Tools of the specials' runs ----
  // bd when its piece is a frog, else the first frog cell of linkX, then of linkY; null when none.
  static Board* FindFrogBoard(Board* bd, const std::vector<Board*>* linkX, const std::vector<Board*>* linkY);
  // When bd holds a frog (mystery piece): trade roles with the first normal-piece cell of linkX, else
  // of linkY. Pieces do not move; bd names the other cell and the list the former bd.
  static bool SwapFrogPiece(Board*& bd, std::vector<Board*>* linkX, std::vector<Board*>* linkY);
  static bool SwapMysteryPiece(Board*& bd, std::vector<Board*>* linkX, std::vector<Board*>* linkY);
  static bool SearchAndSwap(Board*& bd, std::vector<Board*>& link);
  // The merge trail from every linked piece that shows one.
  static void MakeMergeEffect(Board* bd, const std::vector<Board*>* linkX, const std::vector<Board*>* linkY);
  static void AnimateMerge(Board* bd, const std::vector<Board*>& link);
  static bool IsMergeEffect(Board* bd);
  static bool IsSpecialPiece(Board* bd);
  static bool IsCageOrLockedPanel(const std::vector<Board*>* linkX, const std::vector<Board*>* linkY);

  // The registry calls this for a kind registered under another name than its class's (a stand-in).
  void RegisterAs(std::string_view className) { identity_.RegisterAs(className); }

 protected:
  PieceDefinition() = default;

 private:
  KindIdentity identity_{&Data::PieceCodeOf};
};
