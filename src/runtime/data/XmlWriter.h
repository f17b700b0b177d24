#pragma once
// Building and writing an XML document (pugixml underneath). Attributes keep the order they were set in.
// A name that is not a valid XML name is refused: the element or attribute is not added and the document
// remembers the first such error, so a writer can fail the whole document.
#include <memory>
#include <string>
#include <string_view>

namespace pugi {
struct xml_node_struct;
}

namespace rt::data {

class XmlDocument;

class XmlElement {
 public:
  XmlElement() = default;
  // False for the element a refused call returns; calls on it do nothing.
  bool valid() const { return node_ != nullptr; }
  explicit operator bool() const { return valid(); }

  XmlElement AppendChild(std::string_view name);
  // Sets or replaces an attribute; a new one goes after the existing ones.
  XmlElement& SetAttribute(std::string_view name, std::string_view value);
  // Appends a text node (escaped on output).
  XmlElement& AppendText(std::string_view text);
  std::string name() const;

 private:
  friend class XmlDocument;
  XmlElement(XmlDocument* doc, pugi::xml_node_struct* node) : doc_(doc), node_(node) {}
  XmlDocument* doc_ = nullptr;
  pugi::xml_node_struct* node_ = nullptr;
};

struct XmlWriteOptions {
  bool declaration = true;
  std::string version = "1.0";
  // Only named in the declaration; the text itself is always UTF-8.
  std::string encoding = "utf-8";
  // Empty: no indentation and no line breaks.
  std::string indent;
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // The document element; a second call replaces nothing and is refused.
  XmlElement CreateRoot(std::string_view name);
  XmlElement root();

  bool ok() const { return error_.empty(); }
  // The first refused name, e.g. "XML: invalid element name '1st'".
  const std::string& error() const { return error_; }

  std::string ToString(const XmlWriteOptions& options = {}) const;

  static bool IsValidName(std::string_view name);

 private:
  friend class XmlElement;
  void Fail(std::string message);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
};

}  // namespace rt::data
