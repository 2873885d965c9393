#include "umd/UmdReader.h"

#include <new>

#include "platform/FileSystem.h"
#include "umd/UmdBook.h"
#include "umd/UmdFormat.h"

namespace velisto {

ReadResult UmdToTempProject(const std::string& path, ReaderServices& services) {
  UmdBook reader;
  switch (reader.OpenFile(path)) {
    case umd::kTextBook:
      break;
    case umd::kPictureBook:
      return ReadResult::Failed("a UMD picture book: only text books are converted");
    default:
      if (reader.OpenError() != 0) {
        const std::string why = UnreadableFileReason(path);
        return ReadResult::Failed(why.empty() ? WithSystemError("cannot read it", reader.OpenError())
                                              : why);
      }
      return ReadResult::Failed("not a UMD e-book");
  }
  auto project = std::make_unique<TextBook>();
  try {
    project->OpenProject("", ModeCreate | ModeMemory);
    if (reader.ExtractToBook(*project, &services.Progress(), services.BookThreads()))
      return {std::move(project), {}};
  } catch (const std::bad_alloc&) {
    return ReadResult::Failed(kOutOfMemory);
  }
  return ReadResult::Failed(reader.TooLarge() ? kTooLarge : "its chapters could not be read");
}

}  // namespace velisto
