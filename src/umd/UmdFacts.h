#pragma once

#include <string>

#include "reader/BookFacts.h"

namespace velisto {

// The facts of the UMD e-book at path (UTF-8): its layout, title, details,
// chapter and picture counts and cover, from one walk of the file that skips
// its content blocks; or why it is no UMD book, in the words of the reader.
BookFacts DescribeUmdBook(const std::string& path);

}  // namespace velisto
