#include "testserver/elements/Sticky.h"

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/data/Crypto.h"
#include "testserver/elements/Element.h"

namespace QXH {

void Sticky::EnsureGuid() const {
  if (guid_.empty()) guid_ = rt::data::NewGuid();
}

std::string Sticky::Id() const {
  EnsureGuid();
  return std::string("QXH-") + (unsafe_ ? "UNSAFE-" : "") + guid_;
}

void Sticky::Authored(const std::string& guid) {
  guid_ = rt::data::IsGuidText(guid) ? guid : rt::data::NewGuid();
  for (char& c : guid_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  unsafe_ = false;
}

const std::string& Sticky::Path() {
  if (path_.empty()) path_ = Element::ConstructXPath(transform());
  return path_;
}

const std::string& Sticky::Name() {
  if (name_.empty()) name_ = gameObject()->name();
  return name_;
}

void Sticky::Start() {
  if (GetComponents<Sticky>().size() > 1) {
    rt::Log::Error(kMoreThanOne);
    return;
  }
  EnsureGuid();
}

}  // namespace QXH
