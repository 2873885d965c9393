/*
 * Cuts a path's last name into title and extension at its last dot: "/b/a.tar.gz" gives "a.tar"
 * and ".gz".
 */
#include "platform/PathNames.h"

namespace velisto {

std::string FileNameOf(const std::string& path, std::string_view separators) {
  const size_t last = path.find_last_of(separators);
  return last == std::string::npos ? path : path.substr(last + 1);
}

std::string FileTitleOf(const std::string& path, std::string_view separators) {
  const std::string name = FileNameOf(path, separators);
  // Without a dot rfind gives npos, and substr then keeps the whole name.
  return name.substr(0, name.rfind('.'));
}

std::string ExtensionOf(const std::string& path, std::string_view separators) {
  const std::string name = FileNameOf(path, separators);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? "" : name.substr(dot);
}

}  // namespace velisto
