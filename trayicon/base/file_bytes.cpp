#include "base/file_bytes.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <new>
#include <stdexcept>

#ifndef _WIN32
#include "base/text_util.h"
#endif

namespace tq {
namespace {

// Owns a C library stream and closes it on every path.
class StdFile {
 public:
  explicit StdFile(std::FILE* file) : file_(file) {}
  StdFile(const StdFile&) = delete;
  StdFile& operator=(const StdFile&) = delete;
  ~StdFile() {
    if (file_ != nullptr) {
      std::fclose(file_);
    }
  }
  std::FILE* Get() const { return file_; }

 private:
  std::FILE* file_;
};

std::FILE* OpenForReading(std::u16string_view path) {
#ifdef _WIN32
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 paths pass to _wfopen unchanged");
  const std::u16string terminated(path);
  return _wfopen(reinterpret_cast<const wchar_t*>(terminated.c_str()), L"rb");
#else
  return std::fopen(ToUtf8(path).c_str(), "rb");
#endif
}

// The size of a regular file; false for anything else (a directory opens as a stream too).
bool RegularFileSize(std::FILE* file, std::size_t& size) {
#ifdef _WIN32
  struct _stat64 info = {};
  if (_fstat64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
    return false;
  }
#else
  struct stat info = {};
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
    return false;
  }
#endif
  if (info.st_size < 0 ||
      static_cast<unsigned long long>(info.st_size) >= static_cast<unsigned long long>(SIZE_MAX)) {
    return false;
  }
  size = static_cast<std::size_t>(info.st_size);
  return true;
}

}  // namespace

bool ReadFileBytes(std::u16string_view path, std::string& bytes) {
  bytes.clear();
  // A NUL inside the path would make the system open a shorter name than the one asked for.
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) {
    return false;
  }
  StdFile file(OpenForReading(path));
  if (file.Get() == nullptr) {
    return false;
  }
  std::size_t size = 0;
  if (!RegularFileSize(file.Get(), size)) {
    return false;
  }
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  std::size_t done = 0;
  while (done < size) {
    const std::size_t got = std::fread(bytes.data() + done, 1, size - done, file.Get());
    if (got == 0) {
      // Shorter than its size said, or a read error: a partial content is no content.
      bytes.clear();
      return false;
    }
    done += got;
  }
  return true;
}

}  // namespace tq
