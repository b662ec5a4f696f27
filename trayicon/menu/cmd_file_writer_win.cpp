#include "menu/cmd_file_writer_win.h"

#include <windows.h>

#include <vector>

#include "base/log.h"
#include "base/temp_folder_win.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"

namespace tq {

int WriteNewCmdFile(std::span<const std::uint8_t> bytes, std::u16string& path) {
  LogWrite(u"WriteNewCmdFile");
  path.clear();
  const std::u16string folder = TempFolder();
  if (bytes.empty() || bytes.size() > MAXDWORD || folder.empty()) {
    return 0;
  }
  // GetTempFileNameW adds at most a backslash and "TQCXXXX.TMP" to the folder.
  std::vector<char16_t> name(folder.size() + MAX_PATH, u'\0');
  if (GetTempFileNameW(AsWide(folder), L"TQC", 0, AsWide(name.data())) == 0) {
    return 0;
  }
  const wchar_t* file = AsWide(name.data());
  UniqueFile handle(CreateFileW(file, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_TEMPORARY, nullptr));
  const auto size = static_cast<DWORD>(bytes.size());
  DWORD written = 0;
  const bool complete =
      handle && WriteFile(handle.Get(), bytes.data(), size, &written, nullptr) && written == size;
  // Closed first: an open file cannot be deleted, and a file cut short must not stay.
  const bool closed = handle.Reset();
  if (!complete || !closed) {
    DeleteFileW(file);
    return 0;
  }
  path = name.data();
  return 1;
}

int DeleteCmdFile(std::u16string_view path) {
  LogWrite(u"DeleteCmdFile");
  const std::u16string file(path);
  return DeleteFileW(AsWide(file)) || GetFileAttributesW(AsWide(file)) == INVALID_FILE_ATTRIBUTES
             ? 1
             : 0;
}

}  // namespace tq
