/*
 * Parses bytes with libxml2 into a tree the object owns, counting each message the parser gives on
 * the way. The queries walk that tree from the root element and give an empty list or zero when
 * there is no tree.
 */
#include "XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <functional>

namespace velisto::fuzz {
namespace {

void CountMessage(void* count, xmlErrorPtr) { ++*static_cast<int*>(count); }

bool Named(const xmlNode* node, std::string_view name) {
  return node->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(node->name);
}

// Siblings are taken by the loop and children by recursion, a parent before its children, which
// gives document order. A null node is an empty list.
void EachElement(const xmlNode* node, const std::function<void(const xmlNode*)>& visit) {
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    visit(node);
    EachElement(node->children, visit);
  }
}

}  // namespace

XmlDocument::XmlDocument(std::string_view bytes) {
  // xmlReadMemory takes its length as an int. A larger document is counted as one message and left
  // without a tree, so it is not well-formed.
  if (bytes.size() > INT_MAX) {
    ++messages_;
    return;
  }
  // Nothing is fetched: a document that needs the network is broken anyway.
  xmlSetStructuredErrorFunc(&messages_, CountMessage);
  doc_ = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "entry.xml", nullptr,
                       XML_PARSE_NONET);
  // The handler holds the address of this object's messages_, so it is taken off before the object
  // can go away.
  xmlSetStructuredErrorFunc(nullptr, nullptr);
}

XmlDocument::~XmlDocument() {
  if (doc_) xmlFreeDoc(doc_);
}

std::vector<std::string> XmlDocument::AttributeValues(std::string_view element,
                                                      std::string_view attribute) const {
  std::vector<std::string> values;
  if (!doc_) return values;
  // libxml2 wants a name that ends in NUL, which a string_view does not promise.
  const std::string name(attribute);
  EachElement(xmlDocGetRootElement(doc_), [&](const xmlNode* node) {
    if (!Named(node, element)) return;
    // Null means the element lacks the attribute; an empty value is kept as an empty string. The
    // result is a copy the caller must free.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name.c_str()));
    if (!value) return;
    values.emplace_back(reinterpret_cast<const char*>(value));
    xmlFree(value);
  });
  return values;
}

std::size_t XmlDocument::ElementCount(std::string_view element) const {
  std::size_t count = 0;
  if (doc_)
    EachElement(xmlDocGetRootElement(doc_),
                [&](const xmlNode* node) { count += Named(node, element); });
  return count;
}

}  // namespace velisto::fuzz
