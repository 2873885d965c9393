/*
 * Registers one reader function for each of the extensions .umd and .jar.
 */
#include "convert/ReaderTable.h"
#include "jar/JarReader.h"
#include "umd/UmdReader.h"

namespace velisto {

ReaderTable StandardReaders() {
  return {
      {".umd", "UMD", ReadUmdBook},
      {".jar", "JAR", ReadJarBook},
  };
}

}  // namespace velisto
