#pragma once
// The Protocol Buffers form of the level tree (schema: Data.proto). The reader accepts packed and unpacked
// repeated scalars, skips unknown fields and applies the constructor defaults; LevelChecker then makes every
// level safe for board set-up, since resources may arrive from outside. Before anything is built, the bytes
// are walked once (WireCheck.h): a bool other than 0 or 1, or more themes, levels, list entries or text than
// a resource may hold, refuses the whole input.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "leveldata/LevelTree.h"
#include "runtime/data/Result.h"

namespace google::protobuf::io {
class CodedInputStream;
class CodedOutputStream;
}  // namespace google::protobuf::io

namespace Data {

class DataBuilder {
 public:
  enum class Zeros {
    Omit,  // the type model's writer: 0, false and 0.0 scalars are left out
    Keep,  // the authoring save: every scalar is written
  };

  // Type keys of the model: the position of each type in its list of known types.
  static constexpr int kEpisode = 0, kGameData = 1, kImpressionInfo = 2, kLevel = 3, kRoot = 4, kTheme = 5;

  // One object of the model with its run-time type, borrowed or owned. A subclass object keeps its own type,
  // so the model can refuse it.
  class Object {
   public:
    Object() = default;
    template <class T>
    static Object Of(T& value) {
      return Object(&value, typeid(value), nullptr);
    }
    template <class T>
    static Object Own(std::unique_ptr<T> value) {
      T* raw = value.release();
      return Object(raw, typeid(*raw), [](void* p) { delete static_cast<T*>(p); });
    }

    explicit operator bool() const { return ptr_ != nullptr; }
    const std::type_info* type() const { return type_; }
    // The object when it is exactly a T, else none.
    template <class T>
    T* As() const {
      return type_ && *type_ == typeid(T) ? static_cast<T*>(ptr_) : nullptr;
    }
    // Takes an owned T out of the box (none when borrowed or of another type).
    template <class T>
    std::unique_ptr<T> Release() {
      T* p = As<T>();
      if (!p || !owner_) return nullptr;
      owner_.release();
      ptr_ = nullptr;
      type_ = nullptr;
      return std::unique_ptr<T>(p);
    }

   private:
    using Deleter = void (*)(void*);
    Object(void* p, const std::type_info& t, Deleter d) : ptr_(p), type_(&t), owner_(d ? p : nullptr, d ? d : [](void*) {}) {}
    void* ptr_ = nullptr;
    const std::type_info* type_ = nullptr;
    std::unique_ptr<void, Deleter> owner_{nullptr, [](void*) {}};
  };

  // The key of a type, −1 for any type the model does not know (a subclass of a known type included).
  static int GetKeyImpl(const std::type_info& type);
  template <class T>
  static int GetKey() {
    return GetKeyImpl(typeid(T));
  }

  // Writes the message of key's type. The object must be exactly of that type: another type, a subclass
  // included, is refused with the logged error "Unexpected sub-type: <type>" and nothing is written. A key
  // outside 0 to 5 writes nothing. True when a message was written.
  static bool Serialize(int key, const Object& value, google::protobuf::io::CodedOutputStream& writer,
                        Zeros zeros = Zeros::Omit);
  // Reads the rest of the reader's stream as a message of key's type, merging into value when one is given
  // (present scalars replace, lists and messages append) and creating a new object otherwise. A key outside
  // 0 to 5 answers none. Malformed input is refused and leaves value unchanged.
  static rt::data::Result<Object> Deserialize(int key, Object value, google::protobuf::io::CodedInputStream& reader);

  // The typed forms.
  static std::string Serialize(const Root& root, Zeros zeros = Zeros::Omit);
  static std::string Serialize(const Level& level, Zeros zeros = Zeros::Omit);
  static std::string Serialize(const ImpressionInfo& info, Zeros zeros = Zeros::Omit);
  // A whole resource: one Root message.
  static rt::data::Result<std::unique_ptr<Root>> DeserializeRoot(const std::uint8_t* data, size_t size);
  static rt::data::Result<std::unique_ptr<Root>> DeserializeRoot(const std::string& bytes);
  static rt::data::Result<std::unique_ptr<Level>> DeserializeLevel(const std::string& bytes);
  // A whole resource whose themes keep their levels encoded until something first looks at them
  // (LevelList::Defer): the bytes are checked whole at once, as DeserializeRoot checks them, so what it
  // refuses is refused here too, and the tree's themes, episodes and level counts are read now. As each
  // level is made, `decoded` is given it and, should its bytes not read after all, why (it then keeps
  // its defaults). The levels of a theme share `bytes`, which lives until the last theme is decoded.
  using LevelHook = std::function<void(Level& level, const std::string& unreadable)>;
  static rt::data::Result<std::unique_ptr<Root>> DeserializeRootDeferred(std::shared_ptr<const std::string> bytes,
                                                                         LevelHook decoded);
  static rt::data::Result<ImpressionInfo> DeserializeImpressionInfo(const std::string& bytes);
};

}  // namespace Data
