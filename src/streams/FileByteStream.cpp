#include "streams/FileByteStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/RegularFile.h"

namespace velisto {
namespace {

// Opens path for reading only when it is a regular file, without waiting.
std::FILE* OpenRegularForReading(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "rb");
  if (!file) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

int ToStdioOrigin(int origin) {
  switch (origin) {
    case ByteStream::kSeekSet:
      return SEEK_SET;
    case ByteStream::kSeekCur:
      return SEEK_CUR;
    case ByteStream::kSeekEnd:
      return SEEK_END;
    default:
      return -1;
  }
}

}  // namespace

FileByteStream::~FileByteStream() { Close(); }

bool FileByteStream::Open(const std::string& path, const char* mode) {
  Close();
  const bool readOnly = std::string_view(mode).find_first_of("wa+") == std::string_view::npos;
  errno = 0;
  file_ = readOnly ? OpenRegularForReading(path) : std::fopen(path.c_str(), mode);
  owns_ = true;
  written_ = false;
  readLength_ = -1;
  if (file_ && readOnly) {
    // Readers skip forward over blocks: a larger buffer keeps most skips
    // within it, without asking the system again. It must be set before
    // anything else is done with the file, and be our own: stdio sizes the
    // buffers it makes itself by the file system's block.
    if (!readBuffer_) readBuffer_ = std::make_unique<char[]>(kReadBufferBytes);
    std::setvbuf(file_, readBuffer_.get(), _IOFBF, kReadBufferBytes);
    readLength_ = GetLength();
  }
  return file_ != nullptr;
}

bool FileByteStream::Close() {
  if (!file_ || !owns_) return true;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return closed;
}

std::uint32_t FileByteStream::Read(void* dest, std::uint32_t size, std::uint32_t count) {
  if (!file_) return 0;
  return static_cast<std::uint32_t>(std::fread(dest, size, count, file_));
}

std::uint32_t FileByteStream::Write(const void* src, std::uint32_t size, std::uint32_t count) {
  if (!file_) return 0;
  written_ = true;
  return static_cast<std::uint32_t>(std::fwrite(src, size, count, file_));
}

bool FileByteStream::Seek(std::int64_t offset, int origin) {
  const int whence = ToStdioOrigin(origin);
  if (!file_ || whence < 0) return false;
  return fseeko(file_, static_cast<off_t>(offset), whence) == 0;
}

std::int64_t FileByteStream::Tell() {
  if (!file_) return 0;
  const off_t at = ftello(file_);
  return at < 0 ? 0 : static_cast<std::int64_t>(at);
}

std::int64_t FileByteStream::GetLength() {
  if (!file_) return -1;
  if (readLength_ >= 0) return readLength_;
  // Asked before many reads: the file's size from the system keeps the read
  // buffer, which seeking to the end and back would throw away. Bytes still
  // in the write buffer count too.
  if (written_) std::fflush(file_);
  struct stat info;
  if (fstat(fileno(file_), &info) != 0) return -1;
  return static_cast<std::int64_t>(info.st_size);
}

bool FileByteStream::Flush() { return file_ && std::fflush(file_) == 0; }

bool FileByteStream::IsEof() { return !file_ || std::feof(file_) != 0; }

int FileByteStream::GetError() { return file_ ? std::ferror(file_) : -1; }

bool FileByteStream::PutByte(std::uint8_t byte) {
  if (!file_) return false;
  written_ = true;
  return std::fputc(byte, file_) == byte;
}

int FileByteStream::GetByte() { return file_ ? std::fgetc(file_) : -1; }

}  // namespace velisto
