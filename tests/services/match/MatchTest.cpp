// One-to-one matches: the whole exchange over the local echo, the packet codec, and what the device's
// implementation takes from its room (a recording client).
#include <gtest/gtest.h>

#include <cmath>

#include "../ServicesFixture.h"
#include "framework/tasks/TaskRunner.h"
#include "runtime/testing/Fakes.h"
#include "runtime/vendor/Services.h"
#include "services/match/Match.h"
#include "services/match/MatchEditor101.h"
#include "services/match/MatchGPGS101.h"
#include "services/match/MatchImplBase.h"
#include "services/match/MatchPacket.h"
#include "support/Mutate.h"

using namespace Pallomir::MultiPlayer;
using STATE = MatchImplBase::STATE;

namespace {

std::vector<std::uint8_t> Bytes(const Packet& p) { return MatchPacket::ObjectToByteArray(p).value(); }
Packet Play(MatchObject m) {
  Packet p;
  p.code = PACKET::PLAY;
  p.message = std::move(m);
  return p;
}
Packet Code(PACKET code, MatchObject m = {}, std::int32_t answer = 0) {
  Packet p = Play(std::move(m));
  p.code = code;
  p.answer = answer;
  return p;
}

}  // namespace

class MatchTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    EnableLocalLog();
    Pallomir::TaskRunner::Instance();
    Match::OnSend().Add([this](const MatchObject& m) { sent.push_back(m); });
    Match::OnRecv().Add([this](const MatchObject& m) { received.push_back(m); });
    Match::OnFin().Add([this](const MatchObject& m) { finished.push_back(m); });
    Match::OnClose().Add([this](bool opponent) { closed.push_back(opponent); });
  }
  static void Seconds(float s) { Frames(static_cast<int>(std::ceil(s * 60.f)) + 1); }
  static MatchImplBase& Impl() { return *Match::active(); }

  // Open and ready over the echo: in PLAY.
  void StartPlaying() {
    Match::Open(0, [](bool) {});
    Seconds(1);
    Match::Ready(MatchProfile{"Ann", 12}, MatchText{"hi"}, [](const Match::User&, const MatchObject&) {});
    Seconds(1);
    ASSERT_EQ(MatchImplBase::state(), STATE::PLAY);
  }

  std::vector<MatchObject> sent, received, finished;
  std::vector<bool> closed;
};

TEST_F(MatchTest, AWholeMatchOverTheLocalEcho) {
  EXPECT_EQ(Match::TypeName(), "Pallomir::MultiPlayer::Editor::MatchEditor101");
  std::vector<bool> opened;
  Match::Open(3, [&](bool ok) { opened.push_back(ok); });
  EXPECT_EQ(MatchImplBase::state(), STATE::OPEN);
  EXPECT_FALSE(Match::IsOpen());
  Seconds(0.5f);
  EXPECT_TRUE(opened.empty());
  Seconds(0.5f);
  EXPECT_EQ(opened, std::vector<bool>{true});
  EXPECT_TRUE(Match::IsMaster);
  EXPECT_TRUE(Match::IsOpen());
  EXPECT_EQ(Match::gameVariant, 3);

  // The ready handshake: the echo's READY comes back a second later as the opponent's.
  std::vector<std::pair<MatchObject, MatchObject>> ready;
  Match::Ready(MatchProfile{"Ann", 12}, MatchText{"hi"},
               [&](const Match::User& opponent, const MatchObject& first) { ready.emplace_back(opponent.userData, first); });
  EXPECT_EQ(MatchImplBase::state(), STATE::READY);
  Seconds(1);
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready[0].first, (MatchObject(MatchProfile{"Ann", 12})));
  EXPECT_EQ(ready[0].second, (MatchObject(MatchText{"hi"})));
  EXPECT_EQ(MatchImplBase::state(), STATE::PLAY);
  EXPECT_EQ(Match::Me->userData, (MatchObject(MatchProfile{"Ann", 12})));

  // Play messages come back through OnRecv a second after OnSend.
  Match::Send(MatchScore{1200, 5});
  EXPECT_EQ(sent, (std::vector<MatchObject>{MatchScore{1200, 5}}));
  EXPECT_TRUE(received.empty());
  Seconds(1);
  EXPECT_EQ(received, (std::vector<MatchObject>{MatchScore{1200, 5}}));

  // The master ends the match at once; FIN is not echoed.
  Match::Fin(MatchScore{5400, 20});
  EXPECT_EQ(MatchImplBase::state(), STATE::FIN);
  EXPECT_EQ(finished, (std::vector<MatchObject>{MatchScore{5400, 20}}));
  Seconds(2);
  EXPECT_EQ(finished.size(), 1u);
  EXPECT_EQ(received.size(), 1u);

  // Both say yes (the echo answers as this side did): the match is open again, the records cleared.
  std::vector<bool> rematch;
  Match::ReMatch(true, [&](bool both) { rematch.push_back(both); });
  EXPECT_EQ(MatchImplBase::state(), STATE::REMATCH);
  Seconds(1);
  EXPECT_EQ(rematch, std::vector<bool>{true});
  EXPECT_EQ(MatchImplBase::state(), STATE::OPENED);
  EXPECT_FALSE(Match::Me->ready);
  EXPECT_EQ(Match::Opponent->rematchAnswer, 0);

  Match::Close(false);
  EXPECT_EQ(closed, std::vector<bool>{false});
  EXPECT_EQ(MatchImplBase::state(), STATE::NONE);
  EXPECT_FALSE(Match::IsOpen());
  EXPECT_TRUE(log->Contains("MatchEditor101.CloseImpl"));
  // Closing a closed match only logs.
  log->Clear();
  Match::Close(true);
  EXPECT_EQ(closed.size(), 1u);
  EXPECT_TRUE(log->Contains("Match101.Close called NONE"));
  EXPECT_FALSE(log->Contains("MatchEditor101.CloseImpl"));
}

TEST_F(MatchTest, RematchAgainstANoAndAFinishRequestAfterTheEnd) {
  StartPlaying();
  Match::Fin(MatchText{"gg"});
  auto peer = std::string(Editor::MatchEditor101::kEchoId);
  // The opponent asks to finish again after the end: a warning, nothing changes.
  Impl().ReceivePacket(peer, Bytes(Code(PACKET::REQFIN, MatchText{"again"})));
  EXPECT_TRUE(log->Contains("Match101.OnRealTimeMessageReceived : packet.reqfin dupplicated"));
  EXPECT_EQ(MatchImplBase::state(), STATE::FIN);
  EXPECT_EQ(finished.size(), 1u);

  // The opponent said no before this side answered yes: no rematch, open again.
  Impl().ReceivePacket(peer, Bytes(Code(PACKET::REMATCH, {}, 2)));
  EXPECT_EQ(MatchImplBase::state(), STATE::FIN);
  std::vector<bool> rematch;
  Match::ReMatch(true, [&](bool both) { rematch.push_back(both); });
  EXPECT_EQ(rematch, std::vector<bool>{false});
  EXPECT_EQ(MatchImplBase::state(), STATE::OPENED);
}

TEST_F(MatchTest, APacketFromAnotherSenderOrThatDoesNotDecodeIsDropped) {
  StartPlaying();
  auto peer = std::string(Editor::MatchEditor101::kEchoId);
  Impl().ReceivePacket("someone-else", Bytes(Play(MatchScore{999999, 1})));
  Impl().ReceivePacket("", Bytes(Code(PACKET::FIN, MatchText{"you lose"})));
  EXPECT_EQ(log->Count("a packet from a sender that is not the opponent is dropped"), 2);

  std::vector<std::uint8_t> good = Bytes(Play(MatchText{"hello"}));
  std::vector<std::uint8_t> truncated(good.begin(), good.end() - 2);
  std::vector<std::uint8_t> oversized(MatchPacket::kMaxPacketBytes + 1, 0);
  oversized[0] = 2;
  std::vector<std::uint8_t> longText = {2, 2, 0xFF, 0xFF};  // a text that says 65535 bytes
  const std::vector<std::pair<std::vector<std::uint8_t>, const char*>> bad = {
      {truncated, "the packet ends inside a text"},
      {oversized, "the packet is larger than its bound"},
      {{9, 0}, "Unknown command : 9"},
      {{2, 7}, "unknown message type 7"},
      {{}, "the packet is empty"},
      {longText, "a text is longer than its bound"},
      {{2, 0, 0}, "bytes follow the packet's message"},
      {{2, 2, 2, 0, 0xC3, 0x28}, "a text is not UTF-8"},
      {{5, 1, 0}, "the packet ends inside its answer"},
  };
  for (auto& [bytes, why] : bad) {
    log->Clear();
    Impl().ReceivePacket(peer, bytes);
    EXPECT_TRUE(log->Contains(why)) << why;
    EXPECT_TRUE(log->Contains("Match101.OnReceive : a packet is refused")) << why;
  }
  // A rematch answer other than yes or no is dropped too.
  Match::Fin(MatchText{"gg"});
  Impl().ReceivePacket(peer, Bytes(Code(PACKET::REMATCH, {}, 0)));
  EXPECT_EQ(Match::Opponent->rematchAnswer, 0);
  EXPECT_TRUE(log->Contains("a rematch answer that is neither yes nor no is dropped"));

  EXPECT_TRUE(received.empty());
  EXPECT_EQ(finished.size(), 1u);
  EXPECT_EQ(MatchImplBase::state(), STATE::FIN);
  // What this side would send past the bounds is not sent.
  Match::Close(false);
  StartPlaying();
  Match::Send(MatchText{std::string(MatchText::kMaxBytes + 1, 'x')});
  EXPECT_TRUE(log->Contains("Match101.Send : the packet is not sent (a text is longer than its bound)"));
  Seconds(1);
  EXPECT_TRUE(received.empty());
}

TEST_F(MatchTest, ClosingBeforeTheRoomOpensAnswersTheOpenOnceWithFalse) {
  std::vector<bool> opened;
  Match::Open(0, [&](bool ok) { opened.push_back(ok); });
  Match::Close(false);
  Seconds(2);  // the echo's late answer finds the match closed
  EXPECT_EQ(opened, std::vector<bool>{false});
  EXPECT_EQ(MatchImplBase::state(), STATE::NONE);
}

TEST_F(MatchTest, TheDeviceImplementationTakesPacketsOnlyFromTheOtherParticipant) {
  auto client = std::make_shared<rt::vendor::FakeRealTimeMatches>();
  rt::vendor::Services::Install(std::shared_ptr<rt::vendor::RealTimeMatches>(client));
  auto gpgs = std::make_shared<GPGS::MatchGPGS101>();
  Match::SetActive(gpgs);
  client->self = {"p2", "Me", true};
  client->participants = {{"p1", "Bob", true}, {"p2", "Me", true}};
  std::vector<bool> opened;
  Match::Open(0, [&](bool ok) { opened.push_back(ok); });
  ASSERT_EQ(client->listener(), gpgs.get());
  gpgs->OnRoomConnected(true);
  EXPECT_EQ(opened, std::vector<bool>{true});
  EXPECT_FALSE(Match::IsMaster);
  EXPECT_EQ(gpgs->peerId(), "p1");

  // The opponent is ready first: this side's Ready plays at once and answers in the next frame.
  Packet ready;
  ready.code = PACKET::READY;
  ready.ready = ReadyPacket{MatchProfile{"Bob", 40}, MatchText{"good luck"}};
  gpgs->OnRealTimeMessageReceived(true, "p1", Bytes(ready));
  EXPECT_EQ(MatchImplBase::state(), STATE::OPENED);
  std::vector<MatchObject> first;
  Match::Ready(MatchProfile{"Me", 3}, {}, [&](const Match::User&, const MatchObject& m) { first.push_back(m); });
  EXPECT_EQ(MatchImplBase::state(), STATE::PLAY);
  EXPECT_TRUE(first.empty());
  Frames(2);
  EXPECT_EQ(first, (std::vector<MatchObject>{MatchText{"good luck"}}));
  EXPECT_EQ(Match::Opponent->userData, (MatchObject(MatchProfile{"Bob", 40})));

  // A forged finish from a third id is dropped; the opponent's play message is taken.
  gpgs->OnRealTimeMessageReceived(true, "p9", Bytes(Code(PACKET::FIN, MatchText{"forged"})));
  gpgs->OnRealTimeMessageReceived(true, "p2", Bytes(Code(PACKET::FIN, MatchText{"as me"})));
  EXPECT_EQ(MatchImplBase::state(), STATE::PLAY);
  gpgs->OnRealTimeMessageReceived(true, "p1", Bytes(Play(MatchScore{10, 1})));
  EXPECT_EQ(received, (std::vector<MatchObject>{MatchScore{10, 1}}));
  // This side is not the master: Fin asks the master, which finishes.
  Match::Fin(MatchScore{20, 2});
  EXPECT_EQ(MatchImplBase::state(), STATE::PLAY);
  auto sentPackets = client->CallsTo("SendMessageToAll");
  ASSERT_FALSE(sentPackets.empty());
  gpgs->OnRealTimeMessageReceived(true, "p1", Bytes(Code(PACKET::FIN, MatchScore{20, 2})));
  EXPECT_EQ(MatchImplBase::state(), STATE::FIN);

  // The opponent leaving closes the match as the opponent's doing.
  gpgs->OnParticipantLeft({"p1", "Bob", false});
  EXPECT_EQ(closed, std::vector<bool>{true});
  EXPECT_EQ(MatchImplBase::state(), STATE::NONE);

  // A room without exactly one opponent opens no match.
  client->participants = {{"p1", "Bob", true}, {"p2", "Me", true}, {"p3", "Eve", true}};
  opened.clear();
  Match::Open(0, [&](bool ok) { opened.push_back(ok); });
  gpgs->OnRoomConnected(true);
  EXPECT_EQ(opened, std::vector<bool>{false});
  EXPECT_EQ(MatchImplBase::state(), STATE::NONE);
  EXPECT_TRUE(gpgs->peerId().empty());
}

TEST(MatchPacketTest, EveryPacketKindRoundTripsAndSeededMutationsDecodeOrAreRefused) {
  Packet ready;
  ready.code = PACKET::READY;
  ready.ready = {MatchProfile{"Zoë", 120}, MatchText{"ready?"}};
  std::vector<Packet> packets = {ready, Play(MatchScore{-1, 2147483647}), Code(PACKET::FIN, MatchText{""}),
                                 Code(PACKET::REQFIN, {}), Code(PACKET::REMATCH, {}, 1)};
  for (const Packet& p : packets) {
    auto bytes = MatchPacket::ObjectToByteArray(p);
    ASSERT_TRUE(bytes) << bytes.error();
    auto back = MatchPacket::ByteArrayToObject(*bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->code, p.code);
    EXPECT_EQ(back->ready, p.ready);
    EXPECT_EQ(back->message, p.message);
    EXPECT_EQ(back->answer, p.answer);
  }
  nib::test::HarshMutator mutate(110);
  int decoded = 0;
  for (int i = 0; i < 3000; ++i) {
    auto seed = Bytes(packets[static_cast<size_t>(i) % packets.size()]);
    std::string input = mutate.Mutate(std::string(seed.begin(), seed.end()));
    auto packet = MatchPacket::ByteArrayToObject(input);
    if (!packet) continue;
    ++decoded;
    // What decodes is within the bounds and writes back to the same bytes.
    auto again = MatchPacket::ObjectToByteArray(*packet);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(std::string(again->begin(), again->end()), input);
  }
  EXPECT_GT(decoded, 0);
}
