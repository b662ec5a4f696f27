// What the menu's commands do: the status and preferences windows through the driver's launcher,
// and the driver's entries as a utility call, a driver update through the shell, or a program
// started with a command file that names the printer.
#include "frame/main_frame_win.h"

#include <shellapi.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/cmd_file_win.h"
#include "base/log.h"
#include "base/path_text.h"
#include "base/same_name_win.h"
#include "base/wide_text_win.h"
#include "driver/printer_presence.h"
#include "driver/profile_locations.h"
#include "driver/spooler_printer_info_win.h"
#include "menu/launch_command.h"
#include "menu/menu_commands.h"

namespace {

// The setup-data value holding the launcher's path; the default name below is tried in the install
// directory when that value names no existing file.
constexpr char16_t kLauncherValue[] = u"TQLNCH";
constexpr char16_t kLauncherDefaultName[] = u"TQLAUNCH.EXE";

// Writes TEXT as a new command file (its code units and one NUL); FILE then names it.
bool WriteCmdFile(std::u16string_view text, CCmdFile& file) {
  const std::vector<std::uint8_t> bytes = tq::CmdFileBytes(text);
  std::uint32_t written = 0;
  return file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written) != 0;
}

// The view borrows the path held by FILE, so it must be used before the file object is released.
std::u16string_view PathOf(const CCmdFile& file) {
  return {file.m_pszPath.get(), static_cast<std::size_t>(file.m_nPathLen)};
}

}  // namespace

void CMainFrame::OnStatusWindow() {
  LogWrite(u"CMainFrame::OnStatusWindow");
  OpenLauncher(false);
}

void CMainFrame::OnPreferences() {
  LogWrite(u"CMainFrame::OnPreferences");
  OpenLauncher(true);
}

// The launcher is started only if it was found. Both failures end in the same message box, whose
// text depends on which window was asked for.
void CMainFrame::OpenLauncher(bool preferences) {
  tq::Text260 launcher;
  const bool started =
      FindDriverFile(profile_, kLauncherValue, kLauncherDefaultName, m_szDriverName.View(),
                     m_szModelID.View(), m_szPrinterName.View(), launcher) != 0 &&
      StartKVXExe(launcher.View(), preferences) != 0;
  if (!started) {
    const tq::Text260& message = preferences ? texts_.m_szMsgPrefFail : texts_.m_szMsgStatusFail;
    MessageBoxW(m_hWnd.Get(), tq::AsWide(message.CStr()), tq::AsWide(texts_.m_szCaption.CStr()),
                MB_OK);
  }
}

bool CMainFrame::RefreshPortName() {
  if (m_szPrinterName.Empty()) {
    return true;
  }
  // The port the instance has counts while the printer still has it (a pooled printer has
  // several), else the spooler's first one, also for later commands; a printer that reports no
  // port, or no answer, leaves the port as it is.
  std::u16string ports;
  if (!GetPrinterPorts(m_szPrinterName.View(), ports)) {
    return true;
  }
  const std::u16string port(tq::PortForPrograms(m_szPortName.View(), ports, tq::SameName));
  return m_szPortName.Assign(port);
}

int CMainFrame::StartKVXExe(std::u16string_view launcherPath, bool preferences) {
  LogWrite(u"CMainFrame::StartKVXExe");
  if (!RefreshPortName()) {
    return 0;
  }
  LogWriteStr(u"CMainFrame::StartKVXExe : printer name", m_szPrinterName.CStr());
  LogWriteStr(u"CMainFrame::StartKVXExe : port name", m_szPortName.CStr());
  LogWriteStr(u"CMainFrame::StartKVXExe : model id", m_szModelID.CStr());
  const std::u16string text = tq::LauncherCmdFileText(m_szPrinterName.View(), m_szPortName.View(),
                                                      m_szModelID.View(), preferences);
  LogWriteStr(u"CMainFrame::StartKVXExe : command line", text.c_str());
  return StartWithCmdFile(launcherPath, text) ? 1 : 0;
}

bool CMainFrame::StartWithCmdFile(std::u16string_view program, std::u16string_view text) {
  CCmdFile file;
  if (!WriteCmdFile(text, file)) {
    file.Release();
    return false;
  }
  // The file stays for the program, unless the program does not start: then nothing would ever
  // delete the printer's identity from the temporary folder.
  const bool started = StartExe(program, tq::ProgramCommandLine(program, PathOf(file))) != 0;
  if (!started) {
    file.Delete();
  }
  file.Release();
  return started;
}

int CMainFrame::StartExe(std::u16string_view program, std::u16string_view cmdLine) {
  std::u16string line(cmdLine);
  LogWriteStr(u"CMainFrame::StartExe : lpszCmdLine", line.c_str());
  // The program is started by its path alone: nothing is searched for, and no part of it before a
  // blank is taken for a program.
  const std::u16string application(program);
  if (!tq::IsAbsolutePath(application)) {
    LogWriteStr(u"CMainFrame::StartExe : program path not absolute, not started",
                application.c_str());
    return 0;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  const BOOL created = CreateProcessW(tq::AsWide(application), tq::AsWide(line.data()), nullptr,
                                      nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
  if (created) {
    // Not waited for: both handles go at once.
    tq::UniqueKernelHandle(process.hThread).Reset();
    tq::UniqueKernelHandle(process.hProcess).Reset();
  }
  return created;
}

// Turns a click on one of the driver's entries into an action. The entry's parameter is read
// first, then tested as a utility call, then the driver update's name is looked up, and
// EntryKindOf picks one of the kinds from all three.
void CMainFrame::OnUniAux(UINT commandId) {
  LogWriteInt(u"CMainFrame::OnAux : id", commandId);
  // Read afresh at every click: a changed setup data counts at once.
  const tq::SetupDataQuestion& setupData = profile_.setupData;
  const std::u16string param = EntryParameter(setupData, commandId);
  LogWriteStr(u"CMainFrame::OnAux : Param", param.c_str());
  // An entry without a parameter asks nothing more.
  if (param.empty()) {
    return;
  }
  const bool utility =
      m_UtyCall.IsUtyCallMenu(profile_, m_szDriverName.View(), m_szPrinterName.View(),
                              m_szModelID.View(), param) != 0;
  LogWrite(u"CMainFrame::GetDriverUpdateExeName");
  tq::Text260 updateName;
  tq::Text260 updateFolder;
  // The return value steers only the log line; the choice below rests on the text in updateName.
  if (GetDriverUpdateExeName(setupData, updateName, &updateFolder) != 0) {
    LogWrite(u"CMainFrame::IsDriverUpdateMenu");
  }
  switch (tq::EntryKindOf(param, utility, updateName.View())) {
    case tq::EntryKind::kUtilityCall:
      LogWriteStr(u"CMainFrame::OnUniAux : UtyCall Param", param.c_str());
      m_UtyCall.StartUtyCall(m_szPrinterName.View(), param);
      break;
    case tq::EntryKind::kDriverUpdate:
      RunDriverUpdate(param, updateFolder);
      break;
    case tq::EntryKind::kProgram:
      StartProgramEntry(param);
      break;
    case tq::EntryKind::kNone:
      break;
  }
}

void CMainFrame::RunDriverUpdate(std::u16string_view param, const tq::Text260& folder) {
  LogWrite(u"DriverUpdate(Unicode)");
  const std::u16string command = tq::UpdateCommandOf(param, folder.View());
  LogWriteStr(u"CmdLine", command.c_str());
  const tq::ShellCommand shell = tq::SplitUpdateCommand(command);
  LogWriteStr(u"Driver update exe", shell.program.c_str());
  LogWriteStr(u"Driver update param", shell.parameters.c_str());
  // A program that is not an absolute path would be searched for: it counts as one the shell
  // cannot start.
  if (!tq::IsAbsolutePath(shell.program)) {
    LogWriteStr(u"Driver update exe not absolute, not started", shell.program.c_str());
    return;
  }
  ShellExecuteW(nullptr, L"open", tq::AsWide(shell.program), tq::AsWide(shell.parameters), nullptr,
                SW_SHOWNORMAL);
}

void CMainFrame::StartProgramEntry(std::u16string_view param) {
  if (!RefreshPortName()) {
    return;
  }
  LogWriteStr(u"CMainFrame::OnUniAux : printer name", m_szPrinterName.CStr());
  LogWriteStr(u"CMainFrame::OnUniAux : port name", m_szPortName.CStr());
  LogWriteStr(u"CMainFrame::OnUniAux : model id", m_szModelID.CStr());
  LogWriteStr(u"CMainFrame::OnUniAux : driver name", m_szDriverName.CStr());
  const tq::ProgramEntry entry = tq::SplitProgramParameter(param);
  if (!entry.hasArguments) {
    StartExe(entry.program, tq::ProgramCommandLine(entry.program));
    return;
  }
  if (!tq::ProgramCmdFileCarries(m_szPrinterName.View(), m_szModelID.View(), m_szDriverName.View(),
                                 m_szPortName.View())) {
    LogWrite(u"CMainFrame::OnUniAux : a name with a line break or a quote, no program started");
    return;
  }
  const std::u16string text =
      tq::ProgramCmdFileText(entry.arguments, m_szPrinterName.View(), m_szModelID.View(),
                             m_szDriverName.View(), m_szPortName.View());
  LogWriteStr(u"CMainFrame::OnUniAux : command line", text.c_str());
  StartWithCmdFile(entry.program, text);
}
