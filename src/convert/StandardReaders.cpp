#include "convert/ReaderTable.h"
#include "jar/JarReader.h"
#include "umd/UmdReader.h"

namespace velisto {

ReaderTable StandardReaders() {
  ReaderTable table;
  table[".jar"] = ReadJarBook;
  table[".umd"] = ReadUmdBook;
  return table;
}

}  // namespace velisto
