/*
 * Copies the mode, owner and group of the existing file to its replacement; a path that stat
 * cannot reach fails first, so no new file is created here.
 */
#include "cli/InPlaceFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/ReplaceFile.h"

namespace velisto {

bool WriteInPlace(const std::string& path, std::string_view text, std::string& reason) {
  struct stat old {};
  if (stat(path.c_str(), &old) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  const FileAccess access{old.st_mode, old.st_uid, old.st_gid};
  if (!ReplaceFileBeside(path, {text}, true, &access)) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace velisto
