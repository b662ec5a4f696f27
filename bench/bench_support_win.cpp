#include "bench_support_win.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <sstream>

#include "base/log_file_win.h"
#include "base/unique_handle_win.h"
#include "base/wide_text_win.h"
#include "e2e_run_key_win.h"
#include "e2e_window_win.h"
#include "watch/run_entry.h"
#include "base/wide_text_win.h"
#include "e2e_log_win.h"
#include "e2e_process_win.h"
#include "test_text.h"

namespace bench {

LONG64 Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

double Milliseconds(LONG64 from, LONG64 to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to - from) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
  if (values.empty()) {
    return 0.0;
  }
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

std::wstring Quoted(const std::wstring& text) {
  return L"\"" + text + L"\"";
}

std::wstring OwnFolder() {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  const std::wstring path(buffer, length);
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

bool Run(const std::wstring& commandLine) {
  constexpr DWORD kTimeoutMs = 30000;
  tqe2e::Process process = tqe2e::StartProcess(commandLine);
  DWORD exitCode = 1;
  return process && process.WaitForExit(kTimeoutMs, &exitCode) && exitCode == 0;
}

bool ClearRunKey() {
  tq::UniqueKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, tqe2e::kRunKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                    key.Put()) != ERROR_SUCCESS) {
    return true;
  }
  wchar_t name[16384];
  DWORD length = 16384;
  while (RegEnumValueW(key.Get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS) {
    std::wstring data;
    if (tqe2e::ReadRunValue(name, data)) {
      const std::u16string file(tq::CommandFileOfRunValue(tq::AsU16View(data.c_str())));
      if (!file.empty()) {
        DeleteFileW(tq::AsWide(file));
      }
    }
    if (RegDeleteValueW(key.Get(), name) != ERROR_SUCCESS) {
      return false;
    }
    length = 16384;
  }
  return true;
}

bool WriteRunValue(const std::wstring& name, const std::wstring& commandLine) {
  return RegSetKeyValueW(
             HKEY_CURRENT_USER, tqe2e::kRunKey, name.c_str(), REG_SZ, commandLine.c_str(),
             static_cast<DWORD>((commandLine.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

std::wstring LogonPrinterName(int index) {
  wchar_t name[32];
  std::swprintf(name, 32, L"KX Logon %03d", index + 1);
  return name;
}

bool AddLogonPrinters(const std::wstring& kitinstall, int count) {
  for (int i = 0; i < count; ++i) {
    const std::wstring name = LogonPrinterName(i);
    tq::UniquePrinter printer;
    // Only the missing ones: kitinstall refuses a name that exists (a second run in a session).
    if (OpenPrinterW(const_cast<wchar_t*>(name.c_str()), printer.Put(), nullptr)) {
      continue;
    }
    if (!Run(Quoted(kitinstall) + L" printer " + Quoted(name) + L" LPT1: " + kLogonPrinterModel)) {
      std::fprintf(stderr, "bench: cannot add the printer %s\n", tqtest::Narrow(name).c_str());
      return false;
    }
  }
  return true;
}

std::vector<int> ParseSizes(const wchar_t* text, int limit) {
  std::vector<int> sizes;
  for (const wchar_t* at = text; *at != L'\0';) {
    wchar_t* end = nullptr;
    const long size = std::wcstol(at, &end, 10);
    if (end == at || size <= 0 || size > limit) {
      return {};
    }
    sizes.push_back(static_cast<int>(size));
    at = *end == L',' ? end + 1 : end;
  }
  return sizes;
}

bool CloseWindowsOf(const wchar_t* className, const wchar_t* title, DWORD timeoutMs) {
  std::vector<tq::UniqueKernelHandle> processes;
  for (const HWND window : tqtest::TopLevelWindows(className, title)) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    processes.emplace_back(OpenProcess(SYNCHRONIZE, FALSE, id));
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  bool ended = true;
  for (const tq::UniqueKernelHandle& process : processes) {
    ended = ended && process && WaitForSingleObject(process.Get(), timeoutMs) == WAIT_OBJECT_0;
  }
  return ended;
}

bool Poll(DWORD timeoutMs, DWORD intervalMs, const std::function<bool()>& ready) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (!ready()) {
    if (GetTickCount64() >= end) {
      return false;
    }
    Sleep(intervalMs);
  }
  return true;
}

bool SwitchLog(bool on) {
  constexpr wchar_t kKvxKey[] = L"SOFTWARE\\TOLVA\\KVX3";
  if (!on) {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kKvxKey, L"TQDBG");
    DeleteFileW(tq::AsWide(tq::ChooseLogPath().CStr()));
    return true;
  }
  const DWORD one = 1;
  return RegSetKeyValueW(HKEY_CURRENT_USER, kKvxKey, L"TQDBG", REG_DWORD, &one, sizeof one) ==
         ERROR_SUCCESS;
}

double LoggedStartWaitMs(const std::vector<std::string>& lines, DWORD processId) {
  // The identity is logged right before the wait, and the driver and port are looked up right
  // after it.
  std::size_t at = 0;
  const long long before = tqe2e::LogTickOf(lines, processId, "cmdInfo.m_fIconInstall : 0", 0, at);
  const long long after =
      before < 0 ? -1
                 : tqe2e::LogTickOf(lines, processId, "CCmdInfo::ResolveDriverAndPort", at, at);
  return before >= 0 && after >= before ? static_cast<double>(after - before) : -1.0;
}

std::vector<std::string> LogLines() {
  return tqe2e::ReadLogLines(tq::AsWide(tq::ChooseLogPath().CStr()));
}

namespace {

bool ContainsEntry(const std::wstring& path, const std::string& entry) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::string item;
  while (std::getline(in, item, '\0')) {
    if (item == entry) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::wstring LinuxProcFile(unsigned long pid, const wchar_t* file) {
  return L"Z:\\proc\\" + std::to_wstring(pid) + L"\\" + file;
}

std::string FieldOf(const std::wstring& path, const std::string& key) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) {
      return line.substr(key.size());
    }
  }
  return {};
}

std::vector<unsigned long> LinuxProcessesOf(const std::wstring& exeName) {
  std::vector<unsigned long> found;
  char prefix[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return found;
  }
  const std::string name = tqtest::Narrow(exeName).substr(0, 15);
  const std::string prefixEntry = std::string("WINEPREFIX=") + prefix;
  WIN32_FIND_DATAW entry = {};
  const tq::UniqueFind find(FindFirstFileW(L"Z:\\proc\\*", &entry));
  if (!find) {
    return found;
  }
  do {
    const std::wstring id = entry.cFileName;
    if (id.empty() || id.find_first_not_of(L"0123456789") != std::wstring::npos) {
      continue;
    }
    const unsigned long pid = std::wcstoul(id.c_str(), nullptr, 10);
    if (FieldOf(LinuxProcFile(pid, L"status"), "Name:\t") == name &&
        ContainsEntry(LinuxProcFile(pid, L"environ"), prefixEntry)) {
      found.push_back(pid);
    }
  } while (FindNextFileW(find.Get(), &entry));
  return found;
}

unsigned long LinuxProcessOf(const std::wstring& exeName) {
  const std::vector<unsigned long> found = LinuxProcessesOf(exeName);
  return found.size() == 1 ? found.front() : 0;
}

double CpuSecondsOf(unsigned long pid) {
  // The kernel's clock ticks of user and system time, 100 a second on Linux whatever the kernel's
  // own rate.
  constexpr double kTicksPerSecond = 100.0;
  std::ifstream in(LinuxProcFile(pid, L"stat").c_str(), std::ios::binary);
  std::string stat;
  std::getline(in, stat);
  // The name in parentheses may hold blanks; the fields after it are numbered from the state (3).
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) {
    return -1.0;
  }
  std::istringstream fields(stat.substr(nameEnd + 1));
  std::string field;
  double ticks = 0.0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) {
      ticks += std::strtod(field.c_str(), nullptr);
    }
  }
  return fields ? ticks / kTicksPerSecond : -1.0;
}

std::string LoadAverages() {
  std::ifstream in(L"Z:\\proc\\loadavg", std::ios::binary);
  std::string one;
  std::string five;
  std::string fifteen;
  in >> one >> five >> fifteen;
  SYSTEM_INFO system = {};
  GetSystemInfo(&system);
  return one + " " + five + " " + fifteen + " (1, 5, 15 min; " +
         std::to_string(system.dwNumberOfProcessors) + " cores)\n";
}

void PrintPair(const char* name, double ours, double bare, const char* unit, int decimals) {
  std::printf("%s, our instance: %.*f %s\n", name, decimals, ours, unit);
  std::printf("%s, bare program: %.*f %s\n", name, decimals, bare, unit);
}

void PrintRatio(const char* name, double ours, double bare) {
  if (bare > 0.0) {
    std::printf("%s ratio to floor: %.2f x\n", name, ours / bare);
  } else {
    std::printf("%s ratio to floor: n/a\n", name);
  }
}

}  // namespace bench
