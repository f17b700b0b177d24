/*
 * Turns a Packet into bytes and back, through a Writer that appends and a Reader that refuses to
 * run past the end. Write and Read mirror each other field by field and must change together.
 * Check applies the same text bounds in both directions, so a message this side refuses to send is
 * also refused on arrival. Inside the file a problem travels as a string, where empty means none;
 * the two public functions turn it into a failed Result.
 */
#include "services/match/MatchPacket.h"

#include <string>

#include "runtime/data/Encoding.h"

namespace Pallomir::MultiPlayer {

// Goes by position in the MatchObject variant, so reordering its alternatives changes the names
// given here.
const char* TypeName(const MatchObject& object) {
  switch (object.index()) {
    case 1:
      return "Pallomir::MultiPlayer::MatchProfile";
    case 2:
      return "Pallomir::MultiPlayer::MatchText";
    case 3:
      return "Pallomir::MultiPlayer::MatchScore";
    default:
      return "null";
  }
}

const char* Name(PACKET code) {
  switch (code) {
    case PACKET::READY:
      return "READY";
    case PACKET::PLAY:
      return "PLAY";
    case PACKET::FIN:
      return "FIN";
    case PACKET::REQFIN:
      return "REQFIN";
    case PACKET::REMATCH:
      return "REMATCH";
  }
  // Reached by a value that was cast from a number and is none of the codes.
  return "UNKNOWN";
}

namespace MatchPacket {
namespace {

// These numbers go on the wire. Write picks them by type and not by variant index, so they stay
// the same if MatchObject is reordered.
enum Tag : std::uint8_t { kNone = 0, kProfile = 1, kText = 2, kScore = 3 };

// Appends without checking lengths; its callers rely on Check for that. Numbers are split by
// shifts, so the result does not depend on the machine's byte order: 300 (0x012C) becomes 2C 01.
class Writer {
 public:
  void U8(std::uint8_t v) { out.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void I32(std::int32_t v) {
    // Shifted as unsigned, so negative values keep their bit pattern: -2 becomes FE FF FF FF.
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void Bytes(const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }
  std::vector<std::uint8_t> out;
};

// Holds a view only, so the bytes must outlive it. pos_ never passes the end. A failed U16 may
// already have taken one byte, so callers stop at the first failure.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool U8(std::uint8_t* v) {
    if (pos_ + 1 > in_.size()) return false;
    *v = static_cast<std::uint8_t>(in_[pos_++]);
    return true;
  }
  bool U16(std::uint16_t* v) {
    std::uint8_t lo = 0, hi = 0;
    if (!U8(&lo) || !U8(&hi)) return false;
    *v = static_cast<std::uint16_t>(lo | (hi << 8));
    return true;
  }
  bool I32(std::int32_t* v) {
    if (pos_ + 4 > in_.size()) return false;
    std::uint32_t u = 0;
    // The inner cast to an unsigned byte matters where char is signed: FE would otherwise widen to
    // FFFFFFFE and overwrite the higher bytes.
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(in_[pos_ + i])) << (8 * i);
    pos_ += 4;
    *v = static_cast<std::int32_t>(u);
    return true;
  }
  bool Bytes(size_t n, std::string* s) {
    // Compared with what is left, since adding n to pos_ could overflow. The subtraction cannot
    // wrap because pos_ is at most the size.
    if (n > in_.size() - pos_) return false;
    s->assign(in_.substr(pos_, n));
    pos_ += n;
    return true;
  }
  bool AtEnd() const { return pos_ == in_.size(); }

 private:
  std::string_view in_;
  size_t pos_ = 0;
};

// Bounds count bytes, not characters: a name of 21 three-byte characters takes 63 of its 64 bytes.
// Scores and "none" have nothing to check.
std::string Check(const MatchObject& object) {
  if (auto* p = std::get_if<MatchProfile>(&object)) {
    if (p->name.size() > MatchProfile::kMaxNameBytes) return "a profile's name is longer than its bound";
    if (!rt::data::IsValidUtf8(p->name)) return "a profile's name is not UTF-8";
  } else if (auto* t = std::get_if<MatchText>(&object)) {
    if (t->text.size() > MatchText::kMaxBytes) return "a text is longer than its bound";
    if (!rt::data::IsValidUtf8(t->text)) return "a text is not UTF-8";
  }
  return {};
}

void Write(Writer& w, const MatchObject& object) {
  if (auto* p = std::get_if<MatchProfile>(&object)) {
    w.U8(kProfile);
    // One byte is enough for a checked name of at most 64. An unchecked name of 300 bytes would
    // store 44 here, and ObjectToByteArray then throws the bytes away.
    w.U8(static_cast<std::uint8_t>(p->name.size()));
    w.Bytes(p->name);
    w.I32(p->level);
  } else if (auto* t = std::get_if<MatchText>(&object)) {
    w.U8(kText);
    // Needs two bytes, since the largest text, 256, does not fit in one.
    w.U16(static_cast<std::uint16_t>(t->text.size()));
    w.Bytes(t->text);
  } else if (auto* s = std::get_if<MatchScore>(&object)) {
    w.U8(kScore);
    w.I32(s->score);
    w.I32(s->moves);
  } else {
    w.U8(kNone);
  }
}

std::string Read(Reader& r, MatchObject* object) {
  std::uint8_t tag = 0;
  if (!r.U8(&tag)) return "the packet ends before its message";
  switch (tag) {
    case kNone:
      *object = std::monostate{};
      return {};
    case kProfile: {
      MatchProfile p;
      std::uint8_t n = 0;
      // A length up to 255 can be read here; one above 64 is refused by Check at the end.
      if (!r.U8(&n) || !r.Bytes(n, &p.name) || !r.I32(&p.level)) return "the packet ends inside a profile";
      *object = std::move(p);
      break;
    }
    case kText: {
      MatchText t;
      std::uint16_t n = 0;
      if (!r.U16(&n)) return "the packet ends inside a text";
      // Tested before the bytes are read, so an oversized length is reported as such and not as a
      // packet that ends early.
      if (n > MatchText::kMaxBytes) return "a text is longer than its bound";
      if (!r.Bytes(n, &t.text)) return "the packet ends inside a text";
      *object = std::move(t);
      break;
    }
    case kScore: {
      MatchScore s;
      if (!r.I32(&s.score) || !r.I32(&s.moves)) return "the packet ends inside a score";
      *object = s;
      break;
    }
    default:
      return "unknown message type " + std::to_string(tag);
  }
  return Check(*object);
}

}  // namespace

rt::data::Result<std::vector<std::uint8_t>> ObjectToByteArray(const Packet& packet) {
  using Out = rt::data::Result<std::vector<std::uint8_t>>;
  Writer w;
  w.U8(static_cast<std::uint8_t>(packet.code));
  std::string problem;
  switch (packet.code) {
    case PACKET::READY:
      problem = Check(packet.ready.userData);
      if (problem.empty()) problem = Check(packet.ready.message);
      // Written even when a check failed; the bytes are dropped below, before anything is
      // returned.
      Write(w, packet.ready.userData);
      Write(w, packet.ready.message);
      break;
    case PACKET::PLAY:
    case PACKET::FIN:
    case PACKET::REQFIN:
      problem = Check(packet.message);
      Write(w, packet.message);
      break;
    case PACKET::REMATCH:
      w.I32(packet.answer);
      break;
    default:
      return Out::Fail("Unknown command : " + std::to_string(static_cast<int>(packet.code)));
  }
  if (!problem.empty()) return Out::Fail(problem);
  // The largest packet under the present bounds is a READY with two full texts: 1 + 259 + 259 =
  // 519 bytes. The limit matters once bounds or types grow.
  if (w.out.size() > kMaxPacketBytes) return Out::Fail("the packet is larger than its bound");
  return Out::Ok(std::move(w.out));
}

rt::data::Result<Packet> ByteArrayToObject(std::string_view bytes) {
  using Out = rt::data::Result<Packet>;
  if (bytes.empty()) return Out::Fail("the packet is empty");
  if (bytes.size() > kMaxPacketBytes) return Out::Fail("the packet is larger than its bound");
  Reader r(bytes);
  std::uint8_t code = 0;
  // Cannot fail, since an empty packet was refused above.
  r.U8(&code);
  Packet packet;
  // Any byte may be cast, as the enum has a fixed underlying type; the switch sorts out the
  // unknown ones.
  packet.code = static_cast<PACKET>(code);
  std::string problem;
  switch (packet.code) {
    case PACKET::READY:
      problem = Read(r, &packet.ready.userData);
      if (problem.empty()) problem = Read(r, &packet.ready.message);
      break;
    case PACKET::PLAY:
    case PACKET::FIN:
    case PACKET::REQFIN:
      problem = Read(r, &packet.message);
      break;
    case PACKET::REMATCH:
      // Any int32 passes here; OnReceive is what limits it to 1 or 2. A "yes" is 05 01 00 00 00.
      if (!r.I32(&packet.answer)) problem = "the packet ends inside its answer";
      break;
    default:
      return Out::Fail("Unknown command : " + std::to_string(code));
  }
  if (!problem.empty()) return Out::Fail(problem);
  if (!r.AtEnd()) return Out::Fail("bytes follow the packet's message");
  return Out::Ok(std::move(packet));
}

rt::data::Result<Packet> ByteArrayToObject(const std::vector<std::uint8_t>& bytes) {
  return ByteArrayToObject(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace MatchPacket
}  // namespace Pallomir::MultiPlayer
