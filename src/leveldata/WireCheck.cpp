#include "leveldata/WireCheck.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include "runtime/data/Encoding.h"

namespace Data {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::internal::WireFormatLite;
using Input = google::protobuf::io::CodedInputStream;

class Walk {
 public:
  // Room for every depth up front: a frame keeps a reference into its depth's counts while deeper
  // frames run.
  explicit Walk(const WireLimits& limits) : limits_(limits), counts_(static_cast<size_t>(std::max(0, limits.maxDepth)) + 1) {}

  // Empty while the message is acceptable; the first problem otherwise.
  std::string problem;

  void Message(Input& in, const Descriptor* type, int depth) {
    if (depth > limits_.maxDepth) return Fail("messages are nested more than " + std::to_string(limits_.maxDepth) + " deep");
    // Per field, occurrences and packed elements; one buffer per depth, reused from message to message.
    std::vector<int>& entries = counts_[static_cast<size_t>(depth)];
    entries.assign(static_cast<size_t>(type->field_count()), 0);
    const std::vector<const FieldDescriptor*>& byNumber = Fields(type);
    while (problem.empty()) {
      const std::uint32_t tag = in.ReadTag();
      if (tag == 0) return;  // the end; a malformed tag is the generated reader's to refuse
      const int number = WireFormatLite::GetTagFieldNumber(tag);
      const auto wire = WireFormatLite::GetTagWireType(tag);
      const FieldDescriptor* field =
          static_cast<size_t>(number) < byNumber.size() ? byNumber[static_cast<size_t>(number)] : nullptr;
      if (!field || !Expected(field, wire)) {
        // Unknown fields are skipped, as the reader skips them.
        if (!WireFormatLite::SkipField(&in, tag)) return Fail("field " + std::to_string(number) + " is malformed");
        continue;
      }
      int& count = entries[static_cast<size_t>(field->index())];
      if (field->is_repeated() && !Entry(count, type, field)) return;
      if (wire == WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
        std::uint32_t length = 0;
        if (!in.ReadVarint32(&length)) return Fail(Name(type, field) + " has no length");
        if (length > limits_.maxBytes) return Fail(Name(type, field) + " claims " + std::to_string(length) + " bytes");
        // Past the end of the message that holds it: the reader refuses it, and a limit pushed past
        // the end would only be cut to it, so the walk would pass over what follows as if inside.
        if (static_cast<std::int64_t>(length) > in.BytesUntilLimit())
          return Fail(Name(type, field) + " runs past the end of its message");
        if (field->type() == FieldDescriptor::TYPE_MESSAGE) {
          if (!Count(field->message_type())) return;
          auto limit = in.PushLimit(static_cast<int>(length));
          Message(in, field->message_type(), depth + 1);
          if (problem.empty() && in.BytesUntilLimit() != 0) return Fail(Name(type, field) + " is malformed");
          in.PopLimit(limit);
        } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_STRING) {
          if (length > limits_.maxText)
            return Fail(Name(type, field) + " holds a text of " + std::to_string(length) + " bytes");
          if (!in.ReadString(&text_, static_cast<int>(length))) return Fail(Name(type, field) + " runs past the end");
          // The format's texts are UTF-8; the generated reader would only complain on its own output.
          if (field->type() == FieldDescriptor::TYPE_STRING && !rt::data::IsValidUtf8(text_))
            return Fail(Name(type, field) + " holds a text that is not UTF-8");
        } else {
          // A packed block of scalars.
          auto limit = in.PushLimit(static_cast<int>(length));
          while (problem.empty() && in.BytesUntilLimit() > 0) {
            if (!Entry(count, type, field)) return;
            Scalar(in, type, field);
          }
          in.PopLimit(limit);
        }
      } else {
        Scalar(in, type, field);
      }
    }
  }

 private:
  void Fail(std::string why) {
    if (problem.empty()) problem = std::move(why);
  }
  static std::string Name(const Descriptor* type, const FieldDescriptor* field) {
    return type->name() + "." + field->name();
  }
  // The wire type the field is read with; others are skipped as unknown.
  static bool Expected(const FieldDescriptor* field, WireFormatLite::WireType wire) {
    auto declared = WireFormatLite::WireTypeForFieldType(static_cast<WireFormatLite::FieldType>(field->type()));
    if (wire == declared) return true;
    return field->is_repeated() && field->is_packable() && wire == WireFormatLite::WIRETYPE_LENGTH_DELIMITED;
  }
  // One more element of a repeated field; false once a limit is passed. Runs for every element of a
  // board's arrays, so the refusals are kept out of line.
  bool Entry(int& ofField, const Descriptor* type, const FieldDescriptor* field) {
    if (++ofField > limits_.maxListEntries) return TooManyInField(type, field);
    if (++entries_ > limits_.maxTotalEntries) return TooManyInAll();
    return true;
  }
  [[gnu::cold, gnu::noinline]] bool TooManyInField(const Descriptor* type, const FieldDescriptor* field) {
    Fail(Name(type, field) + " holds more than " + std::to_string(limits_.maxListEntries) + " entries");
    return false;
  }
  [[gnu::cold, gnu::noinline]] bool TooManyInAll() {
    Fail("the lists hold more than " + std::to_string(limits_.maxTotalEntries) + " entries");
    return false;
  }
  [[gnu::cold, gnu::noinline]] void Refuse(const Descriptor* type, const FieldDescriptor* field, const char* why) {
    Fail(Name(type, field) + why);
  }
  [[gnu::cold, gnu::noinline]] void NotABool(const Descriptor* type, const FieldDescriptor* field, std::uint64_t v) {
    Fail(Name(type, field) + " holds " + std::to_string(v) + ", which is neither false nor true");
  }
  // Counts the messages, and those that cost the most by kind; false once a limit is passed.
  bool Count(const Descriptor* type) {
    const std::string& name = type->name();
    auto over = [&](int& n, int max, const char* what) {
      if (++n <= max) return false;
      Fail("more than " + std::to_string(max) + " " + what);
      return true;
    };
    if (over(messages_, limits_.maxMessages, "messages")) return false;
    if (name == "Theme") return !over(themes_, limits_.maxThemes, "themes");
    if (name == "Level") return !over(levels_, limits_.maxLevels, "levels");
    if (name == "Episode") return !over(episodes_, limits_.maxEpisodes, "episodes");
    return true;
  }
  void Scalar(Input& in, const Descriptor* type, const FieldDescriptor* field) {
    switch (WireFormatLite::WireTypeForFieldType(static_cast<WireFormatLite::FieldType>(field->type()))) {
      case WireFormatLite::WIRETYPE_VARINT: {
        std::uint64_t v = 0;
        if (!in.ReadVarint64(&v)) return Refuse(type, field, " is cut off");
        if (v > 1 && field->type() == FieldDescriptor::TYPE_BOOL) return NotABool(type, field, v);
        return;
      }
      case WireFormatLite::WIRETYPE_FIXED32: {
        std::uint32_t v = 0;
        if (!in.ReadLittleEndian32(&v)) Refuse(type, field, " is cut off");
        return;
      }
      case WireFormatLite::WIRETYPE_FIXED64: {
        std::uint64_t v = 0;
        if (!in.ReadLittleEndian64(&v)) Refuse(type, field, " is cut off");
        return;
      }
      default:
        Refuse(type, field, " has a wire type the format does not use");
    }
  }

  // A type's fields by number (a walk meets the same few types thousands of times); numbers past the
  // largest the type declares have none.
  const std::vector<const FieldDescriptor*>& Fields(const Descriptor* type) {
    auto [at, added] = fields_.try_emplace(type);
    if (added) {
      int largest = 0;
      for (int i = 0; i < type->field_count(); ++i) largest = std::max(largest, type->field(i)->number());
      at->second.assign(static_cast<size_t>(largest) + 1, nullptr);
      for (int i = 0; i < type->field_count(); ++i) at->second[static_cast<size_t>(type->field(i)->number())] = type->field(i);
    }
    return at->second;
  }

  const WireLimits& limits_;
  std::unordered_map<const Descriptor*, std::vector<const FieldDescriptor*>> fields_;
  std::vector<std::vector<int>> counts_;
  std::string text_;
  int messages_ = 0, themes_ = 0, levels_ = 0, episodes_ = 0, entries_ = 0;
};

}  // namespace

rt::data::Result<bool> CheckWire(std::string_view bytes, const Descriptor* type, const WireLimits& limits) {
  if (bytes.size() > limits.maxBytes)
    return rt::data::Result<bool>::Fail("the input holds " + std::to_string(bytes.size()) + " bytes, more than " +
                                        std::to_string(limits.maxBytes));
  Input in(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
  in.PushLimit(static_cast<int>(bytes.size()));  // so the outermost message has an end to hold lengths to
  Walk walk(limits);
  walk.Message(in, type, 1);
  if (!walk.problem.empty()) return rt::data::Result<bool>::Fail(walk.problem);
  return rt::data::Result<bool>::Ok(true);
}

}  // namespace Data
