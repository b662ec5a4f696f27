// The single-instance table in named shared memory: naming it, creating or opening it, and running
// the record logic of frame/instance_table.h over views of it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/start_retry.h"
#include "base/unique_handle_win.h"
#include "driver/profile_sources.h"
#include "frame/instance_table.h"
#include "setupdata/setup_data_question.h"

// The table's name from the printer driver's setup data ("MapFileName" of the driver key, asked of
// SETUP_DATA); non-zero
// when there was one that fits. A port name never opens as a printer and so never has one.
int ReadMapFileName(const tq::SetupDataQuestion& setupData, std::u16string_view printerKey,
                    tq::Text260& name);

// The table's name, "KvxV5MapFile_Ink" when the driver names none; returns its length.
int GetMapFileName(const tq::SetupDataQuestion& setupData, std::u16string_view printerKey,
                   tq::Text260& name);

// The same, with whether the spooler answered the requests behind it (counted through PROFILE's
// answers): the start-up asks again while it did not, rather than take the default name for a
// driver that names another table.
tq::Answer AskMapFileName(const tq::ProfileSources& profile, std::u16string_view printerKey,
                          tq::Text260& name);

namespace tq {

// The lock our own instances hold from the check until their window is in the table, so that two
// of them started together for one printer do not both claim it. Other programs do not know it.
// Nothing under it asks the spooler: the table's name is known before it is taken, and the window
// is entered through the mapping already held. Waiting ends after `timeoutMs`; then (or when the
// lock cannot be made) the start goes on without it, and takes over no record that another start
// has claimed. A lock left by an instance that died counts as taken. A mutex belongs to the thread
// that took it: acquire and release on the same thread.
class InstanceTableLock {
 public:
  static constexpr DWORD kDefaultTimeoutMs = 10000;

  explicit InstanceTableLock(DWORD timeoutMs = kDefaultTimeoutMs) : timeoutMs_(timeoutMs) {}
  ~InstanceTableLock() { Release(); }
  InstanceTableLock(const InstanceTableLock&) = delete;
  InstanceTableLock& operator=(const InstanceTableLock&) = delete;

  // Waits for the lock of the table MAP_NAME; true when it is held. Releases any lock held first.
  bool Acquire(std::u16string_view mapName);
  void Release();
  bool Held() const { return held_; }

 private:
  DWORD timeoutMs_;
  UniqueKernelHandle mutex_;
  bool held_ = false;
};

// The record logic over a mapping of the table: one view per access, from the table's start up to
// the end of the record concerned, unmapped right after.
class MappedInstanceTable final : public MapTableAccess {
 public:
  // `access` is the view access (FILE_MAP_WRITE or FILE_MAP_READ).
  MappedInstanceTable(HANDLE mapping, DWORD access) : mapping_(mapping), access_(access) {}

  std::span<std::uint8_t> MapThrough(int lastRecord) override;
  void Unmap() override { view_.Reset(); }
  bool ServesPrinter(std::uint64_t window, std::u16string_view printerKey) const override;
  bool NamesEqual(std::u16string_view a, std::u16string_view b) const override;

 private:
  HANDLE mapping_;
  DWORD access_;
  UniqueMappingView view_;
};

// True when WINDOW exists and is of the frame's class, "TrayIconWClass": the window of a running
// instance of this program.
bool IsFrameWindow(HWND window);

inline HWND WindowFromMapValue(std::uint64_t value) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
}
inline std::uint64_t MapValueFromWindow(HWND window) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
}

}  // namespace tq

// Looks the printer up in the table MAP_NAME and claims a record for it: 0 (claimed; or no table
// could be made, and `mapFile` stays empty), 1 (a live instance serves it: `foundWindow`), 2 (the
// table cannot be used), 3 (another start of ours claims it: only when `lock` is given and was not
// had). The table's mapping is handed to `mapFile`, which the caller keeps until it ends. When
// `lock` is given it is acquired first.
int MultiExecuteCheck(std::u16string_view mapName, std::u16string_view printerName,
                      std::u16string_view portName, tq::UniqueKernelHandle& mapFile,
                      HWND& foundWindow, tq::InstanceTableLock* lock = nullptr);

// Our half of a claim: the mapping's handle is closed on 2.
int CheckMapPrinter(tq::UniqueKernelHandle& mapFile, std::u16string_view printerKey,
                    HWND& foundWindow, tq::ClaimTakeOver claims = tq::ClaimTakeOver::kAllowed);

// Enters WINDOW into the printer's record of the table through the mapping MAP_FILE the check
// kept (MAP_NAME only for the log): 0 entered, -2 the end mark came first, 1 no record in the
// whole table, -1 no table or a failed view. This program is application 3: it writes the third
// window slot.
int SethWindow(HANDLE mapFile, std::u16string_view mapName, std::u16string_view printerName,
               std::u16string_view portName, HWND window, int appSel);

// Releases this instance's part of its record, the one that holds WINDOW. The caller closes the
// mapping afterwards.
void ReleaseMapPrinter(HANDLE mapFile, std::u16string_view printerName,
                       std::u16string_view portName, HWND window);
