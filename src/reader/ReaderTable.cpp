#include "reader/ReaderTable.h"

#include <algorithm>

namespace velisto {

const ReaderEntry* FindReader(const ReaderTable& readers, std::string_view extension) {
  const auto entry =
      std::find_if(readers.begin(), readers.end(),
                   [extension](const ReaderEntry& e) { return e.Extension == extension; });
  return entry == readers.end() ? nullptr : &*entry;
}

std::string ReaderNames(const ReaderTable& readers, std::string_view between) {
  std::string names;
  for (const ReaderEntry& entry : readers) {
    if (!names.empty()) names += between;
    names += entry.Shown;
  }
  return names;
}

}  // namespace velisto
