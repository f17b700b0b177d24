#pragma once
// The local echo: a room that opens a second after asking, in which this side is the master, and in
// which every packet but FIN comes back a second later as if the opponent had sent the same one (the
// READY packet's userData becomes both players'). Packets travel through the packet codec both ways.
#include "services/match/MatchImplBase.h"

namespace Pallomir::MultiPlayer::Editor {

class MatchEditor101 : public MatchImplBase {
 public:
  // The echo's own sender id: the only one its room takes packets from.
  static constexpr const char* kEchoId = "MatchEditor101.echo";
  static constexpr float kDelaySeconds = 1.f;

  std::string TypeName() const override { return "Pallomir::MultiPlayer::Editor::MatchEditor101"; }

 protected:
  void OpenImpl(int gameVariant) override;
  void CloseImpl(bool opponent) override;
  void SendInternalImpl(PACKET code, const Packet& packet, const std::vector<std::uint8_t>& bytes) override;
};

}  // namespace Pallomir::MultiPlayer::Editor
