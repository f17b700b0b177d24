#pragma once
// Match packets on the wire: byte 0 is the packet code, the rest the message in a plain form of our
// own, little-endian:
//
//   READY    object userData, object message
//   PLAY     object message
//   FIN      object message (the master's final message)
//   REQFIN   object message (the other side asks the master to finish)
//   REMATCH  int32 answer (1 yes, 2 no)
//
//   object   u8 tag: 0 none | 1 MatchProfile: u8 length, name bytes, int32 level
//                           | 2 MatchText: u16 length, text bytes | 3 MatchScore: int32 score, int32 moves
//
// A packet is at most kMaxPacketBytes; texts must be UTF-8 within their bounds; nothing may follow the
// message. Anything else is refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/data/Result.h"
#include "services/match/MatchMessages.h"

namespace Pallomir::MultiPlayer {

enum class PACKET : std::uint8_t { READY = 1, PLAY = 2, FIN = 3, REQFIN = 4, REMATCH = 5 };
const char* Name(PACKET code);

// The READY message: the sender's userData and first message.
struct ReadyPacket {
  MatchObject userData;
  MatchObject message;
  bool operator==(const ReadyPacket&) const = default;
};

struct Packet {
  PACKET code = PACKET::PLAY;
  ReadyPacket ready;        // READY
  MatchObject message;      // PLAY, FIN, REQFIN
  std::int32_t answer = 0;  // REMATCH
};

namespace MatchPacket {

inline constexpr std::size_t kMaxPacketBytes = 1024;

// Refused when a text is past its bound or not UTF-8.
rt::data::Result<std::vector<std::uint8_t>> ObjectToByteArray(const Packet& packet);
// "Unknown command : <code>" for a code outside the set.
rt::data::Result<Packet> ByteArrayToObject(std::string_view bytes);
rt::data::Result<Packet> ByteArrayToObject(const std::vector<std::uint8_t>& bytes);

}  // namespace MatchPacket

}  // namespace Pallomir::MultiPlayer
