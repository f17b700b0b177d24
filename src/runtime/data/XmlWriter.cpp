/*
 * Builds an XML tree in a pugixml document and writes it out as UTF-8 text. XmlDocument owns the
 * tree; an XmlElement is just a pointer to the document and one to a node, so it must not be used
 * after the document is gone. Callers create the root, grow the tree through the elements
 * returned, then call ToString. Refused names are recorded through Fail on the shared document,
 * and ToString does not look at that error, so callers check ok() themselves.
 */
#include "runtime/data/XmlWriter.h"

#include <pugixml.hpp>

namespace rt::data {
namespace {

// Takes an unsigned char so that UTF-8 bytes compare as 0x80 and above; as a signed char they
// would be negative and fail the last test.
bool IsNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Appends because pugixml may deliver the output in several chunks, and because ToString has
// already put the declaration in front.
struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

}  // namespace

struct XmlDocument::Impl {
  pugi::xml_document doc;
};

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, since unique_ptr needs the full type to delete it.
XmlDocument::~XmlDocument() = default;

bool XmlDocument::IsValidName(std::string_view name) {
  // Non-ASCII bytes are accepted as name characters; the ASCII rules are those of XML 1.0.
  if (name.empty() || !IsNameStart(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!IsNameChar(static_cast<unsigned char>(c))) return false;
  return true;
}

void XmlDocument::Fail(std::string message) {
  if (error_.empty()) error_ = std::move(message);
}

XmlElement XmlDocument::CreateRoot(std::string_view name) {
  if (impl_->doc.document_element()) {
    Fail("XML: the document already has a root element");
    return {};
  }
  if (!IsValidName(name)) {
    Fail("XML: invalid element name '" + std::string(name) + "'");
    return {};
  }
  // The view need not end in a null character, which pugixml's C-string calls require, hence the
  // temporary string.
  pugi::xml_node node = impl_->doc.append_child(std::string(name).c_str());
  return XmlElement(this, node.internal_object());
}

XmlElement XmlDocument::root() {
  pugi::xml_node node = impl_->doc.document_element();
  return node ? XmlElement(this, node.internal_object()) : XmlElement();
}

std::string XmlDocument::ToString(const XmlWriteOptions& options) const {
  StringWriter writer;
  if (options.declaration) {
    writer.text = "<?xml version=\"" + options.version + "\" encoding=\"" + options.encoding + "\"?>";
    if (!options.indent.empty()) writer.text += "\n";
  }
  // pugixml would otherwise add a declaration of its own, doubling the one above or overriding a
  // request for none.
  unsigned flags = pugi::format_no_declaration;
  flags |= options.indent.empty() ? pugi::format_raw : pugi::format_indent;
  impl_->doc.save(writer, options.indent.c_str(), flags, pugi::encoding_utf8);
  return writer.text;
}

XmlElement XmlElement::AppendChild(std::string_view name) {
  // An element from a refused call ends the chain quietly: after AppendChild("1st"), further calls
  // on the result add nothing and record no second error.
  if (!node_) return {};
  if (!XmlDocument::IsValidName(name)) {
    doc_->Fail("XML: invalid element name '" + std::string(name) + "'");
    return {};
  }
  pugi::xml_node child = pugi::xml_node(node_).append_child(std::string(name).c_str());
  return XmlElement(doc_, child.internal_object());
}

XmlElement& XmlElement::SetAttribute(std::string_view name, std::string_view value) {
  if (!node_) return *this;
  if (!XmlDocument::IsValidName(name)) {
    doc_->Fail("XML: invalid attribute name '" + std::string(name) + "'");
    return *this;
  }
  pugi::xml_node node(node_);
  std::string key(name);
  pugi::xml_attribute attr = node.attribute(key.c_str());
  // Looking the name up first keeps a repeated attribute in its original place and prevents
  // duplicates, which XML forbids.
  if (!attr) attr = node.append_attribute(key.c_str());
  attr.set_value(std::string(value).c_str());
  return *this;
}

XmlElement& XmlElement::AppendText(std::string_view text) {
  if (!node_) return *this;
  pugi::xml_node(node_).append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
  return *this;
}

std::string XmlElement::name() const { return node_ ? pugi::xml_node(node_).name() : ""; }

}  // namespace rt::data
