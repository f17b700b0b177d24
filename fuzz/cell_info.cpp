// The cells' information texts, as the level compiler's checks and the kinds at set-up read them: a
// belt's {"Type","In","Out","ImageType"}, a cave or boss cell's {"Index":n}, a picture's
// {"ImageType","CellIndex"}, and the bounded JSON object under them. A refusal must say why; a value
// that is taken must be within its kind's range.
#include "FuzzSupport.h"
#include "engine/InfoText.h"
#include "engine/Puzzle.h"
#include "leveldata/Kinds.h"
#include "leveldata/LevelInfo.h"
#include "pieces/belts/ConveyorPanel.h"
#include "pieces/rockets/BlockIndexInfo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nibfuzz::Start({R"({"Type":"BEGIN","In":"LEFT","Out":"RIGHT","ImageType":"DEFAULT"})",
                  R"({"Type":1,"In":2,"Out":0,"ImageType":0})", R"({"Index":40})", R"({"Index":-1})",
                  R"({"ImageType":"PUZZLE2x2","CellIndex":10})", R"({"ImageType":3,"CellIndex":80,"x":[[{}]]})",
                  R"({"Index":4294967296})"});
  return 0;
}

namespace {
template <class R>
void CheckRefusal(const R& r) {
  if (!r) nibfuzz::Require(!r.error().empty());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  rt::LogCapture log;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto belt = Data::LevelInfo::ReadBelt(text);
  CheckRefusal(belt);
  auto index = Data::LevelInfo::ReadIndex(text);
  CheckRefusal(index);
  if (index) nibfuzz::Require(index.value() >= 0 && index.value() < Data::kCellCount);
  auto picture = Data::LevelInfo::ReadPicture(text);
  CheckRefusal(picture);
  if (picture) nibfuzz::Require(picture.value().cellIndex >= 0 && picture.value().cellIndex < Data::kCellCount);
  auto object = PuzzleInfoText::ReadObject(text);
  CheckRefusal(object);
  if (object) {
    for (const char* member : {"Index", "CellIndex", "ImageType", "Type"}) CheckRefusal(PuzzleInfoText::ReadInt(*object, member));
  }
  CheckRefusal(ConveyorPanel::ReadInfo(text));
  CheckRefusal(BlockIndexInfo::Read(text));
  if (!text.empty()) {
    auto info = PuzzleControl::ConvertToPuzzleInfo(text);
    CheckRefusal(info);
    if (info) nibfuzz::Require(info.value().CellIndex >= 0 && info.value().CellIndex < Data::kCellCount);
  }
  return 0;
}
