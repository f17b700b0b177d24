#pragma once
// A stable id for an object that tests must find again: authors put it on an object when they build a
// screen (Authored, with a fixed GUID), so its id is the same in every run. One added while the game runs
// makes its GUID when it first needs one and is marked unsafe: its id changes from run to run.
#include <string>

#include "runtime/Behaviour.h"

namespace QXH {

class Sticky : public rt::Behaviour {
  RT_COMPONENT(Sticky, rt::Behaviour, "QXH.Sticky")

 public:
  static constexpr const char* kMoreThanOne =
      "QXH.Sticky Error - You cannot attach more than one Sticky component to a single game object.";

  // "QXH-" and the GUID for an authored sticky, "QXH-UNSAFE-" and the GUID for one made at run time.
  std::string Id() const;
  const std::string& Guid() const { return guid_; }
  bool IsUnsafe() const { return unsafe_; }
  // What the authoring tools do: a fixed GUID (32 lower-case hex digits in 8-4-4-4-12 groups; another
  // text is refused and a new one made) and the unsafe flag cleared.
  void Authored(const std::string& guid);
  // The element path and the object's name, worked out when first read.
  const std::string& Path();
  const std::string& Name();

  void Start() override;

 private:
  void EnsureGuid() const;
  mutable std::string guid_;  // made when first needed
  bool unsafe_ = true;
  std::string path_, name_;
};

// An attribute type for marking fields; it carries nothing and nothing reads it.
struct StickyAttribute {};

}  // namespace QXH
