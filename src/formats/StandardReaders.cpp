#include "formats/StandardFormats.h"
#include "jar/JarReader.h"
#include "umd/UmdReader.h"

namespace velisto {

ReaderTable StandardReaders() {
  return {
      {".umd", "UMD", ReadUmdBook, {"application/x-umd"}},
      {".jar", "JAR", ReadJarBook, {"application/java-archive", "application/x-java-archive"}},
  };
}

}  // namespace velisto
