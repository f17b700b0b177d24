// Match packets as the other player sends them: each one decodes to a packet of the closed set (which
// writes back to the very same bytes) or is refused.
#include "FuzzSupport.h"
#include "services/match/MatchPacket.h"

using namespace Pallomir::MultiPlayer;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::vector<std::string> seeds;
  Packet ready;
  ready.code = PACKET::READY;
  ready.ready = {MatchProfile{"Ann", 12}, MatchText{"hi"}};
  Packet play;
  play.message = MatchScore{1200, 5};
  Packet rematch;
  rematch.code = PACKET::REMATCH;
  rematch.answer = 1;
  for (const Packet& p : {ready, play, rematch}) {
    auto bytes = MatchPacket::ObjectToByteArray(p).value();
    seeds.emplace_back(bytes.begin(), bytes.end());
  }
  nibfuzz::Start(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  auto packet = MatchPacket::ByteArrayToObject(in);
  if (!packet) return 0;
  auto again = MatchPacket::ObjectToByteArray(*packet);
  nibfuzz::Require(again.ok() && std::string_view(reinterpret_cast<const char*>(again->data()), again->size()) == in);
  return 0;
}
