// The Windows tests' drivers and files: the running system's lookups wired as the program wires
// them, and a printer driver of the tests' own, registered with the
// spooler from files the tests write, so that its setup-data file can say whatever a case needs.
// The setup-data file is read anew for every question, so one registered driver serves every case:
// a case rewrites the file and the folders it names.
#pragma once

#include <string>

#include "driver/profile_sources.h"

namespace tqtest {

// The running system's setup-data question and driver files, wired as the program wires them.
const tq::ProfileSources& RealProfileSources();

// Writes BYTES to PATH (replacing it); true when all were written.
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);

// The temporary folder with its trailing backslash.
std::wstring TempDirectory();

// Makes an empty folder below the temporary folder (emptied when it exists) and returns its path
// without a trailing backslash.
std::wstring MakeScratchDirectory(const std::wstring& name);

// The directory of DRIVER_NAME's driver file as the spooler reports it, or empty.
std::wstring InstalledDriverDirectory(const std::wstring& driverName);

// Registers DRIVER_NAME (level 3) with a data file whose "User Mode Printer Driver Information"
// section holds DATA_FILE_SECTION_LINES, and a placeholder driver file. File
// names start with FILE_STEM so that they do not collide in the shared driver directory. An
// installed driver of that name is removed first.
bool InstallTestDriver(const std::wstring& driverName, const std::wstring& fileStem,
                       const std::string& dataFileSectionLines);
bool RemoveTestDriver(const std::wstring& driverName);

// Adds a printer (level 2, print processor "WinPrint") for DRIVER_NAME on PORT; an existing printer
// of that name is deleted first.
bool AddTestPrinter(const std::wstring& printerName, const std::wstring& driverName,
                    const std::wstring& port);
bool DeleteTestPrinter(const std::wstring& printerName);

// Rewrites the printer's level-2 information with an empty print processor, so that it exists but
// reports none.
bool ClearPrintProcessor(const std::wstring& printerName);

}  // namespace tqtest
