#include "app/cmd_info.h"

#include <algorithm>
#include <climits>

#include "app/cmd_file_text.h"
#include "base/log.h"
#include "base/number_text.h"
#include "base/text_util.h"

namespace {

using tq::EqualsIgnoreAsciiCase;
using tq::IsDecimalDigit;
using tq::Text260;

// A declared length never grows past this: it already reaches beyond any text, and the arithmetic
// on positions stays far from overflowing.
constexpr std::size_t kMaxDeclaredLength = INT_MAX;

// A switch name ends at a digit (its declared length), a quote, the next slash or white space.
bool EndsName(char16_t c) {
  return IsDecimalDigit(c) || c == u'"' || c == u'/' || c == u' ' || c == u'\t' || c == u'\r' ||
         c == u'\n';
}

// The declared-length scan and the value scan stop at these.
bool EndsLengthScan(char16_t c) {
  return c == u'\n' || c == u'\0' || c == u'"' || c == u'/';
}

int FailSwitch(Text260& name, Text260& value) {
  name.Clear();
  value.Clear();
  return -1;
}

// The value of the switch whose name ended the scan at `j`: by count after the next quote when a
// length was declared, else the first quoted run.
int TakeValue(std::u16string_view text, std::size_t j, std::size_t declared,
              std::u16string_view switchName, Text260& name, Text260& value) {
  const std::size_t n = text.size();
  std::u16string_view found;
  std::size_t result = 0;
  if (declared > 0) {
    if (j + declared + 1 < n) {
      const std::size_t quote = text.find(u'"', j);
      if (quote == std::u16string_view::npos) {
        return FailSwitch(name, value);
      }
      const std::size_t start = quote + 1;
      std::size_t length = 0;
      while (length < declared && start + length < n && text[start + length] != u'\0') {
        ++length;
      }
      found = text.substr(start, length);
    }
    result = declared;
  } else {
    std::size_t count = 0;
    bool inRun = false;
    for (std::size_t k = j; k < n; ++k) {
      const char16_t c = text[k];
      if (c == u'\n' || c == u'\0') {
        break;
      }
      if (!inRun) {
        if (c == u'/') {
          break;
        }
        inRun = c == u'"';
        continue;
      }
      if (c == u'"') {
        break;
      }
      ++count;
    }
    if (count > 0 && j + count + 1 < n) {
      found = text.substr(text.find(u'"', j) + 1, count);
    }
    result = std::min(count, kMaxDeclaredLength);
  }
  if (switchName.size() > CCmdInfo::kMaxNameLength || !value.Assign(found) ||
      !name.Assign(switchName)) {
    return FailSwitch(name, value);
  }
  return static_cast<int>(result);
}

bool ContainsPath(const std::vector<std::u16string>& paths, std::u16string_view path) {
  return std::any_of(paths.begin(), paths.end(), [path](const std::u16string& known) {
    return EqualsIgnoreAsciiCase(known, path);
  });
}

}  // namespace

CCmdInfo::CCmdInfo(tq::CmdEnvironment& environment) : environment_(environment) {}

void CCmdInfo::Reset() {
  LogWrite(u"CCmdInfo::Reset");
  m_strTempPath.clear();
  m_fRemove = 0;
  m_fOptS = 0;
  m_fOptE = 0;
  m_fOptC = 0;
  m_fOptU = 0;
  m_szPrinterName.clear();
  m_szDriverName.clear();
  m_szPortName.clear();
  m_szModelID.clear();
  m_szFUFile.clear();
  m_szOptJ.clear();
  m_szOptTVM.clear();
  m_fIconInstall = 0;
  m_IconFrom = 0;
  m_fOptSPL = 0;
  m_nOptHWND = 0;
  m_fOptDP = 0;
  m_fOptA = 0;
  m_szOptT.clear();
  m_szOptL.clear();
  m_szOptN.clear();
  m_szOptIC.clear();
  m_fOptPPOP = 0;
  m_szOptX.clear();
  m_szOptPS.clear();
  m_fOptBSR = 0;
  m_szOptRP.clear();
  m_fOptTD = 0;
}

int CCmdInfo::GetSwitch(int index, Text260& name, Text260& value) const {
  LogWrite(u"CCmdInfo::GetSwitch");
  name.Clear();
  value.Clear();
  if (index < 0) {
    return -1;
  }
  const std::u16string_view text = m_strCmdLine;
  const std::size_t n = text.size();
  std::size_t j = 0;
  bool outsideQuotes = true;
  int i = 0;
  // The declared length of the most recent switch: while it is non-zero, quotes are not tracked,
  // since its value was skipped by count.
  std::size_t declared = 0;
  while (j < n) {
    if (outsideQuotes && text[j] == u'/') {
      ++j;
      const std::size_t nameStart = j;
      while (j < n && !EndsName(text[j])) {
        ++j;
      }
      const std::u16string_view switchName = text.substr(nameStart, j - nameStart);
      declared = 0;
      std::size_t looked = 0;
      for (std::size_t k = j; k < n && !EndsLengthScan(text[k]); ++k) {
        if (IsDecimalDigit(text[k])) {
          declared = std::min(declared * 10 + (text[k] - u'0'), kMaxDeclaredLength);
        }
        ++looked;
      }
      if (looked > 0) {
        j += looked - 1;
      }
      if (i == index) {
        return TakeValue(text, j, declared, switchName, name, value);
      }
      ++i;
      if (declared > 0) {
        j += declared + 1;
      }
    }
    if (j < n && declared == 0 && text[j] == u'"') {
      outsideQuotes = !outsideQuotes;
    }
    ++j;
  }
  return -1;
}

void CCmdInfo::ApplySwitch(std::u16string_view name, std::u16string_view value) {
  LogWrite(u"CCmdInfo::ApplySwitch");
  const auto is = [name](std::u16string_view known) { return EqualsIgnoreAsciiCase(name, known); };
  if (is(u"P")) {
    m_szPrinterName = value;
  } else if (is(u"D")) {
    m_szDriverName = value;
  } else if (is(u"O")) {
    m_szPortName = value;
  } else if (is(u"M")) {
    m_szModelID = value;
  } else if (is(u"R")) {
    m_fRemove = 1;
  } else if (is(u"S")) {
    m_fOptS = 1;
  } else if (is(u"U")) {
    m_fOptU = 1;
  } else if (is(u"C")) {
    m_fOptC = 1;
  } else if (is(u"E")) {
    m_fOptE = 1;
  } else if (is(u"J")) {
    m_szOptJ = value;
  } else if (is(u"TVM")) {
    m_szOptTVM = value;
  } else if (is(u"I")) {
    m_fIconInstall = 1;
  } else if (is(u"EF")) {
    if (EqualsIgnoreAsciiCase(value, u"HKCU")) {
      m_IconFrom = 1;
    } else if (EqualsIgnoreAsciiCase(value, u"HKLM")) {
      m_IconFrom = 2;
    }
  } else if (is(u"HWND")) {
    LogWrite(u"/HWND");
    m_nOptHWND = tq::ReadLong(value, 10);
  } else if (is(u"SPL")) {
    LogWrite(u"/SPL");
    m_fOptSPL = 1;
  } else if (is(u"DP")) {
    m_fOptDP = 1;
  } else if (is(u"A")) {
    m_fOptA = 1;
  } else if (is(u"T")) {
    m_szOptT = value;
  } else if (is(u"L")) {
    m_szOptL = value;
  } else if (is(u"N")) {
    m_szOptN = value;
  } else if (is(u"IC")) {
    m_szOptIC = value;
  } else if (is(u"PPOP")) {
    m_fOptPPOP = 1;
  } else if (is(u"X")) {
    m_szOptX = value;
  } else if (is(u"PS")) {
    m_szOptPS = value;
  } else if (is(u"BSR")) {
    m_fOptBSR = 1;
  } else if (is(u"RP")) {
    m_szOptRP = value;
  } else if (is(u"TD")) {
    m_fOptTD = 1;
  }
}

int CCmdInfo::Parse() {
  FileChain chain;
  return ParseInChain(chain);
}

int CCmdInfo::ParseInChain(FileChain& chain) {
  LogWrite(u"CCmdInfo::Parse");
  bool fileNamed = false;
  Text260 name;
  Text260 value;
  for (int index = 0; GetSwitch(index, name, value) != -1; ++index) {
    ApplySwitch(name.View(), value.View());
    if (EqualsIgnoreAsciiCase(name.View(), u"FU")) {
      m_szFUFile = value.Str();
      fileNamed = true;
    }
  }

  // A file that names itself, or a ring of files, would be read without end: a file already read
  // by this parse, or one nested deeper than the bound, is not followed.
  if (fileNamed && (chain.paths.size() >= static_cast<std::size_t>(kMaxCmdFileDepth) ||
                    ContainsPath(chain.paths, m_szFUFile))) {
    LogWriteStr(u"Command file not followed", m_szFUFile.c_str());
    fileNamed = false;
  }
  if (fileNamed) {
    std::u16string text;
    std::u16string readPath;
    if (!ReadNamedCmdFile(text, readPath)) {
      return 0;
    }
    if (ContainsPath(chain.paths, readPath)) {
      LogWriteStr(u"Command file not followed", readPath.c_str());
    } else {
      chain.paths.push_back(readPath);
      m_strCmdLine = text;
      ParseInChain(chain);
      // A file that a Run-key value names stays for the next logon.
      if (m_IconFrom == 0) {
        environment_.RemoveFile(readPath);
      }
    }
  }

  ResolveDriverAndPort();
  ResolveModelID();
  return 1;
}

void CCmdInfo::EnsureTempPath() {
  m_strTempPath = environment_.TempDirectory();
  if (m_strTempPath.empty()) {
    m_strTempPath = u".\\";
  }
}

int CCmdInfo::ReadNamedCmdFile(std::u16string& text, std::u16string& readPath) {
  std::vector<std::uint8_t> bytes;
  if (environment_.ReadCmdFile(m_szFUFile, bytes)) {
    readPath = m_szFUFile;
  } else {
    EnsureTempPath();
    Text260 path;
    if (!path.AssignJoined({m_strTempPath, m_szFUFile})) {
      return 0;
    }
    if (!environment_.ReadCmdFile(path.View(), bytes)) {
      DeleteCmdFile(path.View());
      return 0;
    }
    readPath = path.Str();
  }
  text = tq::DecodeCmdFileText(bytes);
  return 1;
}

int CCmdInfo::ResolveDriverAndPort() {
  LogWrite(u"CCmdInfo::ResolveDriverAndPort");
  if (!m_szDriverName.empty() && !m_szPortName.empty()) {
    return 1;
  }
  if (m_szPrinterName.empty()) {
    return 0;
  }
  Text260 driverName;
  Text260 portName;
  if (environment_.GetPrinterDriverAndPort(m_szPrinterName, driverName, portName) == 0) {
    return 0;
  }
  m_szDriverName = driverName.Str();
  m_szPortName = portName.Str();
  return 1;
}

int CCmdInfo::ResolveModelID() {
  LogWrite(u"CCmdInfo::ResolveModelID");
  if (!m_szModelID.empty()) {
    return 1;
  }
  if (m_szDriverName.empty()) {
    return 0;
  }
  m_szModelID = environment_.GetModelID(m_szPrinterName, m_szDriverName);
  return m_szModelID.empty() ? 0 : 1;
}

int CCmdInfo::DeleteCmdFile(std::u16string_view path) {
  LogWrite(u"CCmdInfo::DeleteCmdFile");
  if (m_strTempPath.empty()) {
    EnsureTempPath();
  }
  // An empty path would name the temporary directory itself.
  if (path.empty()) {
    return 0;
  }
  if (environment_.CanOpenForReading(path)) {
    return environment_.RemoveFile(path) ? 1 : 0;
  }
  Text260 underTemp;
  if (!underTemp.AssignJoined({m_strTempPath, path})) {
    return 0;
  }
  if (environment_.CanOpenForReading(underTemp.View())) {
    return environment_.RemoveFile(underTemp.View()) ? 1 : 0;
  }
  return 0;
}
