/*
 * Gives panel kinds inert default handlers, a test for the creator kinds, and a reader that turns
 * level text into a JSON object. The reader answers unusable text with an empty optional, so a
 * kind's ConvertToPanelInfo has to check the result before using it.
 */
#include "engine/PanelDefinition.h"

#include <string>

#include "engine/InfoText.h"
#include "engine/PuzzleLog.h"
#include "engine/QKVUtils.h"
#include "framework/diagnostics/Debugger.h"

using Data::PanelCode;

void PanelDefinition::OnPanelCreate(BoardPanel*) {}
void PanelDefinition::OnPanelDestroy(BoardPanel*) {}
void PanelDefinition::OnPanelClicked(BoardPanel*) {}
void PanelDefinition::OnHit(BoardPanel*, bool) {}
float PanelDefinition::ShowHitEffect(BoardPanel*, int) { return 0.f; }
rt::Any PanelDefinition::ConvertToPanelInfo(std::string_view) { return {}; }

// A new creator variant must be added to this list, or it counts as an ordinary panel.
bool PanelDefinition::IsCreatorPanel() const {
  switch (static_cast<PanelCode>(KindCode())) {
    case PanelCode::CreatorPanel:
    case PanelCode::CreatorBombPanel:
    case PanelCode::CreatorSpiralPanel:
    case PanelCode::CreatorIcecreamPanel:
    case PanelCode::CreatorSpiralBombPanel:
    case PanelCode::CreatorIcecreamBombPanel:
    case PanelCode::CreatorIcecreamSpiralPanel:
    case PanelCode::CreatorChameleonPanel:
      return true;
    default:
      return false;
  }
}

GameManager* PanelDefinition::GM() const { return QKVUtils::GM; }

std::optional<nlohmann::json> PanelDefinition::ReadInfoObject(std::string_view data, std::string_view kindName) {
  Pallomir::Diagnostics::Debugger::Assert(!data.empty());
  // Tested again after the assertion, so empty text is not parsed even where a failed assertion
  // lets execution go on.
  if (data.empty()) return std::nullopt;
  auto object = PuzzleInfoText::ReadObject(data);
  if (!object) {
    PuzzleLog::ErrorOnce(std::string(kindName) + ".ConvertToPanelInfo : the panel information is not usable (" +
                         object.error() + "); the cell plays without it.");
    return std::nullopt;
  }
  return std::move(object).value();
}
