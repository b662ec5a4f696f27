// The tray program with a failing print spooler: a copy of trayicon.exe that Wine loads with the
// fault-injecting spooler module (tests/e2e/spooler_fault) in front of the system's one. The
// program itself is the same file; the faults come from outside it, as a test sets them.
#pragma once

#include <windows.h>

#include <string>

namespace tqe2e {

// While it lives: trayicon.exe and the module, copied into a folder of their own, and Wine's
// per-program DLL override that makes a trayicon.exe load a winspool.drv found beside it (a
// trayicon.exe elsewhere finds none there and loads the system's). No call fails until SetFaults.
class FaultySpooler {
 public:
  FaultySpooler();
  // Fails and delays nothing any more, removes the override and the copies.
  ~FaultySpooler();
  FaultySpooler(const FaultySpooler&) = delete;
  FaultySpooler& operator=(const FaultySpooler&) = delete;

  // False, with what went wrong in Error(), when the copies or the override could not be made.
  explicit operator bool() const { return error_.empty(); }
  const std::wstring& Error() const { return error_; }

  // The copy of trayicon.exe.
  const std::wstring& Program() const { return program_; }
  // COMMAND_LINE (a Run value's, say) with its program replaced by the copy.
  std::wstring CommandLineOf(const std::wstring& commandLine) const;

  // The calls that fail from now on, as tests/e2e/spooler_fault/spooler_fault_control.h writes
  // them ("OpenPrinterW=1722", "*=1722", "OpenPrinterW@NAME=5;EnumPrintersW=1722", for a while
  // and at a later step "GetPrinterW:2=1722,after=1,times=3"); empty: none.
  bool SetFaults(const std::wstring& faults) const;
  // The calls that answer late from now on, by how many milliseconds, written as faults are
  // ("OpenPrinterW=20000", "*=3000"); empty: none. A delayed call may fail too.
  bool SetDelays(const std::wstring& delays) const;

 private:
  std::wstring folder_;
  std::wstring program_;
  std::wstring module_;
  std::wstring error_;
};

}  // namespace tqe2e
