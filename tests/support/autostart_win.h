// The autostart the printer software writes for a printer (or its port): a new command file in the
// temporary folder that names it, and the Run value that names the file, both removed again when
// the owner goes. For the tests of the menu layer and above (the Run key's path is the menu's).
#pragma once

#include <windows.h>

#include <string>

#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "watch/run_entry.h"

namespace tqtest {

class Autostart {
 public:
  // ENTRY is the printer's name, or with NETWORK the port of a printer known by its port alone.
  explicit Autostart(const std::wstring& entry, bool network = false) : entry_(entry) {
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t path[MAX_PATH] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    GetTempFileNameW(folder, L"TQC", 0, path);
    file_ = path;
    // UTF-16 without a byte-order mark, the name with its length declared.
    const std::wstring text = std::wstring(network ? L"/O" : L"/P") +
                              std::to_wstring(entry.size()) + L" \"" + entry + L"\"\r\n";
    const tq::UniqueFile file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written,
              nullptr);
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
