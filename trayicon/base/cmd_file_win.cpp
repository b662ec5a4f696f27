#include "base/cmd_file_win.h"

#include <new>
#include <string>

#include "base/cmd_file_text.h"
#include "base/file_open_win.h"
#include "base/log.h"
#include "base/temp_folder_win.h"
#include "base/wide_text_win.h"

int CCmdFile::Read(const char16_t* path, std::span<const std::uint8_t>& contents) {
  LogWrite(u"CCmdFile::Read");
  contents = {};
  if (path == nullptr) {
    return 0;
  }
  Release();

  const std::size_t pathLength = std::char_traits<char16_t>::length(path);
  std::unique_ptr<char16_t[]> pathCopy(new (std::nothrow) char16_t[pathLength + 1]);
  if (!pathCopy) {
    return 0;
  }
  std::char_traits<char16_t>::copy(pathCopy.get(), path, pathLength + 1);

  // The path comes from a command line: a pipe's server that it may name must not act as the user.
  m_hFile = tq::OpenFileAsIdentified({pathCopy.get(), pathLength}, GENERIC_READ, FILE_SHARE_READ,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_TEMPORARY);
  if (!m_hFile) {
    return 0;
  }
  // The size with its two zero bytes must fit a 32-bit count; the limit keeps it far below that.
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(m_hFile.Get(), &size) || size.QuadPart < 0 ||
      size.QuadPart > static_cast<LONGLONG>(tq::kMaxCmdFileBytes)) {
    Close();
    return 0;
  }
  const auto fileSize = static_cast<DWORD>(size.QuadPart);
  std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[fileSize + 2]());
  DWORD read = 0;
  if (!data || !ReadFile(m_hFile.Get(), data.get(), fileSize, &read, nullptr) || read != fileSize) {
    Close();
    return 0;
  }
  Close();

  m_pszPath = std::move(pathCopy);
  m_nPathLen = static_cast<std::int32_t>(pathLength);
  m_pData = std::move(data);
  m_cbData = fileSize + 2;
  contents = std::span<const std::uint8_t>(m_pData.get(), fileSize);
  return 1;
}

int CCmdFile::CreateTempName() {
  LogWrite(u"CCmdFile::CreateTempName");
  Release();
  const std::u16string dir = tq::TempFolder();
  if (dir.empty()) {
    return 0;
  }
  const std::size_t capacity = dir.size() + 1 + 260;
  std::unique_ptr<char16_t[]> name(new (std::nothrow) char16_t[capacity]());
  if (!name) {
    return 0;
  }
  // The system's own naming ("TQC", up to four hexadecimal digits, ".tmp"), but the file is created
  // here, new, and kept open: no other file can take its place before it is written. A name in
  // use is passed over, as the system passes over it.
  const UINT first = static_cast<UINT>(GetTickCount() ^ GetCurrentProcessId());
  for (UINT attempt = 0; attempt < kTempNameNumbers; ++attempt) {
    const UINT number = (first + attempt) % kTempNameNumbers + 1;
    if (GetTempFileNameW(tq::AsWide(dir), L"TQC", number, tq::AsWide(name.get())) == 0 ||
        name[0] == u'\0') {
      return 0;
    }
    m_hFile.Reset(CreateFileW(tq::AsWide(name.get()), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (m_hFile) {
      m_nPathLen = static_cast<std::int32_t>(std::char_traits<char16_t>::length(name.get()));
      m_pszPath = std::move(name);
      return 1;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      return 0;
    }
  }
  return 0;
}

int CCmdFile::Write(const void* bytes, std::uint32_t byteCount, std::uint32_t* bytesWritten) {
  LogWrite(u"CCmdFile::Write");
  if (byteCount == 0 || bytesWritten == nullptr || bytes == nullptr) {
    return 0;
  }
  *bytesWritten = 0;
  if (!CreateTempName()) {
    return 0;
  }
  // Written through the handle that created the file.
  DWORD written = 0;
  const bool complete =
      WriteFile(m_hFile.Get(), bytes, byteCount, &written, nullptr) && written == byteCount;
  if (!complete) {
    // Closed before deleting: a file that is still open cannot be deleted, and the new file must
    // not stay behind.
    Close();
    DeleteFileW(tq::AsWide(m_pszPath.get()));
    Free();
    return 0;
  }
  *bytesWritten = written;
  Close();
  return 1;
}

int CCmdFile::Close() {
  LogWrite(u"CCmdFile::Close");
  return m_hFile.Reset() ? 1 : 0;
}

int CCmdFile::Delete() {
  LogWrite(u"CCmdFile::Delete");
  if (!m_pszPath) {
    return 1;
  }
  const wchar_t* path = tq::AsWide(m_pszPath.get());
  WIN32_FIND_DATAW found;
  if (!tq::UniqueFind(FindFirstFileW(path, &found))) {
    return 1;
  }
  const std::u16string_view held(m_pszPath.get(), static_cast<std::size_t>(m_nPathLen));
  return tq::DeleteFileAsIdentified(held) ? 1 : 0;
}

void CCmdFile::Free() {
  LogWrite(u"CCmdFile::Free");
  m_pszPath.reset();
  m_nPathLen = 0;
  m_pData.reset();
  m_cbData = 0;
}

void CCmdFile::Release() {
  LogWrite(u"CCmdFile::Release");
  Close();
  Free();
}
