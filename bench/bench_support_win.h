// What the Wine benchmarks share: the performance counter in milliseconds, medians, starting and
// waiting for programs, and the figures' lines ("NAME, our instance: VALUE UNIT" and
// "NAME ratio to floor: X.XX x").
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace bench {

LONG64 Now();
double Milliseconds(LONG64 from, LONG64 to);
// The median; 0 for no values.
double Median(std::vector<double> values);

std::wstring Quoted(const std::wstring& text);
// The folder of this program, with its trailing backslash.
std::wstring OwnFolder();

// Runs COMMAND_LINE to its end (at most 30 s); true when it ended with 0.
bool Run(const std::wstring& commandLine);
// Deletes every value of the current user's Run key, and the command file each one names
// ("kitinstall autostart" writes one in the temporary folder per value); true when no value is
// left.
bool ClearRunKey();
bool WriteRunValue(const std::wstring& name, const std::wstring& commandLine);

// The printers of the logon, growth and idle benchmarks: "KX Logon 001" and on (INDEX from 0), of
// the sample driver's model kLogonPrinterModel.
inline constexpr wchar_t kLogonPrinterModel[] = L"KX-1000";
std::wstring LogonPrinterName(int index);
// Adds those of the first COUNT printers the spooler does not know, on LPT1:, with "KITINSTALL
// printer"; false, said on stderr, when one cannot be added.
bool AddLogonPrinters(const std::wstring& kitinstall, int count);
// The numbers of printers a benchmark is asked for: "1,10,20", each from 1 to LIMIT; empty when
// TEXT is not such a list.
std::vector<int> ParseSizes(const wchar_t* text, int limit);
// Posts WM_CLOSE to every top-level window of CLASS_NAME and TITLE, as the printer software closes
// its programs, and waits for their processes; true when all ended within TIMEOUT_MS each.
bool CloseWindowsOf(const wchar_t* className, const wchar_t* title, DWORD timeoutMs);

// Asks READY every INTERVAL_MS until it says yes (true) or TIMEOUT_MS have passed (false).
bool Poll(DWORD timeoutMs, DWORD intervalMs, const std::function<bool()>& ready);

// Switches the tray program's diagnostic log on (its switch in the registry), or off again with
// the log file deleted; true when the switch was written.
bool SwitchLog(bool on);
// The start-up wait of our instance PROCESS_ID as its log LINES show it: from the last line before
// the wait to the first after it, in ms; -1 when the log does not show it.
double LoggedStartWaitMs(const std::vector<std::string>& lines, DWORD processId);
// The log's lines as the file holds them now.
std::vector<std::string> LogLines();

// The Wine programs of this session as the Linux side sees them: the processes whose name (the
// kernel keeps 15 characters of it) is that of EXE_NAME and whose environment names this session's
// prefix.
std::vector<unsigned long> LinuxProcessesOf(const std::wstring& exeName);
// The one such process; 0 when there is none, or more than one.
unsigned long LinuxProcessOf(const std::wstring& exeName);
// The path of FILE in /proc/PID/, as this program opens it.
std::wstring LinuxProcFile(unsigned long pid, const wchar_t* file);
// The first line of a text file that starts with KEY, without the key; empty when there is none.
std::string FieldOf(const std::wstring& path, const std::string& key);
// The CPU time of a Linux process in seconds, all its threads, user and system (utime and stime of
// /proc/PID/stat); -1 when it cannot be read.
double CpuSecondsOf(unsigned long pid);

// The machine's load averages over 1, 5 and 15 minutes and its number of cores, as one line.
std::string LoadAverages();

void PrintPair(const char* name, double ours, double bare, const char* unit, int decimals);
void PrintRatio(const char* name, double ours, double bare);

}  // namespace bench
