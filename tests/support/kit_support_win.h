// Windows tests that need the sample driver package: where it is and how to run its installer.
#pragma once

#include <string>

namespace tqtest {

// A path from the environment variable NAME that the test's CMake (or the test bundle's
// run-tests.cmd) sets; empty when it is not set or longer than MAX_PATH.
std::wstring EnvironmentPath(const wchar_t* name);

// The package folder (kitinstall.exe and every driver file), from the environment variable
// TQ_KIT_DIR; empty when it is not set.
std::wstring KitDir();

// A file of the kit's load-recording modules (TQLOADREC.DLL, TQLOADUSE.DLL), which the kit builds
// beside the package folder, outside it.
std::wstring KitLoadRecordFile(const std::wstring& name);

// Runs "kitinstall.exe ARGUMENTS" from the package folder and waits for it; true on exit code 0.
bool RunKitInstall(const std::wstring& arguments);

// Runs a command line, waits, and returns its exit code (-1 when it could not be started).
int RunProcess(const std::wstring& commandLine);

}  // namespace tqtest
