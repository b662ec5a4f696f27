// The autostart the printer software writes for a printer (or its port): a new command file in the
// temporary folder and the Run value that names it, both removed again when the owner goes. For the
// tests of the menu layer and above (the Run key's path is the menu's).
#pragma once

#include <windows.h>

#include <string>

#include "base/wide_text_win.h"
#include "menu/run_entry.h"

namespace tqtest {

class Autostart {
 public:
  explicit Autostart(const std::wstring& entry) : entry_(entry) {
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t path[MAX_PATH] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    GetTempFileNameW(folder, L"TQC", 0, path);
    file_ = path;
    const std::wstring data = L"\"C:\\TOLVA\\KVX3\\trayicon.exe\" /FU \"" + file_ + L"\"";
    RegSetKeyValueW(HKEY_CURRENT_USER, RunKey(), entry_.c_str(), REG_SZ, data.c_str(),
                    static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  }
  ~Autostart() {
    DeleteFileW(file_.c_str());
    RegDeleteKeyValueW(HKEY_CURRENT_USER, RunKey(), entry_.c_str());
  }
  Autostart(const Autostart&) = delete;
  Autostart& operator=(const Autostart&) = delete;

  bool FileThere() const { return GetFileAttributesW(file_.c_str()) != INVALID_FILE_ATTRIBUTES; }
  bool RunValueThere() const {
    return RegGetValueW(HKEY_CURRENT_USER, RunKey(), entry_.c_str(), RRF_RT_ANY, nullptr, nullptr,
                        nullptr) == ERROR_SUCCESS;
  }

 private:
  static const wchar_t* RunKey() { return tq::AsWide(tq::kRunKeyPath); }

  std::wstring entry_;
  std::wstring file_;
};

}  // namespace tqtest
