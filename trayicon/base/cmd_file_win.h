// Reads a whole command file, or writes a new uniquely named one ("TQC" prefix) in the temporary
// directory for a program that this instance starts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>

#include "base/unique_handle_win.h"

class CCmdFile {
 public:
  CCmdFile() = default;
  CCmdFile(const CCmdFile&) = delete;
  CCmdFile& operator=(const CCmdFile&) = delete;

  // Reads the whole file. `contents` covers the file's bytes (the buffer holds two zero bytes after
  // them). 1 on success; 0 when the path is missing, the file cannot be read whole, or it is larger
  // than kMaxCmdFileBytes.
  int Read(const char16_t* path, std::span<const std::uint8_t>& contents);
  // Creates a new temporary file, writes the bytes and keeps its name in m_pszPath. Non-zero on
  // success; on failure no file is left behind and no path is held.
  int Write(const void* bytes, std::uint32_t byteCount, std::uint32_t* bytesWritten);
  // Creates a new empty file of a unique name "TQCxxxx.tmp" in the temporary directory and holds it
  // open for writing in m_hFile until Close. 1 on success.
  int CreateTempName();
  // 1 when no handle is open afterwards, 0 when closing failed.
  int Close();
  // 1 when the file named by m_pszPath no longer exists afterwards (or no path is held).
  int Delete();
  void Free();
  void Release();

  // GetTempFileNameW's unique numbers: four hexadecimal digits, 0 being the system's own choice.
  static constexpr unsigned kTempNameNumbers = 0xFFFF;

  tq::UniqueFile m_hFile;
  std::int32_t m_nPathLen = 0;
  std::unique_ptr<char16_t[]> m_pszPath;
  std::unique_ptr<std::uint8_t[]> m_pData;
  std::uint32_t m_cbData = 0;
};
