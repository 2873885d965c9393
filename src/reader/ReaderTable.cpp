/*
 * Answers lookups over a ReaderTable: which entry takes an extension, and the entries' names or
 * extensions as one text in table order.
 */
#include "reader/ReaderTable.h"

#include <algorithm>

namespace velisto {

const ReaderEntry* FindReader(const ReaderTable& readers, std::string_view extension) {
  // Compares exactly: ".UMD" misses an entry stored as ".umd", and among duplicates the first
  // wins.
  const auto entry =
      std::find_if(readers.begin(), readers.end(),
                   [extension](const ReaderEntry& e) { return e.Extension == extension; });
  // Points into the table itself, so it holds only until the table changes or goes.
  return entry == readers.end() ? nullptr : &*entry;
}

namespace {

std::string Joined(const ReaderTable& readers, std::string ReaderEntry::*field,
                   std::string_view between) {
  std::string joined;
  for (const ReaderEntry& entry : readers) {
    if (!joined.empty()) joined += between;
    joined += entry.*field;
  }
  return joined;
}

}  // namespace

std::string ReaderNames(const ReaderTable& readers, std::string_view between) {
  return Joined(readers, &ReaderEntry::Shown, between);
}

std::string ReaderExtensions(const ReaderTable& readers, std::string_view between) {
  return Joined(readers, &ReaderEntry::Extension, between);
}

}  // namespace velisto
