#include "setupdata/setup_data_read_ahead_win.h"

#include <windows.h>

namespace tq {

SetupDataReadAhead::SetupDataReadAhead(const SystemInfo& system, const DriverInfoSource& spooler,
                                       std::u16string_view printerName)
    : snapshot_(system, spooler), printerName_(printerName) {
  reader_.Reset(CreateThread(nullptr, 0, &SetupDataReadAhead::Read, this, 0, nullptr));
}

SetupDataReadAhead::~SetupDataReadAhead() {
  WaitForRead();
}

DWORD WINAPI SetupDataReadAhead::Read(void* self) {
  const auto* readAhead = static_cast<const SetupDataReadAhead*>(self);
  readAhead->snapshot_.TakeForPrinter(readAhead->printerName_);
  return 0;
}

void SetupDataReadAhead::WaitForRead() const {
  if (reader_) {
    WaitForSingleObject(reader_.Get(), INFINITE);
    reader_.Reset();
  }
}

std::u16string SetupDataReadAhead::GetValueByPrinter(std::u16string_view printerName,
                                                     std::u16string_view keyPath,
                                                     std::u16string_view valueName) const {
  WaitForRead();
  return snapshot_.GetValueByPrinter(printerName, keyPath, valueName);
}

std::u16string SetupDataReadAhead::GetValueByDriver(std::u16string_view driverName,
                                                    std::u16string_view keyPath,
                                                    std::u16string_view valueName) const {
  WaitForRead();
  return snapshot_.GetValueByDriver(driverName, keyPath, valueName);
}

}  // namespace tq
