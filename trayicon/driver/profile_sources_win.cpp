/*
 * Answers the DriverFiles questions from the running system: existence and the language choice go
 * to helper functions, profile values to GetPrivateProfileStringW. Callers get the one shared
 * object through SystemDriverFiles and see only the interface.
 */
#include "driver/profile_sources_win.h"

#include <windows.h>

#include <string>

#include "base/wide_text_win.h"
#include "driver/file_exists_win.h"
#include "driver/language_resource_win.h"

namespace tq {
namespace {

class RunningDriverFiles final : public DriverFiles {
 public:
  bool Exists(std::u16string_view path) const override { return IsFileExist(path); }

  std::size_t ReadProfileString(std::u16string_view file, std::u16string_view section,
                                std::u16string_view key, Text260& value) const override {
    value.Clear();
    // A view need not end in a NUL, which the API requires, so each text is copied first.
    const std::u16string fileText(file);
    const std::u16string sectionText(section);
    const std::u16string keyText(key);
    const DWORD length =
        GetPrivateProfileStringW(AsWide(sectionText), AsWide(keyText), L"",
                                 AsWide(value.WritableData()), kTextCapacity, AsWide(fileText));
    // The API wrote straight into the buffer, so the stored length must be brought up to date.
    value.SyncLength();
    return length;
  }

  int ReadResDllName(std::u16string_view profilePath, Text260& name) const override {
    // Without the leading :: this would call itself.
    return ::ReadResDllName(profilePath, name);
  }
};

}  // namespace

const DriverFiles& SystemDriverFiles() {
  static const RunningDriverFiles files;
  return files;
}

}  // namespace tq
