/*
 * Connects the instance table's record logic to Win32: it finds the table's name, creates or opens
 * the shared memory, keeps our own starts apart with a named mutex and tells whether a recorded
 * window is still a live frame. MultiExecuteCheck comes first and claims the printer's record;
 * SethWindow then writes the real window over the claim, and ReleaseMapPrinter clears it at the
 * end. These three derive the record's name with PrinterKeyOf, so they need the same printer and
 * port names to meet in the same record.
 */
#include "frame/instance_table_win.h"

#include <windows.h>
#include <winspool.h>

#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "base/log.h"
#include "base/printer_key.h"
#include "base/same_name_win.h"
#include "base/wide_text_win.h"
#include "driver/profile_locations.h"
#include "setupdata/driver_info_answers.h"
#include "driver/spooler_printer_info_win.h"
#include "frame/main_frame_win.h"
#include "frame/served_printer_win.h"

namespace {

// The log writers want NUL-terminated text.
void LogLabelText(const char16_t* label, std::u16string_view text) {
  LogWriteStr(label, std::u16string(text).c_str());
}

// The driver's table name for PRINTER_KEY; ANSWER says whether the spooler answered the requests
// behind it (through ANSWERS for the setup data, when given).
int DriverMapFileName(const tq::SetupDataQuestion& setupData, const tq::DriverInfoAnswers* answers,
                      std::u16string_view printerKey, tq::Text260& name, tq::Answer& answer) {
  name.Clear();
  answer = tq::Answer::kAnswered;
  if (printerKey.empty()) {
    return 0;
  }
  std::unique_ptr<std::uint8_t[]> data;
  const PrinterInfoStatus status = ReadPrinterInfo2(printerKey, data);
  // A port name never opens as a printer: that is an answer.
  answer = AnswerOfPrinterInfo(status, printerKey);
  if (status == PrinterInfoStatus::kNotOpened) {
    return 0;
  }
  tq::Text260 driverKey;
  if (status == PrinterInfoStatus::kRead) {
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(data.get());
    // The driver name lies inside the buffer DATA owns, so DATA has to outlive this view.
    const std::u16string_view driver = tq::AsU16View(info->pDriverName);
    if (!driver.empty() && !tq::BuildDriverKey(driver, driverKey)) {
      driverKey.Clear();
    }
  }
  // Without a driver there is no key to ask about.
  if (driverKey.Empty()) {
    return 0;
  }
  const tq::AnswerWatch watch(answers);
  const std::u16string value =
      setupData.GetValueByPrinter(printerKey, driverKey.View(), u"MapFileName");
  // Only an empty value can mean that the spooler was silent; a value that did arrive counts as
  // answered, whatever the watch saw.
  if (value.empty() && !watch.AllAnswered()) {
    answer = tq::Answer::kNoAnswer;
  }
  // A value too long for NAME ends like a missing one: 0, on which GetMapFileName and
  // AskMapFileName fall back to the default name.
  if (value.empty() || !name.Assign(value)) {
    return 0;
  }
  return 1;
}

}  // namespace

int ReadMapFileName(const tq::SetupDataQuestion& setupData, std::u16string_view printerKey,
                    tq::Text260& name) {
  LogWrite(u"ReadMapFileName");
  tq::Answer answer = tq::Answer::kAnswered;
  return DriverMapFileName(setupData, nullptr, printerKey, name, answer);
}

int GetMapFileName(const tq::SetupDataQuestion& setupData, std::u16string_view printerKey,
                   tq::Text260& name) {
  LogWrite(u"GetMapFileName");
  if (ReadMapFileName(setupData, printerKey, name) == 0) {
    name.Assign(tq::kDefaultMapFileName);
  }
  return static_cast<int>(name.Length());
}

// NAME gets the default both when the driver names no table and when the spooler did not reply;
// only the returned answer tells the two apart.
tq::Answer AskMapFileName(const tq::ProfileSources& profile, std::u16string_view printerKey,
                          tq::Text260& name) {
  LogWrite(u"GetMapFileName");
  tq::Answer answer = tq::Answer::kAnswered;
  if (DriverMapFileName(profile.setupData, profile.answers, printerKey, name, answer) == 0) {
    name.Assign(tq::kDefaultMapFileName);
  }
  return answer;
}

namespace tq {

bool InstanceTableLock::Acquire(std::u16string_view mapName) {
  Release();
  const std::u16string name = tq::InstanceLockName(mapName);
  LogLabelText(u"InstanceTableLock", name);
  // Created unowned: when the mutex already exists Windows ignores a request for initial
  // ownership, so the wait below is what takes it.
  mutex_.Reset(CreateMutexW(nullptr, FALSE, tq::AsWide(name)));
  if (!mutex_) {
    LogWriteInt(u"InstanceTableLock : not made", static_cast<std::int64_t>(GetLastError()));
    return false;
  }
  const DWORD wait = WaitForSingleObject(mutex_.Get(), timeoutMs_);
  // An abandoned mutex is owned after the wait too: its last holder ended without releasing it.
  // Counting that as a failure would leave the mutex owned with held_ false, and Release would
  // never give it back.
  held_ = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
  if (!held_) {
    LogWriteInt(u"InstanceTableLock : not taken", static_cast<std::int64_t>(wait));
    mutex_.Reset();
  }
  return held_;
}

// Must run on the thread that acquired the lock, since a Win32 mutex belongs to a thread.
// Ownership is given up before the handle is closed, because closing alone does not release it.
void InstanceTableLock::Release() {
  if (held_) {
    ReleaseMutex(mutex_.Get());
    held_ = false;
  }
  mutex_.Reset();
}

std::span<std::uint8_t> MappedInstanceTable::MapThrough(int lastRecord) {
  // Record numbers start at 0, so lastRecord 0 maps 1066 bytes and 499 maps the whole 533000. The
  // view begins at offset 0 because Windows accepts only offsets on its allocation granularity,
  // which record starts do not meet.
  const SIZE_T size = static_cast<SIZE_T>(lastRecord + 1) * tq::MAP_RECORD_SIZE;
  view_.Reset(MapViewOfFile(mapping_, access_, 0, 0, size));
  if (!view_) {
    return {};
  }
  return {static_cast<std::uint8_t*>(view_.Get()), size};
}

bool MappedInstanceTable::ServesPrinter(std::uint64_t window,
                                        std::u16string_view printerKey) const {
  // The qualified name reaches the namespace's function; without it the lookup would stop at this
  // member.
  return tq::ServesPrinter(WindowFromMapValue(window), printerKey);
}

bool IsFrameWindow(HWND window) {
  // Class names compare without regard to case. One longer than ours reads cut and differs.
  constexpr int kRoom = static_cast<int>(std::size(kFrameClassName)) + 1;
  // Room for one character more than our name: for a name of 10 characters kRoom is 12, so a
  // longer class name is cut to 11 and cannot pass for ours.
  wchar_t className[kRoom] = {};
  return IsWindow(window) && GetClassNameW(window, className, kRoom) > 0 &&
         SameName(AsU16View(className), AsU16View(kFrameClassName));
}

bool MappedInstanceTable::NamesEqual(std::u16string_view a, std::u16string_view b) const {
  return tq::SameName(a, b);
}

}  // namespace tq

int MultiExecuteCheck(std::u16string_view mapName, std::u16string_view printerName,
                      std::u16string_view portName, tq::UniqueKernelHandle& mapFile,
                      HWND& foundWindow, tq::InstanceTableLock* lock) {
  mapFile.Reset();
  foundWindow = nullptr;
  const std::u16string_view printerKey = tq::PrinterKeyOf(printerName, portName).name;
  tq::Text260 name;
  if (mapName.empty() || !name.Assign(mapName)) {
    return tq::kMapUnusable;
  }
  // Without the lock a claim another start of ours holds is left to it.
  const bool locked = lock != nullptr && lock->Acquire(mapName);
  // Opens the table if another program has already made it, and the size asked for here then has
  // no effect. The memory is backed by the paging file and goes away with its last handle and
  // view, so the caller must keep mapFile open while its record matters.
  HANDLE created =
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                         static_cast<DWORD>(tq::MAP_TABLE_SIZE), tq::AsWide(name.CStr()));
  // Read straight after the creation, before another call can change the last error; a valid
  // handle alone does not show whether the table is new.
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  tq::UniqueKernelHandle mapping(created);
  if (!mapping) {
    // No table: the instance runs without one.
    return tq::kMapNotServed;
  }
  if (!existed) {
    // A new table is all zero; its creator marks record 0 as the end.
    tq::UniqueMappingView first(
        MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, tq::MAP_RECORD_SIZE));
    if (!first) {
      return tq::kMapNotServed;
    }
    tq::WriteMapFirstUnit({static_cast<std::uint8_t*>(first.Get()), tq::MAP_RECORD_SIZE}, 0,
                          tq::MAP_END_MARK);
  }
  // A lock that was passed but not obtained refuses the take-over, and the result can then be
  // kMapBeingClaimed; a null LOCK allows it.
  const int result = CheckMapPrinter(
      mapping, printerKey, foundWindow,
      lock == nullptr || locked ? tq::ClaimTakeOver::kAllowed : tq::ClaimTakeOver::kRefused);
  // After kMapUnusable the call above has already closed the mapping, so mapFile ends up empty.
  mapFile = std::move(mapping);
  LogWrite(u"exit  : MultiExecuteCheck");
  return result;
}

int CheckMapPrinter(tq::UniqueKernelHandle& mapFile, std::u16string_view printerKey,
                    HWND& foundWindow, tq::ClaimTakeOver claims) {
  std::uint64_t window = 0;
  int result = 0;
  {
    // The inner block ends the table object, which works on the raw handle, before the reset below
    // may close that handle.
    tq::MappedInstanceTable table(mapFile.Get(), FILE_MAP_WRITE);
    result = tq::CheckMapPrinter(table, printerKey, window, claims);
  }
  if (result == tq::kMapUnusable) {
    mapFile.Reset();
  }
  foundWindow = tq::WindowFromMapValue(window);
  return result;
}

int SethWindow(HANDLE mapFile, std::u16string_view mapName, std::u16string_view printerName,
               std::u16string_view portName, HWND window, int appSel) {
  LogWrite(u"enter : SethWindowSub");
  LogLabelText(u"MapName", mapName);
  LogLabelText(u"PrnName", printerName);
  LogLabelText(u"PortName", portName);
  LogWriteInt(u"hWnd", static_cast<std::int64_t>(tq::MapValueFromWindow(window)));
  LogWriteInt(u"AppSel", appSel);
  // An instance that runs without a table has no mapping; it gets the same result as a failed
  // view.
  if (mapFile == nullptr) {
    return tq::kWindowNoTable;
  }
  tq::MappedInstanceTable table(mapFile, FILE_MAP_WRITE);
  return tq::SethWindowSub(table, tq::PrinterKeyOf(printerName, portName).name,
                           tq::MapValueFromWindow(window));
}

void ReleaseMapPrinter(HANDLE mapFile, std::u16string_view printerName,
                       std::u16string_view portName, HWND window) {
  LogWrite(u"ReleaseMapPrinter");
  // Without a mapping no record was claimed, so there is nothing to clear.
  if (mapFile == nullptr) {
    return;
  }
  tq::MappedInstanceTable table(mapFile, FILE_MAP_WRITE);
  tq::ReleaseMapPrinter(table, tq::PrinterKeyOf(printerName, portName).name,
                        tq::MapValueFromWindow(window));
}
