// What the command-line parser needs of the system: command files, the temporary directory and the
// print spooler. The Win32 layer answers for real; tests, the fuzzer and the native inspection tool
// answer from memory or from the standard library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/start_retry.h"

namespace tq {

// What GetPrinterDriverAndPort answers when the spooler gave no answer.
inline constexpr int kLookupNoAnswer = 2;

class CmdEnvironment {
 public:
  virtual ~CmdEnvironment() = default;

  // The whole file's bytes. False when it cannot be read, also when it is larger than
  // kMaxCmdFileBytes.
  virtual bool ReadCmdFile(std::u16string_view path, std::vector<std::uint8_t>& bytes) = 0;

  // The temporary directory with its trailing separator; empty when the system gives none or it
  // does not fit 260 characters.
  virtual std::u16string TempDirectory() = 0;

  // True when a file of that path exists and may be opened for reading.
  virtual bool CanOpenForReading(std::u16string_view path) = 0;

  // True when the file was deleted.
  virtual bool RemoveFile(std::u16string_view path) = 0;

  // The printer's driver and port names from the print spooler (the port the first of a pooled
  // printer's): both outputs emptied first; 1 when at least one of them was found, -1 when one
  // does not fit (both stay empty), 2 when the spooler gave no answer (kLookupNoAnswer), else 0.
  virtual int GetPrinterDriverAndPort(std::u16string_view printerName, Text260& driverName,
                                      Text260& portName) = 0;

  // The printer's model identifier from the driver's data into MODEL_ID, empty when there is
  // none; kNoAnswer when the spooler failed to answer the lookup.
  virtual Answer GetModelID(std::u16string_view printerName, std::u16string_view driverName,
                            std::u16string& modelId) = 0;
};

}  // namespace tq
