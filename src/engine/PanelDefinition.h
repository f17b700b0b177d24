#pragma once
// The behaviour of one panel kind, the ground of a cell. One instance per kind, a component on the
// controller's panel-manager object, shared by every cell of that kind; every operation is told the
// panel record it is about. The board asks a kind ten yes/no questions (every kind answers them) and
// calls its handlers when a panel is created, removed, tapped or hit.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/KindIdentity.h"
#include "engine/PuzzleTypes.h"
#include "leveldata/Kinds.h"
#include "runtime/Any.h"
#include "runtime/Behaviour.h"

class PanelDefinition : public rt::Behaviour {
  RT_COMPONENT(PanelDefinition, rt::Behaviour, "Puzzle.PanelDefinition")

 public:
  // ---- Settings (scene values) ----
  bool isFront = false;          // the skin is drawn in front of the piece (else behind it)
  bool hasNoSkin = false;        // no skin view; durability is not clamped into the skins
  bool hasDefaultPanel = false;  // the cell also gets the checkerboard tile
  int destroyScore = 0;
  std::vector<std::string> skin;  // view templates by remaining durability

  // ---- The ten predicates ----
  virtual bool IsSolid(BoardPanel* bp) = 0;
  virtual bool IsFallable(BoardPanel* bp) = 0;
  virtual bool IsFillable(BoardPanel* bp) = 0;
  virtual bool IsMatchable(BoardPanel* bp) = 0;
  virtual bool IsStealable(BoardPanel* bp) = 0;
  virtual bool IsSwitchable(BoardPanel* bp) = 0;
  virtual bool IsDestroyable(BoardPanel* bp) = 0;
  virtual bool IsSplashHitable(BoardPanel* bp) = 0;
  virtual bool IsDestroyablePiece(BoardPanel* bp) = 0;
  virtual bool IsReducibleDurability(BoardPanel* bp) = 0;

  // ---- Handlers (defaults do nothing) ----
  virtual void OnPanelCreate(BoardPanel* bp);
  virtual void OnPanelDestroy(BoardPanel* bp);
  virtual void OnPanelClicked(BoardPanel* bp);
  virtual void OnHit(BoardPanel* bp, bool isSpecialAttack);
  // Plays the kind's hit effect; how long the record waits before it re-skins.
  virtual float ShowHitEffect(BoardPanel* bp, int matchColor);
  // The record's information made from the level's text; none for kinds that carry none.
  virtual rt::Any ConvertToPanelInfo(std::string_view data);

  // ---- Identity ----
  std::string_view ClassName() const { return identity_.Name(*this); }
  int KindCode() const { return identity_.Code(*this); }
  bool Is(Data::PanelCode code) const { return KindCode() == static_cast<int>(code); }
  // A creator panel or one of its variants.
  bool IsCreatorPanel() const;
  GameManager* GM() const;

  // ---- Forwarders ----
  void FireOnPanelCreate(BoardPanel* bp) { OnPanelCreate(bp); }
  void FireOnPanelDestroy(BoardPanel* bp) { OnPanelDestroy(bp); }
  void FireOnPanelClick(BoardPanel* bp) { OnPanelClicked(bp); }
  void FireOnHit(BoardPanel* bp, bool isSpecialAttack) { OnHit(bp, isSpecialAttack); }

  // For kinds that carry information: the level's text read as one JSON object, with bounds on its
  // length and nesting. An empty text fails the assertion; anything else that is not a JSON object is
  // logged as an error naming the kind. Either way none, and the cell plays without information.
  static std::optional<nlohmann::json> ReadInfoObject(std::string_view data, std::string_view kindName);

  void RegisterAs(std::string_view className) { identity_.RegisterAs(className); }

 protected:
  PanelDefinition() = default;

 private:
  KindIdentity identity_{&Data::PanelCodeOf};
};
