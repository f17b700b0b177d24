/*
 * Reads a belt cell's JSON text into an Info and answers from that Info which cell comes before or
 * after and where pieces slide in and out. ConvertToPanelInfo stores the result of ReadInfo in an
 * rt::Any; later calls take it back out of the cell's BoardPanel by type. A text that fails leaves
 * the Any empty. InfoOf then gives null and the belt has no previous or next cell there, while the
 * type, direction and position getters fall back on a straight left-to-right middle cell.
 */
#include "pieces/belts/ConveyorPanel.h"

#include <array>
#include <string>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GameManager.h"
#include "engine/InfoText.h"
#include "engine/PuzzleLog.h"
#include "engine/QKVUtils.h"
#include "framework/diagnostics/Debugger.h"

using Pallomir::Diagnostics::Debugger;

namespace {

// The index of a name is the value of its enumerator, because ReadEnum casts the index to the
// enum. These lists must keep the order of the enums in the header: "DOWN" stands at index 1 and
// so reads as DIRECTION::DOWN.
constexpr std::array<std::string_view, 3> kTypeNames = {"BEGIN", "MIDDLE", "END"};
constexpr std::array<std::string_view, 4> kDirectionNames = {"LEFT", "DOWN", "RIGHT", "UP"};
constexpr std::array<std::string_view, 3> kImageTypeNames = {"DEFAULT", "PLATE_CLOCKWISE", "PLATE_COUNTERCLOCKWISE"};

// A member holding the name of an enumeration value (or, as older writers put it, its number).
template <class E, size_t N>
rt::data::Result<E> ReadEnum(const nlohmann::json& object, const char* member, const std::array<std::string_view, N>& names) {
  using R = rt::data::Result<E>;
  auto it = object.find(member);
  if (it == object.end()) return R::Fail(std::string("no \"") + member + "\"");
  if (it->is_string()) {
    const std::string& name = it->get_ref<const std::string&>();
    for (size_t i = 0; i < N; ++i)
      if (names[i] == name) return R::Ok(static_cast<E>(i));
    return R::Fail(std::string("unknown \"") + member + "\"");
  }
  // A member that is not a string must read as an integer, and its range is checked before the
  // cast so that no value without an enumerator gets into an Info. For the four directions 3 reads
  // as UP, while 4 fails with "outside 0..3".
  auto number = PuzzleInfoText::ReadInt(object, member);
  if (!number) return R::Fail(number.error());
  if (number.value() < 0 || number.value() >= static_cast<int>(N))
    return R::Fail(std::string("\"") + member + "\" outside 0.." + std::to_string(N - 1));
  return R::Ok(static_cast<E>(number.value()));
}

}  // namespace

ConveyorPanel::ConveyorPanel() : ConstantPanel(Data::PanelCode::ConveyorPanel) {
  hasDefaultPanel = true;
  skin = {"ConveyorPanel1"};
}

// The first member that fails ends the reading and its message is handed up, so a caller gets
// either all four settings or none.
rt::data::Result<ConveyorPanel::Info> ConveyorPanel::ReadInfo(std::string_view data) {
  using R = rt::data::Result<Info>;
  auto object = PuzzleInfoText::ReadObject(data);
  if (!object) return R::Fail(object.error());
  const nlohmann::json& j = object.value();
  auto type = ReadEnum<TYPE>(j, "Type", kTypeNames);
  if (!type) return R::Fail(type.error());
  auto in = ReadEnum<DIRECTION>(j, "In", kDirectionNames);
  if (!in) return R::Fail(in.error());
  auto out = ReadEnum<DIRECTION>(j, "Out", kDirectionNames);
  if (!out) return R::Fail(out.error());
  auto image = ReadEnum<IMAGE_TYPE>(j, "ImageType", kImageTypeNames);
  if (!image) return R::Fail(image.error());
  return R::Ok(Info{type.value(), in.value(), out.value(), image.value()});
}

rt::Any ConveyorPanel::ConvertToPanelInfo(std::string_view data) {
  Debugger::Assert(!data.empty());
  // Empty text is also handled after the assertion, so where execution goes on the cell simply
  // gets no Info.
  if (data.empty()) return {};
  auto info = ReadInfo(data);
  if (!info) {
    PuzzleLog::ErrorOnce("ConveyorPanel.ConvertToPanelInfo : the panel information is not usable (" + info.error() +
                         "); the cell plays as an ordinary one.");
    return {};
  }
  return info.value();
}

const ConveyorPanel::Info* ConveyorPanel::InfoOf(const Board* bd) {
  const BoardPanel* bp = bd ? bd->Panel() : nullptr;
  // The kind is checked before the information is read, so an Info held by a cell of another kind
  // is not taken for a belt.
  if (!bp || !dynamic_cast<const ConveyorPanel*>(bp->PND)) return nullptr;
  return rt::AnyAs<Info>(bp->info);
}

namespace {
// The fallback has static storage because InfoOrDefault returns a reference to it. Unlike InfoOf,
// that function looks only at the type of the stored information and not at the panel's kind.
const ConveyorPanel::Info kNoInfo;
const ConveyorPanel::Info& InfoOrDefault(const BoardPanel* bp) {
  const ConveyorPanel::Info* info = bp ? rt::AnyAs<ConveyorPanel::Info>(bp->info) : nullptr;
  return info ? *info : kNoInfo;
}
}  // namespace

// These three can't tell a cell without Info from a real MIDDLE cell running LEFT to RIGHT; a
// caller that needs the difference has to use InfoOf.
ConveyorPanel::TYPE ConveyorPanel::GetType(BoardPanel* bp) const { return InfoOrDefault(bp).Type; }
ConveyorPanel::DIRECTION ConveyorPanel::GetIn(BoardPanel* bp) const { return InfoOrDefault(bp).In; }
ConveyorPanel::DIRECTION ConveyorPanel::GetOut(BoardPanel* bp) const { return InfoOrDefault(bp).Out; }

Board* ConveyorPanel::GetNeighbor(Board* bd, DIRECTION dir) {
  if (!bd) return nullptr;
  switch (dir) {
    case DIRECTION::LEFT: return bd->Left();
    case DIRECTION::DOWN: return bd->Bottom();
    case DIRECTION::RIGHT: return bd->Right();
    case DIRECTION::UP: return bd->Top();
  }
  // Reached only by a value outside the four enumerators, which a cast can produce.
  return nullptr;
}

Board* ConveyorPanel::GetPrev(Board* bd) const {
  const Info* info = InfoOf(bd);
  Debugger::Assert(bd && dynamic_cast<ConveyorPanel*>(bd->PND()), "ConveyorPanel.GetPrev : Board is not conveyor.");
  // A BEGIN cell still has an In side, used by GetInPosition, but no cell before it. For other
  // cells the neighbour is returned as it stands, without a check that it is a belt cell too.
  if (!info || info->Type == TYPE::BEGIN) return nullptr;
  return GetNeighbor(bd, info->In);
}

Board* ConveyorPanel::GetNext(Board* bd) const {
  const Info* info = InfoOf(bd);
  Debugger::Assert(bd && dynamic_cast<ConveyorPanel*>(bd->PND()), "ConveyorPanel.GetNext : Board is not conveyor.");
  if (!info || info->Type == TYPE::END) return nullptr;
  return GetNeighbor(bd, info->Out);
}

rt::Vector3 ConveyorPanel::GetNeighborPosition(const Board* bd, DIRECTION dir) {
  if (!bd) return {};
  const GameManager* gm = bd->GM();
  // Without a game manager the default cell size is used. World y grows upwards: from (2, 3) with
  // size 1, UP gives (2, 4) and DOWN gives (2, 2).
  const float size = gm ? gm->Size() : QKVUtils::kDefaultSize;
  rt::Vector3 p = bd->Position();
  switch (dir) {
    case DIRECTION::LEFT: p.x -= size; break;
    case DIRECTION::DOWN: p.y -= size; break;
    case DIRECTION::RIGHT: p.x += size; break;
    case DIRECTION::UP: p.y += size; break;
  }
  return p;
}

rt::Vector3 ConveyorPanel::GetInPosition(const Board* bd) {
  const Info* info = InfoOf(bd);
  return GetNeighborPosition(bd, info ? info->In : DIRECTION::LEFT);
}

rt::Vector3 ConveyorPanel::GetOutPosition(const Board* bd) {
  const Info* info = InfoOf(bd);
  return GetNeighborPosition(bd, info ? info->Out : DIRECTION::RIGHT);
}
