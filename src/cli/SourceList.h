#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/ConvertOptions.h"
#include "convert/SourceScan.h"

namespace velisto {

// The books to convert: files as given, folders scanned, then --from's
// lines, each line taken as it is read. False (with a reason) when --from's list cannot be read;
// problems with folders are told through complain and counted in `troubles`.
bool GatherSources(const ConvertOptions& options, BookList& books, int& troubles,
                   std::string& error, const std::function<void(const std::string&)>& complain);

}  // namespace velisto
