#pragma once
// A walk over the bytes of a level-data message before the generated reader builds anything from them. It
// refuses what that reader would accept but the format does not allow (a bool whose varint is neither 0
// nor 1, a text that is not UTF-8) and what no resource needs but would cost the game its memory (a flood
// of themes, levels, list entries or text), so a damaged or hostile resource is refused with a reason
// instead of being built.
#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/data/Result.h"

namespace google::protobuf {
class Descriptor;
}

namespace Data {

struct WireLimits {
  std::size_t maxBytes = 64u << 20;  // the whole input
  int maxDepth = 8;  // messages inside one another (a resource needs four: root, theme, level, impression)
  int maxThemes = 1000;
  int maxLevels = 20000;  // over all themes
  int maxEpisodes = 20000;  // over all themes
  int maxMessages = 100000;  // messages of any kind
  int maxListEntries = 4096;  // elements of one repeated field of one message (a board has 81 cells)
  int maxTotalEntries = 4 << 20;  // elements of every repeated field together
  std::size_t maxText = 64u << 10;  // bytes of one text
};

// Ok (true) when the bytes may be given to the generated reader of `type`; the error says what was refused.
rt::data::Result<bool> CheckWire(std::string_view bytes, const google::protobuf::Descriptor* type,
                                 const WireLimits& limits = {});

}  // namespace Data
