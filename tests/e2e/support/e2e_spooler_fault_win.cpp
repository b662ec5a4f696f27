#include "e2e_spooler_fault_win.h"

#include <vector>

#include "e2e_instance_win.h"
#include "spooler_fault_control.h"

namespace tqe2e {
namespace {

constexpr wchar_t kOverrideKey[] = L"Software\\Wine\\AppDefaults\\trayicon.exe\\DllOverrides";
constexpr wchar_t kOverrideRoot[] = L"Software\\Wine\\AppDefaults\\trayicon.exe";
constexpr wchar_t kFolder[] = L"C:\\TQFaultySpooler";

bool WriteControl(const wchar_t* value, const std::wstring& text) {
  const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  return RegSetKeyValueW(HKEY_CURRENT_USER, tqfault::kControlKey, value, REG_SZ, text.c_str(),
                         bytes) == ERROR_SUCCESS;
}

std::wstring Environment(const wchar_t* name) {
  std::vector<wchar_t> value(32768, L'\0');
  const DWORD length =
      GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  return length > 0 && length < value.size() ? std::wstring(value.data(), length) : std::wstring();
}

}  // namespace

FaultySpooler::FaultySpooler()
    : folder_(kFolder),
      program_(folder_ + L"\\trayicon.exe"),
      module_(folder_ + L"\\winspool.drv") {
  const std::wstring tray = TrayIconExe();
  const std::wstring module = Environment(L"TQ_E2E_SPOOLER_FAULT");
  if (tray.empty() || module.empty()) {
    error_ = L"TQ_TRAYICON_EXE or TQ_E2E_SPOOLER_FAULT is not set";
    return;
  }
  CreateDirectoryW(folder_.c_str(), nullptr);
  if (!CopyFileW(tray.c_str(), program_.c_str(), FALSE) ||
      !CopyFileW(module.c_str(), module_.c_str(), FALSE)) {
    error_ = L"cannot copy " + tray + L" and " + module + L" to " + folder_ + L" (error " +
             std::to_wstring(GetLastError()) + L")";
    return;
  }
  const wchar_t order[] = L"native,builtin";
  const LSTATUS written = RegSetKeyValueW(HKEY_CURRENT_USER, kOverrideKey, L"winspool.drv", REG_SZ,
                                          order, sizeof order);
  if (written != ERROR_SUCCESS) {
    error_ = L"cannot write " + std::wstring(kOverrideKey) + L" (error " +
             std::to_wstring(written) + L")";
  }
}

FaultySpooler::~FaultySpooler() {
  SetFaults(L"");
  SetDelays(L"");
  RegDeleteTreeW(HKEY_CURRENT_USER, kOverrideRoot);
  DeleteFileW(program_.c_str());
  DeleteFileW(module_.c_str());
  RemoveDirectoryW(folder_.c_str());
}

std::wstring FaultySpooler::CommandLineOf(const std::wstring& commandLine) const {
  std::size_t end = 0;
  if (!commandLine.empty() && commandLine[0] == L'"') {
    end = commandLine.find(L'"', 1);
    end = end == std::wstring::npos ? commandLine.size() : end + 1;
  } else {
    end = commandLine.find(L' ');
    end = end == std::wstring::npos ? commandLine.size() : end;
  }
  return L"\"" + program_ + L"\"" + commandLine.substr(end);
}

bool FaultySpooler::SetFaults(const std::wstring& faults) const {
  return WriteControl(tqfault::kControlValue, faults);
}

bool FaultySpooler::SetDelays(const std::wstring& delays) const {
  return WriteControl(tqfault::kDelayValue, delays);
}

}  // namespace tqe2e
