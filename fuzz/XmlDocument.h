#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct _xmlDoc;

namespace velisto::fuzz {

// A document as libxml2 parses it, a real parser of the readers' kind, with
// every error and warning it gave counted. Elements are found by their
// local names, whatever their namespace.
class XmlDocument {
 public:
  explicit XmlDocument(std::string_view bytes);
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;
  ~XmlDocument();

  // Parsed whole, without an error or a warning (namespaces included).
  bool WellFormed() const { return doc_ != nullptr && messages_ == 0; }
  // The attribute's value on every element of that name that has it, in
  // document order.
  std::vector<std::string> AttributeValues(std::string_view element,
                                           std::string_view attribute) const;
  std::size_t ElementCount(std::string_view element) const;

 private:
  _xmlDoc* doc_ = nullptr;
  int messages_ = 0;
};

}  // namespace velisto::fuzz
