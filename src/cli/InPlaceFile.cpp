#include "cli/InPlaceFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/ReplaceFile.h"

namespace velisto {

bool WriteInPlace(const std::string& path, std::string_view text, std::string& reason) {
  struct stat old {};
  if (stat(path.c_str(), &old) != 0 || !ReplaceFileBeside(path, {text}, true) ||
      chmod(path.c_str(), old.st_mode & 07777) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace velisto
