#include "app/cmd_info.h"

#include <algorithm>

#include "base/cmd_file_text.h"
#include "base/log.h"
#include "base/number_text.h"
#include "base/switch_scan.h"
#include "base/text_util.h"

namespace {

using tq::Answer;
using tq::EqualsIgnoreAsciiCase;
using tq::Text260;

// Compares spellings, not files: a bare name and the full path of the same file differ here, and
// the depth bound ends a ring that this misses.
bool ContainsPath(const std::vector<std::u16string>& paths, std::u16string_view path) {
  return std::any_of(paths.begin(), paths.end(), [path](const std::u16string& known) {
    return EqualsIgnoreAsciiCase(known, path);
  });
}

}  // namespace

std::span<const CmdField> CmdFieldTable() {
  using Kind = CmdField::Kind;
  using F = CCmdFields;
  // After the kind come the text, flag and number pointers, then the log line. The pointer that
  // the kind selects must be set, because ApplySwitch uses it unchecked. A row without a switch
  // name is skipped there and filled elsewhere in the parser.
  static const CmdField kFields[] = {
      {"m_strTempPath", nullptr, Kind::kText, &F::m_strTempPath},
      {"m_fRemove", u"R", Kind::kFlag, nullptr, &F::m_fRemove},
      {"m_fOptS", u"S", Kind::kFlag, nullptr, &F::m_fOptS},
      {"m_fOptE", u"E", Kind::kFlag, nullptr, &F::m_fOptE},
      {"m_fOptC", u"C", Kind::kFlag, nullptr, &F::m_fOptC},
      {"m_fOptU", u"U", Kind::kFlag, nullptr, &F::m_fOptU},
      {"m_szPrinterName", u"P", Kind::kText, &F::m_szPrinterName},
      {"m_szDriverName", u"D", Kind::kText, &F::m_szDriverName},
      {"m_szPortName", u"O", Kind::kText, &F::m_szPortName},
      {"m_szModelID", u"M", Kind::kText, &F::m_szModelID},
      // Parse follows FU itself: the switch table leaves it alone.
      {"m_szFUFile", nullptr, Kind::kText, &F::m_szFUFile},
      {"m_szOptJ", u"J", Kind::kText, &F::m_szOptJ},
      {"m_szOptTVM", u"TVM", Kind::kText, &F::m_szOptTVM},
      {"m_fIconInstall", u"I", Kind::kFlag, nullptr, &F::m_fIconInstall},
      {"m_IconFrom", u"EF", Kind::kIconFrom, nullptr, &F::m_IconFrom},
      {"m_fOptSPL", u"SPL", Kind::kFlag, nullptr, &F::m_fOptSPL, nullptr, u"/SPL"},
      {"m_nOptHWND", u"HWND", Kind::kNumber, nullptr, nullptr, &F::m_nOptHWND, u"/HWND"},
      {"m_fOptDP", u"DP", Kind::kFlag, nullptr, &F::m_fOptDP},
      {"m_fOptA", u"A", Kind::kFlag, nullptr, &F::m_fOptA},
      {"m_szOptT", u"T", Kind::kText, &F::m_szOptT},
      {"m_szOptL", u"L", Kind::kText, &F::m_szOptL},
      {"m_szOptN", u"N", Kind::kText, &F::m_szOptN},
      {"m_szOptIC", u"IC", Kind::kText, &F::m_szOptIC},
      {"m_fOptPPOP", u"PPOP", Kind::kFlag, nullptr, &F::m_fOptPPOP},
      {"m_szOptX", u"X", Kind::kText, &F::m_szOptX},
      {"m_szOptPS", u"PS", Kind::kText, &F::m_szOptPS},
      {"m_fOptBSR", u"BSR", Kind::kFlag, nullptr, &F::m_fOptBSR},
      {"m_szOptRP", u"RP", Kind::kText, &F::m_szOptRP},
      {"m_fOptTD", u"TD", Kind::kFlag, nullptr, &F::m_fOptTD},
  };
  return kFields;
}

CCmdInfo::CCmdInfo(tq::CmdEnvironment& environment) : environment_(environment) {}

void CCmdInfo::Reset() {
  LogWrite(u"CCmdInfo::Reset");
  // The cast selects the base's assignment, as that of CCmdInfo is deleted. Parse does not call
  // Reset, so a second parse adds to the fields already set.
  static_cast<CCmdFields&>(*this) = CCmdFields();
}

int CCmdInfo::GetSwitch(int index, Text260& name, Text260& value) const {
  LogWrite(u"CCmdInfo::GetSwitch");
  return tq::FindSwitch(m_strCmdLine, index, name, value);
}

void CCmdInfo::ApplySwitch(std::u16string_view name, std::u16string_view value) {
  LogWrite(u"CCmdInfo::ApplySwitch");
  for (const CmdField& field : CmdFieldTable()) {
    if (field.switchName == nullptr || !EqualsIgnoreAsciiCase(name, field.switchName)) {
      continue;
    }
    if (field.logLine != nullptr) {
      LogWrite(field.logLine);
    }
    switch (field.kind) {
      case CmdField::Kind::kText:
        // The last occurrence of a switch wins, and one without a value empties the field.
        this->*field.text = value;
        break;
      case CmdField::Kind::kFlag:
        this->*field.flag = 1;
        break;
      case CmdField::Kind::kNumber:
        this->*field.number = tq::ReadLong(value, 10);
        break;
      case CmdField::Kind::kIconFrom:
        if (EqualsIgnoreAsciiCase(value, u"HKCU")) {
          this->*field.flag = kIconFromUser;
        } else if (EqualsIgnoreAsciiCase(value, u"HKLM")) {
          this->*field.flag = kIconFromMachine;
        }
        break;
    }
    return;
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
  // All switches are stored before a file is opened, so the last FU counts. A switch whose name or
  // value does not fit also gives -1 and ends the loop there.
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
    // The check above knew only the name as given. The file may have been found under the
    // temporary directory, so the path that was really read is checked too.
    if (ContainsPath(chain.paths, readPath)) {
      LogWriteStr(u"Command file not followed", readPath.c_str());
    } else {
      chain.paths.push_back(readPath);
      m_strCmdLine = text;
      // Removal waits for the nested parse. By then the switches of the whole chain are stored, so
      // an EF with HKCU or HKLM in any of its files keeps them all.
      ParseInChain(chain);
      // A file that a Run-key value names stays for the next logon.
      if (m_IconFrom == kIconFromNone) {
        environment_.RemoveFile(readPath);
      }
    }
  }

  // The model is looked up by driver name, so the driver has to be resolved first.
  ResolveDriverAndPort();
  ResolveModelID();
  return 1;
}

void CCmdInfo::EnsureTempPath() {
  m_strTempPath = environment_.TempDirectory();
  // The fallback ends with a separator as well, because file names are appended directly.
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
      // A file there that opens but could not be read, such as one above kMaxCmdFileBytes, is
      // deleted, and the parse still fails.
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
  // Not found, a name that does not fit (-1) or no answer: nothing to complete the identity with.
  const int found = environment_.GetPrinterDriverAndPort(m_szPrinterName, driverName, portName);
  if (found == tq::kLookupNoAnswer) {
    lookupAnswer_ = Answer::kNoAnswer;
  }
  // The command line's names stay: a printer that reports no port keeps the one it was given.
  if (found == 1) {
    if (m_szDriverName.empty()) {
      m_szDriverName = driverName.Str();
    }
    if (m_szPortName.empty()) {
      m_szPortName = portName.Str();
    }
  }
  return m_szDriverName.empty() ? 0 : 1;
}

int CCmdInfo::ResolveModelID() {
  LogWrite(u"CCmdInfo::ResolveModelID");
  if (!m_szModelID.empty()) {
    return 1;
  }
  if (m_szDriverName.empty()) {
    return 0;
  }
  if (environment_.GetModelID(m_szPrinterName, m_szDriverName, m_szModelID) == Answer::kNoAnswer) {
    lookupAnswer_ = Answer::kNoAnswer;
  }
  return m_szModelID.empty() ? 0 : 1;
}

Answer CCmdInfo::CompleteIdentity() {
  lookupAnswer_ = Answer::kAnswered;
  ResolveDriverAndPort();
  ResolveModelID();
  return lookupAnswer_;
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
  // The path as given comes first: once it opens, the outcome of deleting it is final and the
  // temporary directory is not tried.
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
