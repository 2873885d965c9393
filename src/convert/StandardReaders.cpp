#include "convert/ReaderTable.h"
#include "umd/UmdReader.h"

namespace velisto {

ReaderTable StandardReaders() {
  ReaderTable table;
  table[".umd"] = UmdToTempProject;
  return table;
}

}  // namespace velisto
