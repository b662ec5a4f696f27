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

void PrintPair(const char* name, double ours, double bare, const char* unit, int decimals);
void PrintRatio(const char* name, double ours, double bare);

}  // namespace bench
