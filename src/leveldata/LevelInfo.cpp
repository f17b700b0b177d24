/*
 * Turns the JSON text of a belt cell, a cave or boss cell, or a picture into typed values, or into
 * a message that says why the text is refused. A reader first gets a JSON object from Object and
 * then takes its members through Int and Enum. It stops at the first failure, so a text with
 * several faults yields one message, and members it does not ask for are ignored. No state is kept
 * between calls.
 */
#include "leveldata/LevelInfo.h"

#include <array>
#include <limits>

#include <nlohmann/json.hpp>

#include "leveldata/JsonBounds.h"

namespace Data::LevelInfo {
namespace {

template <class T>
using R = rt::data::Result<T>;

// The text as one object; a text too long or too deep is refused before it is parsed.
R<nlohmann::json> Object(std::string_view text) {
  if (text.empty()) return R<nlohmann::json>::Fail("the text is empty");
  auto j = rt::data::ParseJson(text, kLevelInfoLimits);
  if (!j) return R<nlohmann::json>::Fail(j.error().Text());
  // Valid JSON may also be an array or a bare number; refusing those here lets the readers look up
  // members by name.
  if (!j->is_object()) return R<nlohmann::json>::Fail("the text is not a JSON object");
  return R<nlohmann::json>::Ok(std::move(j).value());
}

R<int> Int(const nlohmann::json& object, const char* member) {
  auto it = object.find(member);
  if (it == object.end()) return R<int>::Fail(std::string("no \"") + member + "\"");
  // A number written with a fraction or exponent, such as 3.0, is held as floating point and
  // refused, even when its value is whole.
  if (!it->is_number_integer()) return R<int>::Fail(std::string("\"") + member + "\" is not an integer");
  // An unsigned value above the signed 64-bit range would wrap when read as signed:
  // 18446744073709551615 would turn into -1 and pass the 32-bit test. It is held at the largest
  // signed value instead, which the next test refuses.
  const long long v = it->is_number_unsigned() && it->get<unsigned long long>() > std::numeric_limits<long long>::max()
                          ? std::numeric_limits<long long>::max()
                          : it->get<long long>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return R<int>::Fail(std::string("\"") + member + "\" is outside 32 bits");
  return R<int>::Ok(static_cast<int>(v));
}

template <class E, size_t N>
R<E> Enum(const nlohmann::json& object, const char* member, const std::array<std::string_view, N>& names) {
  auto it = object.find(member);
  if (it == object.end()) return R<E>::Fail(std::string("no \"") + member + "\"");
  if (it->is_string()) {
    const std::string& name = it->get_ref<const std::string&>();
    // The position in names is the enumerator's value, so the array must list the names in
    // enumerator order starting from 0. The match is exact, including case.
    for (size_t i = 0; i < N; ++i)
      if (names[i] == name) return R<E>::Ok(static_cast<E>(i));
    return R<E>::Fail(std::string("\"") + member + "\" is \"" + name + "\", not one of its names");
  }
  // Anything but a string goes through Int, so true or null gets its "not an integer" message. A
  // number in quotes was already treated as a name above.
  auto number = Int(object, member);
  if (!number) return R<E>::Fail(number.error());
  if (*number < 0 || *number >= static_cast<int>(N))
    return R<E>::Fail(std::string("\"") + member + "\" is outside 0.." + std::to_string(N - 1));
  return R<E>::Ok(static_cast<E>(*number));
}

}  // namespace

// Judges one cell by itself. A belt whose In equals its Out is accepted here; Belts::Follow
// refuses it for a MIDDLE cell, where neighbours are compared.
R<Belt> ReadBelt(std::string_view text) {
  auto j = Object(text);
  if (!j) return R<Belt>::Fail(j.error());
  Belt b;
  auto type = Enum<ConveyorType>(*j, "Type", kConveyorTypeNames);
  if (!type) return R<Belt>::Fail(type.error());
  auto in = Enum<ConveyorDirection>(*j, "In", kConveyorDirectionNames);
  if (!in) return R<Belt>::Fail(in.error());
  auto out = Enum<ConveyorDirection>(*j, "Out", kConveyorDirectionNames);
  if (!out) return R<Belt>::Fail(out.error());
  auto image = Enum<ConveyorImageType>(*j, "ImageType", kConveyorImageTypeNames);
  if (!image) return R<Belt>::Fail(image.error());
  b.type = *type;
  b.in = *in;
  b.out = *out;
  b.image = *image;
  return R<Belt>::Ok(b);
}

R<int> ReadIndex(std::string_view text) {
  auto j = Object(text);
  if (!j) return R<int>::Fail(j.error());
  auto index = Int(*j, "Index");
  if (!index) return index;
  // One place per board cell at most.
  if (*index < 0 || *index >= kCellCount)
    return R<int>::Fail("\"Index\" " + std::to_string(*index) + " is outside 0.." + std::to_string(kCellCount - 1));
  return index;
}

R<Picture> ReadPicture(std::string_view text) {
  // Width and height by the value of PuzzleImageType, so value 4 is 3 wide and 2 high. Enum bounds
  // the type by the names array and not by this table, so both need the same length and order.
  static constexpr std::array<std::pair<int, int>, 6> kSizes = {{{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 2}, {2, 3}}};
  auto j = Object(text);
  if (!j) return R<Picture>::Fail(j.error());
  auto type = Enum<PuzzleImageType>(*j, "ImageType", kPuzzleImageTypeNames);
  if (!type) return R<Picture>::Fail(type.error());
  auto cell = Int(*j, "CellIndex");
  if (!cell) return R<Picture>::Fail(cell.error());
  // Covers the top-left cell alone; whether the whole picture fits is left to CheckPictures.
  if (*cell < 0 || *cell >= kCellCount) return R<Picture>::Fail("\"CellIndex\" is off the board");
  Picture p;
  p.type = *type;
  p.cellIndex = *cell;
  p.width = kSizes[static_cast<size_t>(*type)].first;
  p.height = kSizes[static_cast<size_t>(*type)].second;
  return R<Picture>::Ok(p);
}

}  // namespace Data::LevelInfo
