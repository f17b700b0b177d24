#include "testserver/elements/InspectTables.h"

#include <string>

#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/GamePiece.h"
#include "engine/PieceDefinition.h"
#include "engine/QKVUtils.h"
#include "engine/Trackers.h"
#include "runtime/TypeRegistry.h"
#include "runtime/data/NumberFormat.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"

namespace QXH {
namespace {

template <class T, class F>
rt::PropertyEntry Prop(const char* name, F f) {
  return {name, [f](const rt::Component* c) { return std::string(f(*static_cast<const T*>(c))); }};
}

template <class T, class F>
rt::OperationEntry Op(const char* name, F f) {
  return {name, [f](rt::Component* c) { return std::string(f(*static_cast<T*>(c))); }};
}

// The piece in the tracker's cell of the level controller, if any.
const GamePiece* PieceAt(const PieceTracker& t) {
  GameManager* gm = QKVUtils::GM;
  Board* cell = gm ? gm->Item(t.PT.X, t.PT.Y) : nullptr;
  return cell ? cell->Piece() : nullptr;
}

}  // namespace

void RegisterInspectTables() {
  static bool done = false;  // the type registry outlives the runtime's reset
  if (done) return;
  done = true;
  using rt::detail::RegisterProperties;
  // A cell's touch view: its board coordinate and what its cell holds, for choosing a link.
  RegisterProperties(
      PieceTracker::StaticType(),
      {Prop<PieceTracker>("cellX", [](const PieceTracker& t) { return std::to_string(t.PT.X); }),
       Prop<PieceTracker>("cellY", [](const PieceTracker& t) { return std::to_string(t.PT.Y); }),
       Prop<PieceTracker>("colorIndex",
                          [](const PieceTracker& t) {
                            const GamePiece* p = PieceAt(t);
                            return std::to_string(p ? p->ColorIndex : -1);
                          }),
       Prop<PieceTracker>("pieceKind",
                          [](const PieceTracker& t) {
                            const GamePiece* p = PieceAt(t);
                            return std::string(p && p->PD() ? p->PD()->ClassName() : std::string_view());
                          }),
       Prop<PieceTracker>("matchable",
                          [](const PieceTracker& t) {
                            const GamePiece* p = PieceAt(t);
                            return rt::data::BoolText(p && p->IsMatchable());
                          })},
      {});
  RegisterProperties(GameManager::StaticType(),
                     {Prop<GameManager>("Score", [](const GameManager& g) { return std::to_string(g.Score()); })},
                     {Op<GameManager>("GetStarGrade", [](GameManager& g) { return std::to_string(g.GetStarGrade()); })});
  RegisterProperties(rt::tk::TextMesh::StaticType(),
                     {Prop<rt::tk::TextMesh>("text", [](const rt::tk::TextMesh& t) { return t.text(); })}, {});
  RegisterProperties(rt::tk::UIItem::StaticType(),
                     {Prop<rt::tk::UIItem>("isPressed", [](const rt::tk::UIItem& i) { return rt::data::BoolText(i.IsPressed()); })},
                     {});
}

}  // namespace QXH
