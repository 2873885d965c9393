#pragma once

#include <string>

#include "reader/BookFacts.h"

namespace velisto {

// The facts of the JAR e-book at path (UTF-8): its layout, title and chapter
// count from the manifest and the index alone, no chapter read; or why it is
// no JAR e-book, in the words of the reader. Nothing is written beside it.
BookFacts DescribeJarBook(const std::string& path);

}  // namespace velisto
