/*
 * Turns a tree of values into bytes and back, and holds the fallback that decides whether unmarked
 * classes may be written. EncodeValue puts down a four-byte tag, the type name and then the tree,
 * which Put walks recursively with one letter before each value. DecodeValue takes the same steps
 * in the same order through Reader and refuses at the first mismatch, so a change to the layout
 * must be made on both sides. Numbers are laid out byte by byte, which keeps the text independent
 * of the machine's byte order.
 */
#include "framework/util/PreferenceSerializer.h"
#include "runtime/Reset.h"

#include <cstring>

namespace Pallomir {

namespace Serialization {

namespace {
constexpr std::string_view kMagic = "PSR1";
// Deepest level Reader::Read accepts. The root is read at depth 0 and members one deeper, so depth
// 32 still passes and 33 is refused, which bounds the recursion on damaged input.
constexpr int kMaxDepth = 32;

// Lowest byte first: 0x01020304 becomes 04 03 02 01. Reader::U32 relies on this order.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Length in bytes, then the bytes without a terminator, so text may contain zeros: "ab" becomes 02
// 00 00 00 61 62.
void PutText(std::string& out, std::string_view s) {
  PutU32(out, static_cast<uint32_t>(s.size()));
  out.append(s);
}

void Put(std::string& out, const Value& value) {
  std::visit(
      [&out](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          out.push_back('n');
        } else if constexpr (std::is_same_v<V, int64_t>) {
          out.push_back('i');
          PutU64(out, static_cast<uint64_t>(v));
        } else if constexpr (std::is_same_v<V, double>) {
          out.push_back('d');
          uint64_t bits;
          // The bit pattern is copied, not converted, so fractions, infinities and negative zero
          // come back exactly.
          std::memcpy(&bits, &v, sizeof bits);
          PutU64(out, bits);
        } else if constexpr (std::is_same_v<V, bool>) {
          out.push_back('b');
          out.push_back(v ? 1 : 0);
        } else if constexpr (std::is_same_v<V, std::string>) {
          out.push_back('s');
          PutText(out, v);
        } else {
          // A null member list is written with count 0, so it reads back as an empty list, not as
          // null.
          out.push_back('o');
          PutU32(out, static_cast<uint32_t>(v ? v->size() : 0));
          if (v)
            for (auto& [name, member] : *v) {
              PutText(out, name);
              Put(out, member);
            }
        }
      },
      value.v);
}

// Cursor over the encoded bytes. pos never passes in.size(), so the remaining length in.size() -
// pos cannot wrap below zero; keep the length checks ahead of the advances. After a false the
// position is not restored, and the caller must give up the whole read.
struct Reader {
  std::string_view in;
  size_t pos = 0;

  bool U32(uint32_t& v) {
    if (in.size() - pos < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[pos + i])) << (8 * i);
    pos += 4;
    return true;
  }
  bool U64(uint64_t& v) {
    if (in.size() - pos < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(in[pos + i])) << (8 * i);
    pos += 8;
    return true;
  }
  bool Text(std::string& s) {
    uint32_t n;
    if (!U32(n) || in.size() - pos < n) return false;
    s.assign(in.substr(pos, n));
    pos += n;
    return true;
  }
  bool Read(Value& value, int depth) {
    if (depth > kMaxDepth || pos >= in.size()) return false;
    char tag = in[pos++];
    switch (tag) {
      case 'n':
        value.v = std::monostate{};
        return true;
      case 'i': {
        uint64_t v;
        if (!U64(v)) return false;
        value.v = static_cast<int64_t>(v);
        return true;
      }
      case 'd': {
        uint64_t bits;
        if (!U64(bits)) return false;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        value.v = d;
        return true;
      }
      case 'b':
        if (pos >= in.size()) return false;
        value.v = in[pos++] != 0;
        return true;
      case 's': {
        std::string s;
        if (!Text(s)) return false;
        value.v = std::move(s);
        return true;
      }
      case 'o': {
        uint32_t n;
        if (!U32(n) || n > in.size() - pos) return false;  // every member takes at least one byte
        auto info = std::make_shared<Info>();
        for (uint32_t i = 0; i < n; ++i) {
          std::string name;
          Value member;
          // A failed member drops the partly built list; value is only assigned once the full
          // count has been read.
          if (!Text(name) || !Read(member, depth + 1)) return false;
          info->emplace_back(std::move(name), std::move(member));
        }
        value.v = std::move(info);
        return true;
      }
      default:
        return false;
    }
  }
};
}  // namespace

std::string EncodeValue(const Value& value, std::string_view typeName) {
  std::string out(kMagic);
  PutText(out, typeName);
  Put(out, value);
  return out;
}

rt::data::Result<Value> DecodeValue(std::string_view bytes, std::string_view typeName) {
  using Out = rt::data::Result<Value>;
  if (bytes.substr(0, kMagic.size()) != kMagic) return Out::Fail("not a serialized object");
  Reader r{bytes, kMagic.size()};
  std::string name;
  if (!r.Text(name)) return Out::Fail("the type name is cut short");
  // Checked before the tree is read, so an object of another type is refused even if its members
  // would happen to fit.
  if (name != typeName) return Out::Fail("another type than the one asked for");
  Value value;
  if (!r.Read(value, 0)) return Out::Fail("the value is damaged, cut short or nested too deep");
  // The tree must end exactly where the bytes do; a valid value followed by leftovers is refused.
  if (r.pos != bytes.size()) return Out::Fail("bytes after the value");
  return Out::Ok(std::move(value));
}

}  // namespace Serialization

// Function-local, so the chain exists from its first use, whatever the order of static
// initialisation. Null means unmarked classes are refused.
std::shared_ptr<PreferenceSerializer::Selector>& PreferenceSerializer::selector() {
  static std::shared_ptr<Selector> chain;
  return chain;
}

const bool PreferenceSerializer::kReset =
    rt::RegisterReset(rt::Layer::Framework, "PreferenceSerializer", [] { selector().reset(); });

void PreferenceSerializer::SetHandleNonSerializable(bool value) {
  if (!value) {
    selector().reset();
    return;
  }
  // Builds a new chain of two selectors and replaces the old one, so repeated calls do not
  // lengthen it.
  auto head = std::make_shared<Selector>();
  head->ChainSelector(std::make_shared<Selector>());
  selector() = head;
}

}  // namespace Pallomir
