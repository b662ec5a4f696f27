// The command-line model: one field per switch, the tokenizer that finds the n-th switch, the table
// of switches, and the reading of the command files that the switch FU names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/cmd_environment.h"
#include "base/fixed_text.h"
#include "base/switch_scan.h"

class CCmdLine {
 public:
  virtual ~CCmdLine() = default;

  // The text to parse: first the process command line, later the text of a command file.
  std::u16string m_strCmdLine;
};

// Where an instance was started from, the switch EF: not from a Run key, or from the Run key of the
// current user ("HKCU") or of the machine ("HKLM").
inline constexpr int kIconFromNone = 0;
inline constexpr int kIconFromUser = 1;
inline constexpr int kIconFromMachine = 2;

// Every field a command line sets, with its start value; Reset assigns a fresh copy.
struct CCmdFields {
  std::u16string m_strTempPath;
  int m_fRemove = 0;
  int m_fOptS = 0;
  int m_fOptE = 0;
  int m_fOptC = 0;
  int m_fOptU = 0;
  std::u16string m_szPrinterName;
  std::u16string m_szDriverName;
  std::u16string m_szPortName;
  std::u16string m_szModelID;
  std::u16string m_szFUFile;
  std::u16string m_szOptJ;
  std::u16string m_szOptTVM;
  int m_fIconInstall = 0;
  int m_IconFrom = kIconFromNone;
  int m_fOptSPL = 0;
  std::int64_t m_nOptHWND = 0;
  int m_fOptDP = 0;
  int m_fOptA = 0;
  std::u16string m_szOptT;
  std::u16string m_szOptL;
  std::u16string m_szOptN;
  std::u16string m_szOptIC;
  int m_fOptPPOP = 0;
  std::u16string m_szOptX;
  std::u16string m_szOptPS;
  int m_fOptBSR = 0;
  std::u16string m_szOptRP;
  int m_fOptTD = 0;
};

// One field of CCmdFields in the switch table: its name as tools show it, the switch that sets it
// (none for fields that Parse sets itself) and how the switch's value is stored.
struct CmdField {
  enum class Kind {
    kText,      // the value
    kFlag,      // 1, whatever the value
    kNumber,    // the value read as a decimal number
    kIconFrom,  // "HKCU" or "HKLM", ignoring case; other values change nothing
  };
  const char* name;
  const char16_t* switchName;
  Kind kind;
  std::u16string CCmdFields::*text = nullptr;
  int CCmdFields::*flag = nullptr;
  std::int64_t CCmdFields::*number = nullptr;
  // A line the log gets when the switch is applied, or none.
  const char16_t* logLine = nullptr;
};

// The fields of CCmdFields in declaration order.
std::span<const CmdField> CmdFieldTable();

class CCmdInfo : public CCmdLine, public CCmdFields {
 public:
  // A switch name has at most this many characters; a longer one makes GetSwitch fail like a value
  // that does not fit.
  static constexpr std::size_t kMaxNameLength = tq::kMaxSwitchNameLength;
  // How deep command files may name further command files; the command line's own file is 1.
  static constexpr int kMaxCmdFileDepth = 8;

  explicit CCmdInfo(tq::CmdEnvironment& environment);
  CCmdInfo(const CCmdInfo&) = delete;
  CCmdInfo& operator=(const CCmdInfo&) = delete;

  // 1, or 0 when a named command file can be read neither at its own path nor under the temporary
  // directory.
  int Parse();

  // The switch with that index in m_strCmdLine (rescanned from the start on every call): the length
  // of its value (its declared length when it has one), or -1 with both outputs empty when there is
  // no such switch or its name or value does not fit.
  int GetSwitch(int index, tq::Text260& name, tq::Text260& value) const;

  // Stores one switch; names not in the table are ignored.
  void ApplySwitch(std::u16string_view name, std::u16string_view value);

  // Every field to its start value except m_strCmdLine.
  void Reset();

  // 1 when the driver's name is known afterwards, and the port's too when the printer has one. Only
  // the names the command line lacks come from the spooler: the driver's on its own, and for the
  // port the first of a pooled printer's ports.
  int ResolveDriverAndPort();
  // 1 when the model identifier is known afterwards.
  int ResolveModelID();
  // Both, for the names still missing; kNoAnswer when the spooler failed to answer a lookup that
  // one of them needed, so that the start-up asks again.
  tq::Answer CompleteIdentity();
  // Non-zero when the file, at its own path or under the temporary directory, was deleted.
  int DeleteCmdFile(std::u16string_view path);

 private:
  // The command files read so far by the outermost Parse, in the order they were read.
  struct FileChain {
    std::vector<std::u16string> paths;
  };
  int ParseInChain(FileChain& chain);
  // Reads the command file into text, at its own path or under the temporary directory; the path
  // that was read goes to readPath. 0 when it could not be read.
  int ReadNamedCmdFile(std::u16string& text, std::u16string& readPath);
  void EnsureTempPath();

  tq::CmdEnvironment& environment_;
  // Whether the spooler answered the lookups since CompleteIdentity began.
  tq::Answer lookupAnswer_ = tq::Answer::kAnswered;
};
