#include "base/file_open_win.h"

#include <string>

#include "base/wide_text_win.h"

namespace tq {

namespace {

// The server of a pipe learns the user's identity, no more; ignored for other files.
constexpr DWORD kIdentifyOnly = SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION;

}  // namespace

UniqueFile OpenFileAsIdentified(std::u16string_view path, DWORD access, DWORD share,
                                DWORD disposition, DWORD attributes) {
  const std::u16string systemPath(path);
  // A NUL inside would end the path early, at another file.
  if (systemPath.find(u'\0') != std::u16string::npos) {
    SetLastError(ERROR_INVALID_NAME);
    return UniqueFile();
  }
  return UniqueFile(CreateFileW(AsWide(systemPath), access, share, nullptr, disposition,
                                attributes | kIdentifyOnly, nullptr));
}

bool DeleteFileAsIdentified(std::u16string_view path) {
  const UniqueFile file =
      OpenFileAsIdentified(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
  FILE_DISPOSITION_INFO disposition = {};
  disposition.DeleteFile = TRUE;
  return file && SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition,
                                            sizeof disposition) != FALSE;
}

}  // namespace tq
