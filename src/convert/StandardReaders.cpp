/*
 * Ties extensions to reader functions; keys are lower-cased because ReaderExtension gives them so.
 */
#include "convert/ReaderTable.h"
#include "jar/JarReader.h"
#include "umd/UmdReader.h"

namespace velisto {

ReaderTable StandardReaders() {
  ReaderTable table;
  table[".jar"] = JarToTempProject;
  table[".umd"] = UmdToTempProject;
  return table;
}

}  // namespace velisto
