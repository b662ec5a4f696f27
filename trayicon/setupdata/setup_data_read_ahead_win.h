// A copy of one printer's setup data that is read on a thread of its own from the moment it is
// made, so that the read (a request to the spooler, the file and its parse) overlaps what its
// maker does meanwhile. An open popup takes one: while the system makes the
// popup's window, the copy is read, and the drawing of its first item does not wait for it.
//
// The first question waits until the read has ended and then answers as SetupDataSnapshot does;
// so does every later one. When no thread can be had, the first question reads the copy itself.
// The reading thread touches nothing but the copy and the system and spooler it was given, which
// may be asked from any thread.
#pragma once

#include <string>
#include <string_view>

#include "base/system_info.h"
#include "base/unique_handle_win.h"
#include "setupdata/driver_info_source.h"
#include "setupdata/setup_data_question.h"
#include "setupdata/setup_data_snapshot.h"

namespace tq {

class SetupDataReadAhead final : public SetupDataQuestion {
 public:
  SetupDataReadAhead(const SystemInfo& system, const DriverInfoSource& spooler,
                     std::u16string_view printerName);
  SetupDataReadAhead(const SetupDataReadAhead&) = delete;
  SetupDataReadAhead& operator=(const SetupDataReadAhead&) = delete;
  // Waits for a read that still runs.
  ~SetupDataReadAhead() override;

  std::u16string GetValueByPrinter(std::u16string_view printerName, std::u16string_view keyPath,
                                   std::u16string_view valueName) const override;
  std::u16string GetValueByDriver(std::u16string_view driverName, std::u16string_view keyPath,
                                  std::u16string_view valueName) const override;

 private:
  static DWORD WINAPI Read(void* self);
  // Waits until the read has ended; from then on the copy is this thread's alone.
  void WaitForRead() const;

  SetupDataSnapshot snapshot_;
  const std::u16string printerName_;
  mutable UniqueKernelHandle reader_;
};

}  // namespace tq
