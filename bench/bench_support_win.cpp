#include "bench_support_win.h"

#include <algorithm>
#include <cstdio>

#include "base/log_file_win.h"
#include "base/wide_text_win.h"
#include "e2e_log_win.h"
#include "e2e_process_win.h"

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
