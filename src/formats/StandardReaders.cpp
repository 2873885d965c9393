/*
 * Builds the reader table, which ties each file suffix to a format name, a read function, MIME
 * types and a describe function.
 */
#include "formats/StandardFormats.h"
#include "jar/JarFacts.h"
#include "jar/JarReader.h"
#include "umd/UmdFacts.h"
#include "umd/UmdReader.h"

namespace velisto {

ReaderTable StandardReaders() {
  return {
      {".umd", "UMD", ReadUmdBook, {"application/x-umd"}, DescribeUmdBook},
      {".jar",
       "JAR",
       ReadJarBook,
       {"application/java-archive", "application/x-java-archive"},
       DescribeJarBook},
  };
}

}  // namespace velisto
