#include "pieces/PlaceholderKinds.h"

#include "engine/PuzzleLog.h"

using Data::PanelCode;

// Fills one skin entry per colour code, so every colour shows the same picture.
PlaceholderPiece::PlaceholderPiece() { skin.assign(Data::kColorCodeMax, kSkin); }

void PlaceholderPiece::StandIn(std::string_view className) { RegisterAs(className); }

void PlaceholderPiece::OnPieceCreate(GamePiece*) {
  if (announced_) return;
  announced_ = true;
  PuzzleLog::WarningOnce(std::string(ClassName()) + " is not built yet; it plays as a plain piece kind.");
}

PlaceholderPanel::PlaceholderPanel() : ConstantPanel(PanelCode::BasicPanel) {
  hasNoSkin = true;
  hasDefaultPanel = true;
}

void PlaceholderPanel::StandIn(std::string_view className) {
  RegisterAs(className);
  const int code = KindCode();
  // A negative code leaves the BasicPanel answers set by the constructor.
  if (code >= 0) UseAnswers(PanelAnswersOf(static_cast<PanelCode>(code)));
  carriesInfo_ = Is(PanelCode::ConveyorPanel) || Is(PanelCode::CavePanel) || Is(PanelCode::BossPanel);
  // Holes and obstructions are drawn as nothing; every other stand-in sits on the checkerboard.
  hasDefaultPanel = !(Is(PanelCode::EmptyPanel) || Is(PanelCode::InvisibleObstructionPanel) || Is(PanelCode::FactoryPanel));
}

void PlaceholderPanel::OnPanelCreate(BoardPanel*) {
  if (announced_) return;
  announced_ = true;
  PuzzleLog::WarningOnce(std::string(ClassName()) + " is not built yet; it plays with the answers of its kind only.");
}

rt::Any PlaceholderPanel::ConvertToPanelInfo(std::string_view data) {
  // The parsed result is dropped; the call is made for its checking alone.
  if (carriesInfo_ && !data.empty()) ReadInfoObject(data, ClassName());
  return {};
}
