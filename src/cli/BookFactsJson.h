#pragma once

#include <string>

#include "reader/BookFacts.h"

namespace velisto {

// One line of velisto-info: the facts of the book at source as a JSON object
// (see InfoUsage). format is the reader's extension without its dot, empty
// when no reader takes the file; texts that are empty are null.
std::string BookFactsJson(const std::string& source, const std::string& format,
                          const BookFacts& facts);

}  // namespace velisto
