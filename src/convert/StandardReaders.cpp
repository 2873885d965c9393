#include "convert/BookReader.h"

namespace velisto {

ReaderTable StandardReaders() {
  ReaderTable table;
  return table;
}

}  // namespace velisto
